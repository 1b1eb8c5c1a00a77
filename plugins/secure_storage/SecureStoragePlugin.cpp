#include "plugins/secure_storage/SecureStoragePlugin.h"

#include "engine/PluginRegistrar.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QDBusConnection>
#endif

#include <qt6keychain/keychain.h>

namespace tinctoria::plugins {

namespace {

Q_LOGGING_CATEGORY(lcSecureStorage, "tinctoria.plugins.secure_storage")

QString defaultFallbackFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("secure-storage"));
}

struct KeyringResult {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString value;
};

// Runs one keyring job to its end without blocking the event loop.
template<typename Job>
QCoro::Task<KeyringResult> runJob(Job& job)
{
    job.setAutoDelete(false);
    // Never QtKeychain's own fallback: it writes the value in plain text.
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    KeyringResult result{job.error(), job.errorString(), {}};
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
        if (result.error == QKeychain::NoError)
            result.value = job.textData();
    }
    co_return result;
}

// True when the keyring did the job. False when no keyring answers: the file store serves every entry from then
// on (`useKeyring` is cleared). Any refusal of the keyring, a missing entry included, throws.
bool keyringDid(const KeyringResult& result, const char* action, bool& useKeyring)
{
    switch (result.error) {
    case QKeychain::NoError:
        return true;
    case QKeychain::NoBackendAvailable:
        qCInfo(lcSecureStorage) << "No keyring answers; using the encrypted file store";
        useKeyring = false;
        return false;
    case QKeychain::EntryNotFound:
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        break;
    }
    throw engine::PluginError(std::string("The keyring refused to ") + action + ": " + result.errorText.toStdString());
}

// Linux keyrings (Secret Service, KWallet) live on the session bus; without one QtKeychain fails with a D-Bus
// error instead of NoBackendAvailable, so an absent bus counts as "no keyring" as well.
bool keyringCanAnswer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return QDBusConnection::sessionBus().isConnected();
#else
    return true;
#endif
}

} // namespace

SecureStoragePlugin::SecureStoragePlugin(SecureStorageOptions options)
    : m_service(std::move(options.service))
    , m_fallbackFolder(options.fallbackFolder.isEmpty() ? defaultFallbackFolder() : options.fallbackFolder)
    , m_useKeyring(options.useKeyring && keyringCanAnswer())
    , m_fallback(m_fallbackFolder)
{
}

QCoro::Task<std::optional<QString>> SecureStoragePlugin::read(QString key)
{
    if (m_useKeyring) {
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(key);
        const KeyringResult result = co_await runJob(job);
        if (result.error == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (keyringDid(result, "read", m_useKeyring))
            co_return result.value;
    }
    co_return m_fallback.read(key);
}

QCoro::Task<void> SecureStoragePlugin::write(QString key, QString value)
{
    if (m_useKeyring) {
        QKeychain::WritePasswordJob job(m_service);
        job.setKey(key);
        job.setTextData(value);
        const KeyringResult result = co_await runJob(job);
        if (keyringDid(result, "write", m_useKeyring))
            co_return;
    }
    m_fallback.write(key, value);
}

QCoro::Task<void> SecureStoragePlugin::remove(QString key)
{
    if (m_useKeyring) {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(key);
        const KeyringResult result = co_await runJob(job);
        // Nothing to delete is as good as deleted.
        if (result.error == QKeychain::EntryNotFound || keyringDid(result, "delete", m_useKeyring))
            co_return;
    }
    m_fallback.remove(key);
}

void registerSecureStoragePlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<SecureStoragePlugin>());
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_secure_storage, tinctoria::plugins::registerSecureStoragePlugin)
