#pragma once
// Plain HTTP requests to the local backend for tests of the server itself (the product's client has its own tests).

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria::test {

struct HttpResult {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    nlohmann::ordered_json json() const;
    QByteArray header(const QByteArray& name) const;
};

class BlockingHttp {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Every request carries `apiKey` (unless empty) and the bearer token when one is set.
    BlockingHttp(QString baseUrl, QString apiKey);

    void setBearer(const QString& token) { m_bearer = token; }
    void setTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }

    // `path` is appended to the base address as it is (already percent-encoded where needed).
    HttpResult send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                    const Headers& headers = {});
    HttpResult sendJson(const QByteArray& method, const QString& path, const nlohmann::ordered_json& body,
                        Headers headers = {});

private:
    QString m_baseUrl;
    QString m_apiKey;
    QString m_bearer;
    int m_timeoutMs = 60000;
};

// The payload of a JWT, decoded.
nlohmann::ordered_json jwtPayload(const QString& token);

} // namespace tinctoria::test

namespace tinctoria::test {

// A fresh address for a test account.
QString uniqueEmail(const QString& tag);
// Password sign-in; the session answer (access_token, refresh_token, user …) or the refusal's JSON.
HttpResult passwordSignIn(BlockingHttp& http, const QString& email, const QString& password);

} // namespace tinctoria::test
