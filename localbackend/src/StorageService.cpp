/*
 * Stores and serves objects whose metadata and access rules live in the database and whose bytes
 * live in files under the data folder. handle takes an optional mode off the URL, has objectPath
 * check the bucket and name, and passes the result to one method per operation. Rights are asked
 * per object through allowed, except for a signed download, where a token made earlier by sign
 * stands in for the caller. serveFile checks no rights itself, so a method must settle them before
 * calling it. Reading needs both the row and the file; if either is gone, the object counts as
 * missing.
 */
#include "StorageService.h"

#include "Jwt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace tinctoria::localbackend {

namespace {

// Seven days.
constexpr qint64 maxLinkSeconds = 7 * 24 * 3600;

// Bytes of no type the bucket names: never shown as anything by a browser.
constexpr const char* fallbackContentType = "application/octet-stream";

// Refuses what could lead a path elsewhere: empty parts, the two dot names and both kinds of
// slash, as a backslash separates folders on Windows. Control characters are refused as well. The
// length limit counts UTF-16 units, not bytes.
bool safeSegment(const QString& segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u".." || segment.size() > 255)
        return false;
    for (const QChar c : segment) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Only the parts between slashes are escaped: "a b/c?.pdf" becomes "a%20b/c%3F.pdf". Encoding the
// whole name at once would turn its slashes into %2F.
QByteArray encodedName(const QString& name)
{
    QStringList parts;
    for (const QString& segment : name.split(u'/'))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return parts.join(u'/').toLatin1();
}

} // namespace

StorageService::StorageService(Database& database, const ServerSettings& settings)
    : m_database(database)
    , m_settings(settings)
{
}

HttpResponse StorageService::error(int status, const QString& errorName, const QString& message)
{
    nlohmann::ordered_json body;
    // The status is repeated in the body as text, "404" and not 404.
    body["statusCode"] = QString::number(status).toStdString();
    body["error"] = errorName.toStdString();
    body["message"] = message.toStdString();
    return HttpResponse::json(status, body);
}

std::optional<StorageService::ObjectPath> StorageService::objectPath(const QStringList& segments)
{
    // The least is a bucket and one name part; the upper limit of 64 includes the bucket.
    if (segments.size() < 2 || segments.size() > 64)
        return std::nullopt;
    for (const QString& segment : segments) {
        if (!safeSegment(segment))
            return std::nullopt;
    }
    ObjectPath path;
    path.bucket = segments.front();
    // From photos, 2024 and a.png the bucket is photos and the name 2024/a.png, stored as
    // storage/photos/2024/a.png in the data folder.
    path.name = segments.mid(1).join(u'/');
    const bool bucketExists =
        m_database.scalar(QStringLiteral("select 1 from storage.buckets where id = ?"), {path.bucket}).has_value();
    // The bucket must have a row, so an upload cannot create a new top folder just by naming one.
    if (!bucketExists)
        return std::nullopt;
    // Both paths go through cleanPath so the prefix test compares like with like. The slash added
    // in that test matters: without it a path under photos2 would pass for one under photos.
    const QString bucketFolder = QDir::cleanPath(m_settings.dataDir + QLatin1String("/storage/") + path.bucket);
    path.file = QDir::cleanPath(bucketFolder + u'/' + path.name);
    // Belt and braces after the segment checks: the file must still lie inside the bucket's folder.
    if (!path.file.startsWith(bucketFolder + u'/'))
        return std::nullopt;
    return path;
}

