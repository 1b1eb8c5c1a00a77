#pragma once

#include "invoices/lookups/VatWhiteListResult.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace tinctoria {

// Asks the Ministry of Finance's register of VAT payers (the "white list") about a tax number for one day. The HTTP
// client is the caller's, made for the call and closed after it.
class VatWhiteListClient {
public:
    static constexpr qint64 maxAnswerBytes = 1000000;

    // `host` is the service's address (scheme and host, and a path prefix where a fixture serves it).
    VatWhiteListClient(QNetworkAccessManager& http, QUrl host,
                       std::chrono::milliseconds timeLimit = std::chrono::seconds(20));

    // The subject the register confirms for the NIP (the text without blanks and hyphens) on the day. Throws
    // StateError "Sprawdź NIP." before any request for a NIP whose digits fail the check, "Wykaz VAT jest
    // niedostępny. Nie potwierdzono kontrahenta." for an answer other than 200 or one longer than maxAnswerBytes,
    // and "Brak potwierdzonego wyniku w wykazie VAT." unless the answer names a subject of exactly that NIP with a
    // request id; a time-out or a lost connection is a NetworkError, a body that is no JSON a FormatError.
    QCoro::Task<VatWhiteListResult> check(QString nipText, QString day);

    // The request's address: the NIP percent-encoded as one path segment, so that no character of it can change the
    // path or the query.
    QUrl searchAddress(const QString& nip, const QString& day) const;

private:
    QNetworkAccessManager& m_http;
    QUrl m_host;
    std::chrono::milliseconds m_timeLimit;
};

// The NIP as the register is asked for it: the text without white space and hyphens, every other character kept.
QString vatWhiteListNip(const QString& text);
// The confirmed result in an answer of the register for the NIP and day; throws as VatWhiteListClient::check does.
VatWhiteListResult readVatWhiteListAnswer(const QByteArray& body, const QString& nip, const QString& day);

} // namespace tinctoria
