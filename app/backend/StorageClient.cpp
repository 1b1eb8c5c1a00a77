/*
 * Talks to the file service's REST interface: stores, signs, fetches and deletes objects in
 * buckets. The class methods are plain functions that hand copies of their arguments to the
 * coroutines in the unnamed namespace, since a reference to a caller's temporary could dangle once
 * a coroutine suspends. Each coroutine builds one BackendRequest, awaits BackendClient::send and
 * turns a reply that is not ok into a thrown storageError before reading the body. The coroutines
 * hold the BackendClient pointer and not the StorageClient, so it is the BackendClient that must
 * outlive a running call.
 */
#include "backend/StorageClient.h"

#include "backend/BackendClient.h"
#include "base/Json.h"

#include <QMimeDatabase>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {

// Encodes each segment by itself so the slashes between them stay separators. Empty segments are
// dropped, so "/a//b c/" becomes "a/b%20c".
QString encodeSegments(const QString& path)
{
    QStringList segments;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return segments.join(QLatin1Char('/'));
}

// Turns a discarded parse into a FormatError, so callers get either real JSON or an exception. The
// result may still be an array or a plain value, so callers check its shape themselves.
Json parseStorageAnswer(const QByteArray& body)
{
    Json parsed = json::parseOrDiscarded(body);
    if (parsed.is_discarded())
        throw FormatError(QStringLiteral("Niepoprawna odpowiedź JSON usługi plików"));
    return parsed;
}

QCoro::Task<QString> doUpload(BackendClient* client, QString bucket, QString path, QByteArray bytes,
                              StorageUploadOptions options)
{
    BackendRequest request;
    request.method = "POST";
    request.path = StorageClient::objectPath(QStringLiteral("/storage/v1/object"), bucket, path);
    // A content type given as an empty string is treated like one not given.
    QString contentType = options.contentType.value_or(QString());
    // MatchExtension looks at the name alone, which is needed because the path names an object in
    // the bucket and not a local file. An unknown extension gives Qt's default type,
    // application/octet-stream.
    if (contentType.isEmpty())
        contentType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    request.setHeader("Content-Type", contentType.toUtf8());
    request.setHeader("cache-control", "max-age=" + options.cacheControl.toUtf8());
    request.setHeader("x-upsert", options.upsert ? "true" : "false");
    request.body = std::move(bytes);
    request.transferTimeout = std::chrono::minutes(5);
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok())
        throw storageError(reply);
    // A successful reply with a blank body counts as an empty object, which leads to the key built
    // below instead of a parse error.
    const Json answer = reply.body.trimmed().isEmpty() ? Json::object() : parseStorageAnswer(reply.body);
    if (answer.is_object() && answer.contains("Key") && answer["Key"].is_string())
        co_return QString::fromStdString(answer["Key"].get<std::string>());
    // The fallback key uses the path as the caller gave it, not percent-encoded.
    co_return bucket + QLatin1Char('/') + path;
}

// Unlike an upload, signing has no fallback: without a string address in the answer there is
// nothing to return, so it throws FormatError.
QCoro::Task<QString> doSign(BackendClient* client, QString bucket, QString path, int seconds)
{
    BackendRequest request;
    request.method = "POST";
    request.path = StorageClient::objectPath(QStringLiteral("/storage/v1/object/sign"), bucket, path);
    Json body = Json::object();
    body["expiresIn"] = seconds;
    request.body = QByteArray::fromStdString(body.dump());
    request.setHeader("Content-Type", "application/json");
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok())
        throw storageError(reply);
    const Json answer = parseStorageAnswer(reply.body);
    // Both spellings of the field are accepted. On an answer that is not an object contains() is
    // false, so the choice is harmless and the next check rejects the answer.
    const char* key = answer.contains("signedURL") ? "signedURL" : "signedUrl";
    if (!answer.is_object() || !answer.contains(key) || !answer[key].is_string())
        throw FormatError(QStringLiteral("Brak adresu podpisanego łącza w odpowiedzi usługi plików"));
    const QString signedPath = QString::fromStdString(answer[key].get<std::string>());
    if (signedPath.startsWith(QLatin1String("http://")) || signedPath.startsWith(QLatin1String("https://")))
        co_return signedPath;
    // The service may answer with a path instead of a full address. Trailing slashes are cut from
    // the base and one is added before the path if needed, so "object/sign/b/p" is joined as base
    // + "/storage/v1/object/sign/b/p".
    QString base = client->settings().baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    co_return base + QStringLiteral("/storage/v1")
        + (signedPath.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + signedPath;
}

QCoro::Task<QByteArray> doDownload(BackendClient* client, QString bucket, QString path)
{
    BackendRequest request;
    request.path = StorageClient::objectPath(QStringLiteral("/storage/v1/object"), bucket, path);
    request.transferTimeout = std::chrono::minutes(5);
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok())
        throw storageError(reply);
    co_return reply.body;
}

// Deletes several objects with one request: the bucket goes into the address and the paths into
// the JSON body. The paths are therefore sent as they are, without percent-encoding. An empty list
// still sends a request, with an empty array.
QCoro::Task<void> doRemove(BackendClient* client, QString bucket, QStringList paths)
{
    BackendRequest request;
    request.method = "DELETE";
    request.path = QStringLiteral("/storage/v1/object/") + QString::fromLatin1(QUrl::toPercentEncoding(bucket));
    Json prefixes = Json::array();
    for (const QString& path : paths)
        prefixes.push_back(path.toStdString());
    Json body = Json::object();
    body["prefixes"] = prefixes;
    request.body = QByteArray::fromStdString(body.dump());
    request.setHeader("Content-Type", "application/json");
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok())
        throw storageError(reply);
}

} // namespace

// The bucket is encoded as a single segment, so a slash in it would become "%2F", while slashes in
// the path survive. Prefix "/storage/v1/object", bucket "photos" and path "a b/c.jpg" give
// "/storage/v1/object/photos/a%20b/c.jpg".
QString StorageClient::objectPath(const QString& prefix, const QString& bucket, const QString& path)
{
    return prefix + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(bucket)) + QLatin1Char('/')
           + encodeSegments(path);
}

QCoro::Task<QString> StorageClient::upload(const QString& bucket, const QString& path, QByteArray bytes,
                                           StorageUploadOptions options) const
{
    return doUpload(m_client, bucket, path, std::move(bytes), std::move(options));
}

QCoro::Task<QString> StorageClient::createSignedUrl(const QString& bucket, const QString& path,
                                                    int expiresInSeconds) const
{
    return doSign(m_client, bucket, path, expiresInSeconds);
}

QCoro::Task<QByteArray> StorageClient::download(const QString& bucket, const QString& path) const
{
    return doDownload(m_client, bucket, path);
}

QCoro::Task<void> StorageClient::remove(const QString& bucket, const QStringList& paths) const
{
    return doRemove(m_client, bucket, paths);
}

} // namespace tinctoria
