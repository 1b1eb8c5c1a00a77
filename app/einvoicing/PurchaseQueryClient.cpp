/*
 * Asks the backend function for received invoices, either a page of metadata or one document.
 * query() and download() each build a body and pass it to post(), which adds the environment and
 * the bearer token, limits the time and throws for any status but 200. A 429 becomes a
 * KsefRateLimitError carrying the wait, anything else a StateError. The two callers then refuse a
 * cut body, each with its own error.
 */
#include "einvoicing/PurchaseQueryClient.h"

#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"
#include "base/BigInteger.h"
#include "base/Formatting.h"
#include "einvoicing/EinvoicingTexts.h"
#include "einvoicing/KsefRateLimitError.h"

#include <QUrl>

#include <algorithm>

namespace tinctoria {

namespace {

// Fifteen minutes, for a reply whose header is missing or no whole number.
constexpr int waitWithoutHeader = 900;

// Compared as big integers, so a huge value is limited before it is narrowed to int: 0 gives 1 and
// 100,000 gives 86,400.
int clampedWait(const BigInteger& seconds)
{
    if (seconds < BigInteger(KsefRateLimitError::shortestWait))
        return KsefRateLimitError::shortestWait;
    if (seconds > BigInteger(KsefRateLimitError::longestWait))
        return KsefRateLimitError::longestWait;
    return seconds.toDecimal().toInt();
}

QString refusalText(const BackendReply& reply)
{
    // A body that is not JSON is no object either and ends at the general text.
    const Json body = json::parseOrDiscarded(reply.body);
    if (body.is_object()) {
        const auto detail = body.find("detail");
        if (detail != body.end() && detail->is_string())
            return json::qstr(detail->get<std::string>());
    }
    return QStringLiteral("Nie pobrano faktur. Sprawdź połączenie i uprawnienie InvoiceRead.");
}

} // namespace

QString purchasesFunctionPath(const QString& companyId)
{
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    return QStringLiteral("/functions/v1/ksef-production/companies/")
           + QString::fromLatin1(QUrl::toPercentEncoding(companyId)) + QStringLiteral("/purchases");
}

Json purchaseQueryBody(const Instant& from, const Instant& to, int page, bool permanentStorage)
{
    json::MapBuilder body(5);
    body.add("action", "query");
    body.add("dateType", permanentStorage ? "PermanentStorage" : "Issue");
    // Storage times are exact moments sent in UTC. Issue dates cover whole days without a zone:
    // March 2025 runs from "2025-03-01T00:00:00.000" to "2025-03-31T23:59:59.999".
    if (permanentStorage) {
        body.add("from", json::value(from.toUtc().toIso()));
        body.add("to", json::value(to.toUtc().toIso()));
    } else {
        body.add("from", json::value(QString(isoDateString(from) + QStringLiteral("T00:00:00.000"))));
        body.add("to", json::value(QString(isoDateString(to) + QStringLiteral("T23:59:59.999"))));
    }
    body.add("page", page);
    return body.take();
}

int rateLimitWaitSeconds(const BackendReply& reply)
{
    std::optional<BigInteger> seconds =
        BigInteger::fromDecimal(QString::fromLatin1(reply.header("retry-after")).trimmed());
    int wait = seconds ? clampedWait(*seconds) : waitWithoutHeader;
    const Json body = json::parseOrDiscarded(reply.body);
    if (body.is_object()) {
        // A whole number in the body wins over the header: header 30 and body 120 wait 120
        // seconds. A fraction or a text is ignored.
        const auto fromBody = body.find("retryAfterSeconds");
        if (fromBody != body.end() && fromBody->is_number_integer())
            wait = clampedWait(BigInteger::fromDecimal(json::textForm(*fromBody)).value());
    }
    return wait;
}

PurchaseQueryClient::PurchaseQueryClient(BackendClient& http, QString path, TokenGetter accessToken)
    : m_http(&http)
    , m_path(std::move(path))
    , m_accessToken(std::move(accessToken))
{
}

QCoro::Task<BackendReply> PurchaseQueryClient::post(Json body, qint64 maxAnswerBytes) const
{
    // Asked for at each call, so a renewed token is used without building a new client.
    const std::optional<QString> token = m_accessToken ? m_accessToken() : std::nullopt;
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Zaloguj się ponownie."));
    // Whatever environment the caller's body holds is replaced.
    body.erase("environment");
    body["environment"] = "PROD";
    BackendRequest request;
    request.method = "POST";
    request.path = m_path;
    request.body = json::dump(body);
    request.clientHeaders = false;
    request.bearer = *token;
    request.setHeader("Content-Type", "application/json");
    request.transferTimeout = callLimit;
    request.maxAnswerBytes = maxAnswerBytes;
    QCoro::Task<BackendReply> sending = withBackendTimeLimit(m_http->send(std::move(request)), callLimit);
    BackendReply reply = co_await std::move(sending);
    if (reply.status == 200)
        co_return reply;
    if (reply.status == 429)
        throw KsefRateLimitError(rateLimitWaitSeconds(reply));
    throw StateError(refusalText(reply));
}

QCoro::Task<PurchaseQueryPage> PurchaseQueryClient::query(Instant from, Instant to, int page,
                                                          bool permanentStorage) const
{
    QCoro::Task<BackendReply> posting = post(purchaseQueryBody(from, to, page, permanentStorage));
    const BackendReply reply = co_await std::move(posting);
    // Checked before parsing, since a cut body is incomplete JSON.
    if (reply.bodyCut)
        throw FormatError(QStringLiteral("Odpowiedź KSeF jest zbyt duża."));
    co_return PurchaseQueryPage::fromAnswer(reply.body);
}

QCoro::Task<QByteArray> PurchaseQueryClient::download(QString ksefNumber) const
{
    json::MapBuilder body(2);
    body.add("action", "download");
    body.add("ksefNumber", json::value(ksefNumber));
    QCoro::Task<BackendReply> posting = post(body.take(), maxDownloadBytes);
    const BackendReply reply = co_await std::move(posting);
    // A document cut at the download limit is refused rather than handed on incomplete.
    if (reply.bodyCut)
        throw StateError(einvoicingText::unsupportedXml());
    co_return reply.body;
}

} // namespace tinctoria
