#pragma once
// The secure storage's own store for machines where no keyring answers: one file per entry, encrypted and
// authenticated with AES-256-GCM under a random key kept in a file only the current user may read.

#include "plugins/PluginExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT EncryptedFileStore {
public:
    // `folder` holds the key file and the entries; it is created (owner-only) on the first write.
    explicit EncryptedFileStore(QString folder);

    // Throw engine::PluginError when the store cannot be read or written, or an entry fails authentication.
    std::optional<QString> read(const QString& key) const;
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

    // Where the entry of `key` is (or would be) kept.
    QString entryPath(const QString& key) const;
    QString keyFilePath() const;

private:
    std::optional<QByteArray> loadMasterKey() const;
    QByteArray loadOrCreateMasterKey();

    QString m_folder;
};

} // namespace tinctoria::plugins
