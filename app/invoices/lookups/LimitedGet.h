#pragma once
// One GET of a public lookup service (NBP rates, the VAT white list): a JSON answer taken in as it arrives, the
// reading stopped once it passes a limit, the whole call ended when its time is up.

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace tinctoria {

struct LimitedAnswer {
    // The HTTP status, 0 when no head arrived.
    int status = 0;
    // At most the limit's bytes of the body.
    QByteArray body;
    // The body passed the limit; the reply was aborted there.
    bool tooLarge = false;
    // The transport's failure, NoError when the whole answer arrived.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

// Sends the GET with "accept: application/json" and waits for its answer, at most `timeLimit`.
QCoro::Task<LimitedAnswer> limitedGet(QNetworkAccessManager& http, QUrl address, qint64 maxBytes,
                                      std::chrono::milliseconds timeLimit);

} // namespace tinctoria
