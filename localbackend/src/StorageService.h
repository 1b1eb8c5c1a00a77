#pragma once

#include "Caller.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "ServerSettings.h"

#include <QString>

#include <optional>

namespace tinctoria::localbackend {

// "/storage/v1": objects kept as files under the data folder, one folder per bucket. Whether the caller may read
// or write an object is decided by storage.allowed() run as the caller, so bucket rules follow company membership.
class StorageService {
public:
    struct ObjectPath {
        QString bucket;
        QString name;
        QString file;

        // "<bucket>/<name>"
        QString key() const { return QString(bucket + u'/' + name); }
    };

    StorageService(Database& database, const ServerSettings& settings);

    HttpResponse handle(const HttpRequest& request, const Caller& caller);

    // Bucket and object name from decoded path segments; none when the bucket is unknown or a segment could
    // reach outside the bucket's folder.
    std::optional<ObjectPath> objectPath(const QStringList& segments);

    // {"statusCode": "<status>", "error": …, "message": …}
    static HttpResponse error(int status, const QString& errorName, const QString& message);

private:
    HttpResponse upload(const HttpRequest& request, const Caller& caller, const ObjectPath& path);
    HttpResponse download(const Caller& caller, const ObjectPath& path);
    HttpResponse sign(const HttpRequest& request, const Caller& caller, const ObjectPath& path);
    HttpResponse signedDownload(const HttpRequest& request, const ObjectPath& path);
    HttpResponse remove(const HttpRequest& request, const Caller& caller, const QString& bucket);

    bool allowed(const Caller& caller, const QString& operation, const ObjectPath& path);
    HttpResponse serveFile(const ObjectPath& path);

    Database& m_database;
    const ServerSettings& m_settings;
};

} // namespace tinctoria::localbackend
