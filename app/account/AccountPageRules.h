#pragma once
// What the account page shows to whom, and its texts, without a screen.

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace tinctoria {

// The buttons of the account page, in the order the page lays them out.
enum class AccountAction {
    SyncNow,
    TestNotification,
    CompanySettings,
    OrderFormLayout,
    MenuAppearance,
    InviteWorker,
    ManageStaff,
    ExportJson,
    RestoreBackup,
    SmsTemplate,
    HelpContact,
    StartAccountDeletion,
    SignOut,
};

// The facts about the member that decide which buttons show and which are enabled.
struct AccountViewer {
    bool owner = false;
    bool canManageEmployees = false;
    bool notificationsEnabled = true;
    bool actionBusy = false;
};

struct AccountActionState {
    AccountAction action;
    bool enabled = true;
    bool operator==(const AccountActionState&) const = default;
};

// The buttons this member sees, in page order, each with its enabling.
QList<AccountActionState> accountActions(const AccountViewer& viewer);
// The automatic-backup card is the owner's only.
bool showsBackupCard(const AccountViewer& viewer);
QString accountActionLabel(AccountAction action);

// The company card: "Lakiernia" without a name; the tax id, address and e-mail that are set, one per line.
QString companyCardTitle(const std::optional<QString>& companyName);
QString companyCardSubtitle(const QString& taxId, const QString& address, const QString& email);

enum class SyncIcon { Queued, Synced, Offline };

struct SyncLine {
    QString text;
    SyncIcon icon;
    bool operator==(const SyncLine&) const = default;
};

// The sync line: a running refresh first, then the queued changes, the status, the time of the last sync.
SyncLine syncLine(bool refreshing, qsizetype pendingCount, const std::optional<QString>& syncStatus,
                  const std::optional<QTime>& lastSyncLocalTime);

QString legalStatusText(const QString& acceptedTermsVersion, const QString& acceptedPrivacyVersion);

} // namespace tinctoria
