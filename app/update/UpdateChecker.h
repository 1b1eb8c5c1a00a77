#pragma once

#include "base/Instant.h"
#include "update/ReleaseManifest.h"
#include "update/UpdateReminder.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tinctoria {

struct UpdateCheckerSettings {
    // Where "app-updates-v1.json" is published; its host is also the only host installer addresses may name.
    QUrl updateHost;
    // The running program's "1.28.74+157".
    QString installedVersion;
    // The folder of the reminder file; empty: the application-support folder, looked up at the first check.
    QString reminderFolder;
    // The platform store's web host and store number, for store addresses; empty: none is accepted.
    QString storeHost;
    QString storeNumber;
    // Hands an address to the system's browser or store; false when it could not.
    std::function<bool(const QUrl&)> launch;
    // The request and the whole body together.
    std::chrono::milliseconds timeout = std::chrono::seconds(10);
};

// Learns of new releases from the release manifest on the update host. One for the whole application; screens
// follow changed(). Nothing is downloaded but the manifest, and nothing is installed: a release is only opened in
// the system's browser.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxManifestBytes = 65536;
    static constexpr qint64 checkSpacingSeconds = 6 * 60 * 60;
    static constexpr qint64 reminderSeconds = 24 * 60 * 60;
    static inline const QString manifestName = QStringLiteral("app-updates-v1.json");

    explicit UpdateChecker(UpdateCheckerSettings settings, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // One check. Returns at once while a check runs and, unless forced, within 6 hours of the last one (a failed
    // check counts). Never throws: a failure sets failed() and keeps the release found earlier.
    QCoro::Task<void> check(bool force = false);
    // Hides the banner of the held release for 24 hours, also across restarts when the file can be written.
    void remindLater();
    // Opens the held release's address; false without a release or when it could not be opened.
    bool openRelease();
    bool shouldShowBanner() const;

    const std::optional<ReleaseInfo>& release() const noexcept { return m_release; }
    const std::optional<UpdateReminder>& reminder() const noexcept { return m_reminder; }
    const std::optional<Instant>& lastCheckAt() const noexcept { return m_lastCheckAt; }
    bool checking() const noexcept { return m_checking; }
    bool failed() const noexcept { return m_failed; }
    bool published() const noexcept { return m_published; }
    const std::optional<QString>& installedVersion() const noexcept { return m_installedVersion; }
    const std::optional<qint64>& installedBuild() const noexcept { return m_installedBuild; }
    const std::optional<QString>& platformKey() const noexcept { return m_platformKey; }
    // Why the last check failed, for logs and tests; never shown.
    const QString& lastFailure() const noexcept { return m_lastFailure; }

signals:
    void changed();

private:
    void loadInstalledVersion();
    QCoro::Task<QByteArray> fetchUpdateManifest();
    QString reminderPath() const;

    UpdateCheckerSettings m_settings;
    QNetworkAccessManager* m_network;
    std::optional<ReleaseInfo> m_release;
    std::optional<UpdateReminder> m_reminder;
    std::optional<Instant> m_lastCheckAt;
    bool m_checking = false;
    bool m_failed = false;
    bool m_published = false;
    std::optional<QString> m_installedVersion;
    std::optional<qint64> m_installedBuild;
    std::optional<QString> m_platformKey;
    std::optional<QString> m_reminderFile;
    QString m_lastFailure;
};

} // namespace tinctoria