HttpResponse StorageService::handle(const HttpRequest& request, const Caller& caller)
{
    try {
        QStringList segments = request.segmentsAfter(QStringLiteral("/storage/v1/object/"));
        if (segments.isEmpty())
            return error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
        QString mode;
        // Any of these words in first place is read as a mode, so a bucket of the same name is
        // reachable only with a mode in front of it.
        if (segments.front() == u"sign" || segments.front() == u"authenticated" || segments.front() == u"public") {
            mode = segments.takeFirst();
        }
        // Has to come before objectPath, which refuses a lone bucket; the names to delete are in
        // the body. A DELETE with a full object path goes on to the 405 below.
        if (request.method == "DELETE" && mode.isEmpty() && segments.size() == 1)
            return remove(request, caller, segments.front());
        const std::optional<ObjectPath> path = objectPath(segments);
        if (!path)
            return error(400, QStringLiteral("InvalidKey"), QStringLiteral("Invalid key"));
        if (mode == u"sign" && request.method == "POST")
            return sign(request, caller, *path);
        // The caller is not passed on: the token in the query alone decides.
        if (mode == u"sign" && request.method == "GET")
            return signedDownload(request, *path);
        if ((mode.isEmpty() || mode == u"authenticated") && request.method == "GET")
            return download(caller, *path);
        if (mode.isEmpty() && (request.method == "POST" || request.method == "PUT"))
            return upload(request, caller, *path);
        return error(405, QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed"));
    } catch (const DatabaseError& failure) {
        // The database's message goes to the log, and the client gets only a general text.
        qWarning("storage: %s", failure.what());
        return error(500, QStringLiteral("internal"), QStringLiteral("Database error"));
    }
}

bool StorageService::allowed(const Caller& caller, const QString& operation, const ObjectPath& path)
{
    // Without a sign-in the answer is no, and the database is not asked.
    if (!caller.signedIn())
        return false;
    Database::Transaction transaction(m_database);
    // Must precede the query, in the same transaction, so that the rule is evaluated for this
    // caller and not for the server's own role. Nothing is committed, since only the answer is
    // wanted.
    m_database.setCaller(caller.role, caller.claims);
    const std::optional<QString> answer =
        m_database.scalar(QStringLiteral("select storage.allowed(?, ?, ?)"), {operation, path.bucket, path.name});
    // The boolean arrives as text, so its usual spellings are accepted. No answer, or any other
    // text, counts as a refusal.
    return answer && (*answer == u"true" || *answer == u"t" || *answer == u"1");
}

HttpResponse StorageService::upload(const HttpRequest& request, const Caller& caller, const ObjectPath& path)
{
    if (!allowed(caller, QStringLiteral("write"), path)) {
        return error(403, QStringLiteral("Unauthorized"), QStringLiteral("new row violates row-level security policy"));
    }
    // The bucket's own limits, as the hosted storage keeps them per bucket.
    const std::optional<QString> refusal =
        m_database.scalar(QStringLiteral("select storage.upload_refusal(?, ?, ?::bigint)"),
                          {path.bucket, path.name, QString::number(request.body.size())});
    if (refusal && *refusal == u"size")
        return error(413, QStringLiteral("Payload too large"),
                     QStringLiteral("The object exceeded the maximum allowed size"));
    if (refusal && *refusal == u"type")
        return error(415, QStringLiteral("invalid_mime_type"), QStringLiteral("The object type is not supported"));
    // PUT replaces an existing object; POST does so only when x-upsert says true, in any letter
    // case.
    const bool upsert = request.method == "PUT" || request.header("x-upsert").trimmed().toLower() == "true";
    // The type comes from the checked name, whatever the client sent: the object is served back with it.
    const QString contentType =
        m_database.scalar(QStringLiteral("select storage.object_content_type(?, ?)"), {path.bucket, path.name})
            .value_or(QString::fromLatin1(fallbackContentType));
    const QString cacheControl = QString::fromLatin1(request.header("cache-control"));
    Database::Transaction transaction(m_database);
    // Both forms return a row when they write. On a taken name "do nothing" returns none, which
    // reveals the duplicate in the same step as the insert, with no gap between a lookup and the
    // write for another upload to use.
    const QString statement =
        upsert
            ? QStringLiteral("insert into storage.objects (bucket_id, name, owner, content_type, cache_control, size) "
                             "values (?, ?, ?::uuid, ?, ?, ?::bigint) on conflict (bucket_id, name) do update set "
                             "owner = excluded.owner, content_type = excluded.content_type, "
                             "cache_control = excluded.cache_control, size = excluded.size, updated_at = now() "
                             "returning 1")
            : QStringLiteral("insert into storage.objects (bucket_id, name, owner, content_type, cache_control, size) "
                             "values (?, ?, ?::uuid, ?, ?, ?::bigint) on conflict (bucket_id, name) do nothing "
                             "returning 1");
    const bool written = m_database
                             .scalar(statement, {path.bucket, path.name, caller.userId, contentType, cacheControl,
                                                 QString::number(request.body.size())})
                             .has_value();
    // Nothing on disk has been touched yet, so the existing object keeps its bytes.
    if (!written)
        return error(409, QStringLiteral("Duplicate"), QStringLiteral("The resource already exists"));
    QDir().mkpath(QFileInfo(path.file).absolutePath());
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
    // earlier content in place. The error return also skips the transaction's commit, so the new
    // row is not kept without its bytes.
    QSaveFile file(path.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(request.body) != request.body.size() || !file.commit())
        return error(500, QStringLiteral("internal"), QStringLiteral("The object could not be stored"));
    transaction.commit();
    nlohmann::ordered_json body;
    body["Key"] = path.key().toStdString();
    return HttpResponse::json(200, body);
}

// Callers settle access first. The file is read into memory whole, so the size of an object is
// also the memory its answer takes.
HttpResponse StorageService::serveFile(const ObjectPath& path)
{
    // The type is the one the bucket allows for the object's name, not whatever was stored with it, and the browser
    // is told not to guess another from the bytes.
    QSqlQuery& meta =
        m_database.exec(QStringLiteral("select storage.object_content_type(bucket_id, name), cache_control "
                                       "from storage.objects where bucket_id = ? and name = ?"),
                        {path.bucket, path.name});
    QFile file(path.file);
    if (!meta.next() || !file.open(QIODevice::ReadOnly))
        return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    HttpResponse response;
    response.status = 200;
    response.body = file.readAll();
    response.setHeader("content-type",
                       meta.isNull(0) ? QByteArray(fallbackContentType) : meta.value(0).toString().toLatin1());
    response.setHeader("x-content-type-options", "nosniff");
    const QString cacheControl = meta.value(1).toString();
    // A plain number is taken as a lifetime in seconds: 3600 is sent as max-age=3600, while a text
    // such as no-cache goes out unchanged. An empty or null value sends no header.
    if (!cacheControl.isEmpty()) {
        bool numeric = false;
        cacheControl.toLongLong(&numeric);
        response.setHeader("cache-control", numeric ? "max-age=" + cacheControl.toLatin1() : cacheControl.toLatin1());
    }
    return response;
}

HttpResponse StorageService::download(const Caller& caller, const ObjectPath& path)
{
    // A refusal looks like a missing object, so nobody learns what exists in another company's folder.
    if (!allowed(caller, QStringLiteral("read"), path))
        return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    return serveFile(path);
}

HttpResponse StorageService::sign(const HttpRequest& request, const Caller& caller, const ObjectPath& path)
{
    const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    // end() stands both for a body that is no object and for a missing member, so one comparison
    // covers the two. It must come before the iterator is read.
    const auto expiresIn = body.is_object() ? body.find("expiresIn") : body.end();
    if (expiresIn == body.end() || !expiresIn->is_number() || expiresIn->get<double>() < 1)
        return error(400, QStringLiteral("InvalidRequest"), QStringLiteral("expiresIn must be a positive number"));
    // A link is handed on and cannot be taken back; it must not outlive the access it was made under for long.
    if (expiresIn->get<double>() > maxLinkSeconds) {
        // Exactly 604800 seconds still pass, 604801 do not. With both bounds checked, the cast to
        // qint64 further down cannot overflow.
        return error(400, QStringLiteral("InvalidRequest"),
                     QStringLiteral("expiresIn must be at most %1 seconds").arg(maxLinkSeconds));
    }
    // This is the only time rights are checked for the link; afterwards it works for whoever holds
    // it until it expires.
    if (!allowed(caller, QStringLiteral("read"), path))
        return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    const bool exists = m_database
                            .scalar(QStringLiteral("select 1 from storage.objects where bucket_id = ? and name = ?"),
                                    {path.bucket, path.name})
                            .has_value();
    // The answer matches the refusal above, so a caller cannot tell a forbidden object from a
    // missing one.
    if (!exists)
        return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    nlohmann::ordered_json claims;
    // Ties the token to this object; signedDownload compares it with the key of the path
    // requested.
    claims["url"] = path.key().toStdString();
    claims["iat"] = now;
    // The cast drops fractions, so 90.7 gives a link of 90 seconds.
    claims["exp"] = now + static_cast<qint64>(expiresIn->get<double>());
    const QByteArray token = Jwt::sign(claims, m_settings.jwtSecret);
    nlohmann::ordered_json answer;
    // The path starts at /object, so a client has to put /storage/v1 in front of it to reach
    // handle.
    const QByteArray signedUrl =
        "/object/sign/" + QUrl::toPercentEncoding(path.bucket) + '/' + encodedName(path.name) + "?token=" + token;
    answer["signedURL"] = signedUrl.toStdString();
    return HttpResponse::json(200, answer);
}

HttpResponse StorageService::signedDownload(const HttpRequest& request, const ObjectPath& path)
{
    const Jwt::Verified verified = Jwt::verify(request.queryItem(QStringLiteral("token")).toLatin1(),
                                               m_settings.jwtSecret, QDateTime::currentDateTimeUtc());
    // Expiry has its own answer, so a client can tell a link that needs renewing from one that was
    // never valid.
    if (verified.problem == Jwt::Problem::Expired)
        return error(400, QStringLiteral("InvalidJWT"), QStringLiteral("jwt expired"));
    // A good signature is not enough. Without exp a token would have no end, and without the url
    // comparison a token for photos/a.png would also open photos/b.png. A token signed with the
    // same secret for another purpose fails here too.
    if (verified.problem != Jwt::Problem::None || !verified.claims.contains("exp")
        || verified.claims.value("url", std::string()) != path.key().toStdString()) {
        return error(400, QStringLiteral("InvalidSignature"), QStringLiteral("The signature is invalid"));
    }
    return serveFile(path);
}

HttpResponse StorageService::remove(const HttpRequest& request, const Caller& caller, const QString& bucket)
{
    const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    const auto prefixes = body.is_object() ? body.find("prefixes") : body.end();
    if (prefixes == body.end() || !prefixes->is_array())
        return error(400, QStringLiteral("InvalidRequest"), QStringLiteral("prefixes must be a list"));
    nlohmann::ordered_json removed = nlohmann::ordered_json::array();
    // Entries are handled one by one, and those that are not text, malformed, forbidden or absent
    // are left out of the answer, which stays a 200. A name given twice is listed once, as the
    // second delete finds no row. Each entry is a full object name: "2024/" does not clear a
    // folder, because its empty last part fails objectPath.
    for (const auto& prefix : *prefixes) {
        if (!prefix.is_string())
            continue;
        QStringList segments = QString::fromStdString(prefix.get<std::string>()).split(u'/');
        // With the bucket in front the list has the same layout as one from the URL, so the same
        // path checks apply.
        segments.prepend(bucket);
        const std::optional<ObjectPath> path = objectPath(segments);
        if (!path || !allowed(caller, QStringLiteral("write"), *path))
            continue;
        const bool deleted = m_database
                                 .scalar(QStringLiteral("delete from storage.objects where bucket_id = ? and name = ? "
                                                        "returning 1"),
                                         {path->bucket, path->name})
                                 .has_value();
        if (!deleted)
            continue;
        // The row goes first: once it is deleted, serveFile answers 404 whether or not the file
        // could be removed.
        QFile::remove(path->file);
        removed.push_back({{"bucket_id", path->bucket.toStdString()}, {"name", path->name.toStdString()}});
    }
    return HttpResponse::json(200, removed);
}

} // namespace tinctoria::localbackend
