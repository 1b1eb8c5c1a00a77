#pragma once

#include "invoices/lookups/NbpRate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace tinctoria {

// Reads the mid rate that applies to a day from NBP's public exchange-rate service (table A): the latest quotation
// of the 14 days before it. The HTTP client is the caller's, made for the call and closed after it.
class NbpRateClient {
public:
    static constexpr qint64 maxAnswerBytes = 1000000;

    // `host` is the service's address (scheme and host, and a path prefix where a fixture serves it).
    NbpRateClient(QNetworkAccessManager& http, QUrl host,
                  std::chrono::milliseconds timeLimit = std::chrono::seconds(20));

    // The rate of the currency for the basis day ("yyyy-MM-dd"). Throws StateError "Nieobsługiwana waluta." before
    // any request for a currency outside nbpRateCurrencies(), "Nie udało się pobrać kursu NBP." for an answer other
    // than 200 and "Brak notowania." when the window holds no quotation; a time-out or a lost connection is a
    // NetworkError; an answer that is not the service's JSON, or longer than maxAnswerBytes, is a FormatError.
    QCoro::Task<NbpRate> fetchRate(QString currency, QString basisDay);

    // The request's address for the currency and basis day.
    QUrl rateAddress(const QString& currency, const QString& basisDay) const;

private:
    QCoro::Task<QByteArray> fetchBody(QUrl address);

    QNetworkAccessManager& m_http;
    QUrl m_host;
    std::chrono::milliseconds m_timeLimit;
};

// The rate of the latest quotation in an answer of the service (its "rates", ordered by "effectiveDate").
NbpRate readNbpRateAnswer(const QByteArray& body, const QString& currency);

} // namespace tinctoria
