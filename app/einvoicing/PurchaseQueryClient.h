#pragma once
// The one way received invoices reach the device: the purchases endpoint of the "ksef-production" server function,
// with its two actions, query (a page of metadata rows) and download (the FA XML of one document).

#include "backend/BackendReply.h"
#include "base/Instant.h"
#include "base/Json.h"
#include "einvoicing/PurchaseQueryPage.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// "/functions/v1/ksef-production/companies/<company id>/purchases", the id percent-encoded so that no id can reach
// another path of the function.
QString purchasesFunctionPath(const QString& companyId);

// The body of a query: {"action": "query", "dateType", "from", "to", "page"}. An issue-date query sends the local
// calendar days of `from` and `to` ("…T00:00:00.000" and "…T23:59:59.999", no zone); a permanent-storage query the
// two instants in UTC.
Json purchaseQueryBody(const Instant& from, const Instant& to, int page, bool permanentStorage);

// How long a 429 answer asks to wait: the "retry-after" header as a decimal integer, else 900 seconds; a JSON body
// whose "retryAfterSeconds" is an integer overrides it; the result is clamped to 1..86,400 seconds.
int rateLimitWaitSeconds(const BackendReply& reply);

class PurchaseQueryClient {
public:
    // The current session's access token, read anew for every request; none when signed out.
    using TokenGetter = std::function<std::optional<QString>()>;

    static constexpr std::chrono::seconds callLimit{50};
    // The largest answer read: an XML document is refused above this anyway, a page of rows is far smaller.
    static constexpr qint64 maxDownloadBytes = 2'000'000;
    static constexpr qint64 maxQueryAnswerBytes = 10'000'000;

    // `http` is the application's backend client, which carries every request; it is not owned.
    PurchaseQueryClient(BackendClient& http, QString path, TokenGetter accessToken);

    QString environment() const { return QStringLiteral("PROD"); }
    const QString& path() const noexcept { return m_path; }

    // POSTs the body with "environment": "PROD" added last, and gives the 200 answer. Refusals: "Zaloguj się
    // ponownie." without a session (nothing is sent), KsefRateLimitError for 429, the answer's "detail" or "Nie
    // pobrano faktur. Sprawdź połączenie i uprawnienie InvoiceRead." for any other status. A call that takes longer
    // than callLimit fails with a time-out; network failures pass on. Nothing is retried.
    QCoro::Task<BackendReply> post(Json body, qint64 maxAnswerBytes = maxQueryAnswerBytes) const;
    QCoro::Task<PurchaseQueryPage> query(Instant from, Instant to, int page, bool permanentStorage = false) const;
    // The XML bytes as they arrived; an answer longer than maxDownloadBytes is not read on and fails with
    // "Nieobsługiwany lub zbyt duży XML faktury.".
    QCoro::Task<QByteArray> download(QString ksefNumber) const;

private:
    BackendClient* m_http;
    QString m_path;
    TokenGetter m_accessToken;
};

} // namespace tinctoria
