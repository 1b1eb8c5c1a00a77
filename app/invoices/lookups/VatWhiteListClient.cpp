/*
 * Looks up one NIP in the VAT register for one day: the typed text is cleaned and checked, one GET
 * is sent, and the JSON answer becomes a confirmed result or an exception. check drives that path,
 * while the reading of the answer is a free function that works on bytes alone and needs no
 * connection. The cleaned NIP goes into the address and is later compared with the answer, so both
 * steps must use the same text.
 */
#include "invoices/lookups/VatWhiteListClient.h"

#include "backend/NetworkTransfer.h"
#include "base/Errors.h"
#include "base/Json.h"
#include "base/Validation.h"
#include "invoices/lookups/LimitedGet.h"

#include <QUrlQuery>

namespace tinctoria {

namespace {

QString unavailable() { return QStringLiteral("Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta."); }
QString notConfirmed() { return QStringLiteral("Brak potwierdzonego wyniku w wykazie VAT."); }

} // namespace

VatWhiteListClient::VatWhiteListClient(QNetworkAccessManager& http, QUrl host, std::chrono::milliseconds timeLimit)
    : m_http(http)
    , m_host(std::move(host))
    , m_timeLimit(timeLimit)
{
}

QString vatWhiteListNip(const QString& text)
{
    QString nip;
    nip.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != u'-')
            nip.append(c);
    }
    return nip;
}

QUrl VatWhiteListClient::searchAddress(const QString& nip, const QString& day) const
{
    QUrl address = m_host;
    QString prefix = address.path(QUrl::FullyEncoded);
    // The appended part starts with a slash, so those at the end of the prefix go first: "/x/"
    // gives "/x/api/search/nip/..." and not "/x//api/...".
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // Encoded here and handed over as encoded, so a "/" or "?" typed into the NIP stays inside its segment.
    address.setPath(prefix + QStringLiteral("/api/search/nip/") + QString::fromLatin1(QUrl::toPercentEncoding(nip)),
                    QUrl::StrictMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("date"), day);
    address.setQuery(query);
    return address;
}

// The texts are taken by value because the coroutine may be suspended during the request and still
// needs them afterwards.
QCoro::Task<VatWhiteListResult> VatWhiteListClient::check(QString nipText, QString day)
{
    const QString nip = vatWhiteListNip(nipText);
    if (!isValidNip(nip))
        throw StateError(QStringLiteral("Sprawdź NIP."));
    QCoro::Task<LimitedAnswer> getting = limitedGet(m_http, searchAddress(nip, day), maxAnswerBytes, m_timeLimit);
    const LimitedAnswer answer = co_await std::move(getting);
    // This test comes before the transport one, so a received status such as 404 is reported as an
    // unavailable register even if the transfer also carries an error. A status of 0 or below goes
    // on to the transport check.
    if ((answer.status > 0 && answer.status != 200) || answer.tooLarge)
        throw StateError(unavailable());
    if (const std::optional<NetworkErrorKind> kind = transportFailureKind(answer.error))
        throw NetworkError(*kind, QStringLiteral("Wykaz VAT: ") + answer.errorString);
    co_return readVatWhiteListAnswer(answer.body, nip, day);
}

VatWhiteListResult readVatWhiteListAnswer(const QByteArray& body, const QString& nip, const QString& day)
{
    // The reader refuses text that is not UTF-8, is not JSON or nests too deeply.
    const Json answer = json::parse(body);
    json::requireMap(answer, "Wykaz VAT");
    const Json result = json::valueOrNull(answer, "result");
    if (!result.is_object())
        throw StateError(notConfirmed());
    const Json subject = json::valueOrNull(result, "subject");
    const QString requestId = json::textOrEmpty(result, "requestId");
    // The comparison is exact: a subject whose NIP came back with hyphens would not match the
    // cleaned one and confirms nothing.
    if (!subject.is_object() || json::textOrEmpty(subject, "nip") != nip || requestId.isEmpty())
        throw StateError(notConfirmed());
    VatWhiteListResult confirmed;
    confirmed.nip = nip;
    confirmed.date = day;
    confirmed.name = json::textOrEmpty(subject, "name");
    confirmed.statusVat = json::textOrEmpty(subject, "statusVat");
    confirmed.requestId = requestId;
    const Json accounts = json::valueOrNull(subject, "accountNumbers");
    // Accounts are optional: without a list the result is still confirmed, with no accounts, and
    // entries that are no text are skipped.
    if (accounts.is_array()) {
        for (const Json& account : accounts) {
            if (account.is_string())
                confirmed.accountNumbers.append(json::qstr(account.get<std::string>()));
        }
    }
    return confirmed;
}

} // namespace tinctoria
