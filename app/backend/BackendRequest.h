#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

namespace tinctoria {

// One HTTP request to the hosted backend, before the client adds the key, the token and the request id.
struct BackendRequest {
    QByteArray method = "GET";
    // Below the base address, already percent-encoded where it holds names: "/rest/v1/orders".
    QString path;
    // Decoded keys and values; the client percent-encodes every one of them.
    QList<std::pair<QString, QString>> query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Carry the session's access token (refreshed first when it is about to expire); otherwise the key is the
    // bearer. The token endpoints themselves turn this off.
    bool useSession = true;
    // A bearer of the caller's choosing (sign-out ends the session it names).
    std::optional<QString> bearer;
    // An absolute address in place of the base address and `path`, for callers given a function's address.
    std::optional<QUrl> address;
    // Answer a redirect as it came instead of following it.
    bool followRedirects = true;
    // When set: the answer's status line and headers must arrive within the first limit and its whole body within
    // the second, counted from the head; either one passed is a time-out.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> answerLimits;
    std::chrono::milliseconds transferTimeout{60'000};
    // Read on the client's reading thread: for answers of many megabytes, which would hold the UI thread while
    // they arrive.
    bool largeAnswer = false;
    // The key, the request id and the client's name go with the request. The e-invoicing functions are called
    // with the bearer and the request's own headers alone.
    bool clientHeaders = true;
    // When above 0: the answer is read up to this many bytes and the transfer stopped there (the reply says so).
    qint64 maxAnswerBytes = 0;

    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    bool operator==(const BackendRequest&) const = default;
};

} // namespace tinctoria
