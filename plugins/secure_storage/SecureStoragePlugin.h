#pragma once
// Secure storage through the system keyring (QtKeychain). Where no keyring answers, the entries go to an
// EncryptedFileStore instead; QtKeychain's own plain-text fallback is never used.

#include "plugins/PluginExport.h"
#include "plugins/secure_storage/EncryptedFileStore.h"

#include "engine/SecureStorage.h"

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

struct SecureStorageOptions {
    QString service = QStringLiteral("Tinctoria"); // the keyring's service name
    QString fallbackFolder;                        // empty: "secure-storage" in the user's configuration folder
    bool useKeyring = true;                        // false: the encrypted file store only
};

class TINCTORIA_PLUGIN_EXPORT SecureStoragePlugin : public engine::SecureStorage {
public:
    explicit SecureStoragePlugin(SecureStorageOptions options = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // True once the keyring was found missing (or was switched off) and the file store serves every entry.
    bool usesFallback() const { return !m_useKeyring; }
    QString fallbackFolder() const { return m_fallbackFolder; }

private:
    QString m_service;
    QString m_fallbackFolder;
    bool m_useKeyring;
    EncryptedFileStore m_fallback;
};

TINCTORIA_PLUGIN_EXPORT void registerSecureStoragePlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
