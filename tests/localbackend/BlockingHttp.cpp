/*
 * Turns Qt's asynchronous network calls into plain blocking ones that return an HttpResult by
 * value. sendJson and passwordSignIn both end in send, which adds the key, the bearer token and
 * the caller's headers, waits in a local event loop until the reply finishes, then copies status,
 * headers, body and error out of it. Failures come back as data: no HTTP answer leaves status 0
 * with an error set, and text that is not JSON becomes a discarded value.
 */
#include "BlockingHttp.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace tinctoria::test {

nlohmann::ordered_json HttpResult::json() const
{
    // With exceptions turned off, an empty or malformed body yields a value whose is_discarded()
    // is true.
    return nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
}

QByteArray HttpResult::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

BlockingHttp::BlockingHttp(QString baseUrl, QString apiKey)
    : m_baseUrl(std::move(baseUrl))
    , m_apiKey(std::move(apiKey))
{
}

HttpResult BlockingHttp::send(const QByteArray& method, const QString& path, const QByteArray& body,
                              const Headers& headers)
{
    // Shared by all BlockingHttp objects and left undeleted, so no destructor runs at program
    // exit, after the application object is gone.
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::StrictMode));
    if (!m_apiKey.isEmpty())
        request.setRawHeader("apikey", m_apiKey.toUtf8());
    if (!m_bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_bearer.toUtf8());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(m_timeoutMs);
    auto* buffer = new QBuffer();
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    QNetworkReply* reply = manager->sendCustomRequest(request, method, buffer);
    // The reply reads the body from this buffer while the loop runs; as its child, the buffer is
    // freed with it by deleteLater.
    buffer->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    reply->deleteLater();
    return result;
}

HttpResult BlockingHttp::sendJson(const QByteArray& method, const QString& path, const nlohmann::ordered_json& body,
                                  Headers headers)
{
    headers.append(qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
    return send(method, path, QByteArray::fromStdString(body.dump()), headers);
}

nlohmann::ordered_json jwtPayload(const QString& token)
{
    const QStringList parts = token.split(u'.');
    // A token without exactly three parts gives JSON null, while an undecodable payload gives a
    // discarded value.
    if (parts.size() != 3)
        return nullptr;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    return nlohmann::ordered_json::parse(payload.toStdString(), nullptr, false);
}

} // namespace tinctoria::test

#include <QUuid>

namespace tinctoria::test {

QString uniqueEmail(const QString& tag)
{
    return tag + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12) + QStringLiteral("@example.com");
}

HttpResult passwordSignIn(BlockingHttp& http, const QString& email, const QString& password)
{
    return http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                         {{"email", email.toStdString()}, {"password", password.toStdString()}});
}

} // namespace tinctoria::test
