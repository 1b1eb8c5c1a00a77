#pragma once
// The receipt ("/upo") and filed XML ("/xml") of a sales document, asked of the "ksef-production" server function
// for the accountant's package.

#include "register/accountant/AccountantPackageRules.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace tinctoria {

class BackendClient;

inline constexpr std::chrono::seconds ksefFileTimeLimit{20};

// A GET of "/functions/v1/ksef-production" followed by the path, with the bearer alone (none of the client's own
// headers), answered whatever its status within 20 seconds. At most 2,000,000 bytes of the body are read: a longer
// one comes back cut to that length, which the package does not use. Network failures and the time-out pass on.
QCoro::Task<KsefFileAnswer> getKsefProductionFile(BackendClient& backend, QString accessToken, QString path);

} // namespace tinctoria
