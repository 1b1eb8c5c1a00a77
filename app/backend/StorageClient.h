#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

class BackendClient;

struct StorageUploadOptions {
    // Seconds the object may be cached, sent as "max-age=<n>".
    QString cacheControl = QStringLiteral("3600");
    // Replace an existing object ("x-upsert").
    bool upsert = false;
    // Taken from the path's extension when not given.
    std::optional<QString> contentType;
};

// Objects of the storage buckets ("/storage/v1"). Paths are "<folder>/<name>" inside the bucket; every segment
// is percent-encoded here.
class StorageClient {
public:
    explicit StorageClient(BackendClient& client)
        : m_client(&client)
    {
    }

    // Gives the stored object's key ("<bucket>/<path>").
    QCoro::Task<QString> upload(const QString& bucket, const QString& path, QByteArray bytes,
                                StorageUploadOptions options = {}) const;
    // A full address that reads the object without a session for the given number of seconds.
    QCoro::Task<QString> createSignedUrl(const QString& bucket, const QString& path, int expiresInSeconds) const;
    QCoro::Task<QByteArray> download(const QString& bucket, const QString& path) const;
    QCoro::Task<void> remove(const QString& bucket, const QStringList& paths) const;

    // "/storage/v1/object/<bucket>/<path>" with each segment percent-encoded.
    static QString objectPath(const QString& prefix, const QString& bucket, const QString& path);

private:
    BackendClient* m_client;
};

} // namespace tinctoria
