#include "invoices/lookups/NbpRateClient.h"

#include "backend/NetworkTransfer.h"
#include "base/Errors.h"
#include "base/Json.h"
#include "invoices/lookups/LimitedGet.h"
#include "invoices/model/PlainDecimalText.h"

#include <QDate>
#include <QUrlQuery>

namespace tinctoria {

namespace {

struct Quotation {
    QString effectiveDate;
    QString table;
    QString rate;
};

// The text of a number as NBP wrote it, never in exponent form: the JSON reader keeps whole numbers apart from
// fractions, and a fraction is written back as the shortest decimal that reads as the same value.
QString rateText(const Json& mid)
{
    if (mid.is_number_integer())
        return QString::number(mid.get<qint64>());
    if (mid.is_number_unsigned())
        return QString::number(mid.get<quint64>());
    if (mid.is_number_float())
        return plainDecimalText(mid.get<double>());
    throw FormatError(QStringLiteral("NBP: \"mid\" is no number"));
}

} // namespace

NbpRateClient::NbpRateClient(QNetworkAccessManager& http, QUrl host, std::chrono::milliseconds timeLimit)
    : m_http(http)
    , m_host(std::move(host))
    , m_timeLimit(timeLimit)
{
}

QUrl NbpRateClient::rateAddress(const QString& currency, const QString& basisDay) const
{
    const QDate basis = QDate::fromString(basisDay, QStringLiteral("yyyy-MM-dd"));
    if (!basis.isValid())
        throw FormatError(QStringLiteral("NBP: basis day \"%1\" is no date").arg(basisDay));
    // The basis day itself never counts: the rate is that of an earlier day, at most 14 days before it.
    const QString first = basis.addDays(-14).toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = basis.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    QUrl address = m_host;
    QString prefix = address.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    address.setPath(prefix + QStringLiteral("/api/exchangerates/rates/a/") + currency + QLatin1Char('/') + first
                    + QLatin1Char('/') + last + QLatin1Char('/'));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    address.setQuery(query);
    return address;
}

QCoro::Task<NbpRate> NbpRateClient::fetchRate(QString currency, QString basisDay)
{
    if (!nbpRateCurrencies().contains(currency))
        throw StateError(QStringLiteral("Nieobsługiwana waluta."));
    const QUrl address = rateAddress(currency, basisDay);
    QCoro::Task<QByteArray> fetching = fetchBody(address);
    const QByteArray body = co_await std::move(fetching);
    co_return readNbpRateAnswer(body, currency);
}

QCoro::Task<QByteArray> NbpRateClient::fetchBody(QUrl address)
{
    QCoro::Task<LimitedAnswer> getting = limitedGet(m_http, std::move(address), maxAnswerBytes, m_timeLimit);
    const LimitedAnswer answer = co_await std::move(getting);
    // A refusal is a refusal whatever its body, however long.
    if (answer.status > 0 && answer.status != 200)
        throw StateError(QStringLiteral("Nie udało się pobrać kursu NBP."));
    if (answer.tooLarge)
        throw FormatError(QStringLiteral("NBP: answer longer than %1 bytes").arg(maxAnswerBytes));
    // No answer, or one cut off on its way (its head may have arrived): the time limit or the connection.
    if (const std::optional<NetworkErrorKind> kind = transportFailureKind(answer.error))
        throw NetworkError(*kind, QStringLiteral("NBP: ") + answer.errorString);
    co_return answer.body;
}

NbpRate readNbpRateAnswer(const QByteArray& body, const QString& currency)
{
    // The reader refuses text that is not UTF-8, is not JSON or nests too deeply.
    const Json answer = json::parse(body);
    json::requireMap(answer, "NBP");
    const Json rates = json::valueOrNull(answer, "rates");
    if (!rates.is_array())
        throw FormatError(QStringLiteral("NBP: \"rates\" is no list"));
    QList<Quotation> quotations;
    quotations.reserve(qsizetype(rates.size()));
    for (const Json& entry : rates) {
        json::requireMap(entry, "NBP quotation");
        quotations.append({json::requireString(entry, "effectiveDate"), json::textForm(json::valueOrNull(entry, "no")),
                           rateText(json::valueOrNull(entry, "mid"))});
    }
    if (quotations.isEmpty())
        throw StateError(QStringLiteral("Brak notowania."));
    // The quotations in order of their days, the last of them taken; of two on the same day, the later one listed.
    const Quotation* latest = &quotations.first();
    for (const Quotation& quotation : quotations) {
        if (quotation.effectiveDate >= latest->effectiveDate)
            latest = &quotation;
    }
    return {currency, latest->effectiveDate, latest->table, latest->rate};
}

} // namespace tinctoria
