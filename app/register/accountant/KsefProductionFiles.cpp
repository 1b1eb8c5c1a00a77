#include "register/accountant/KsefProductionFiles.h"

#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"

namespace tinctoria {

QCoro::Task<KsefFileAnswer> getKsefProductionFile(BackendClient& backend, QString accessToken, QString path)
{
    BackendRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/functions/v1/ksef-production") + path;
    request.clientHeaders = false;
    request.bearer = std::move(accessToken);
    request.transferTimeout = ksefFileTimeLimit;
    request.maxAnswerBytes = maxKsefFileBytes;
    QCoro::Task<BackendReply> sending = withBackendTimeLimit(backend.send(std::move(request)), ksefFileTimeLimit);
    BackendReply reply = co_await std::move(sending);
    co_return KsefFileAnswer{reply.status, std::move(reply.body)};
}

} // namespace tinctoria
