/*
 * Turns plain facts about the member, the company and the sync state into what the account page
 * shows, with no widget or store involved. Each function depends on its arguments alone, so the
 * page can call them again on every redraw and apply the results. Visibility and enabling are kept
 * apart: an action the member may not use is missing from the list, while one that has to wait is
 * listed but disabled.
 */
#include "account/AccountPageRules.h"

#include <QStringList>

namespace tinctoria {

QList<AccountActionState> accountActions(const AccountViewer& viewer)
{
    const bool notBusy = !viewer.actionBusy;
    const bool owner = viewer.owner;
    // The owner holds every right, whatever the flag held for them says.
    const bool staff = owner || viewer.canManageEmployees;
    QList<AccountActionState> actions;
    // An entry that is not shown is left out of the list rather than marked, so a caller has to
    // hide whatever it does not find there.
    const auto add = [&actions](bool shown, AccountAction action, bool enabled) {
        if (shown)
            actions.append({action, enabled});
    };
    // The order of these calls is the order of the result. For a plain worker while an action
    // runs, the list starts with SyncNow disabled, then TestNotification, and SignOut stays
    // enabled at the end.
    add(true, AccountAction::SyncNow, notBusy);
    add(true, AccountAction::TestNotification, viewer.notificationsEnabled);
    add(owner, AccountAction::CompanySettings, notBusy);
    add(owner, AccountAction::OrderFormLayout, notBusy);
    add(owner, AccountAction::MenuAppearance, notBusy);
    add(staff, AccountAction::InviteWorker, true);
    add(staff, AccountAction::ManageStaff, true);
    add(owner, AccountAction::ExportJson, true);
    add(owner, AccountAction::RestoreBackup, notBusy);
    add(true, AccountAction::SmsTemplate, true);
    add(true, AccountAction::HelpContact, notBusy);
    add(true, AccountAction::StartAccountDeletion, notBusy);
    add(true, AccountAction::SignOut, true);
    return actions;
}

bool showsBackupCard(const AccountViewer& viewer) { return viewer.owner; }

QString accountActionLabel(AccountAction action)
{
    switch (action) {
    case AccountAction::SyncNow:
        return QStringLiteral("Synchronizuj teraz");
    case AccountAction::TestNotification:
        return QStringLiteral("Test powiadomienia");
    case AccountAction::CompanySettings:
        return QStringLiteral("Ustawienia lakierni");
    case AccountAction::OrderFormLayout:
        return QStringLiteral("Wygląd zleceń");
    case AccountAction::MenuAppearance:
        return QStringLiteral("Wygląd menu");
    case AccountAction::InviteWorker:
        return QStringLiteral("Zaproś pracownika");
    case AccountAction::ManageStaff:
        return QStringLiteral("Zarządzaj pracownikami");
    case AccountAction::ExportJson:
        return QStringLiteral("Eksport danych JSON");
    case AccountAction::RestoreBackup:
        return QStringLiteral("Przywróć kopię");
    case AccountAction::SmsTemplate:
        return QStringLiteral("Szablon SMS");
    case AccountAction::HelpContact:
        return QStringLiteral("Pomoc i kontakt");
    case AccountAction::StartAccountDeletion:
        return QStringLiteral("Rozpocznij usunięcie konta");
    case AccountAction::SignOut:
        return QStringLiteral("Wyloguj");
    }
    // Reached only by a value outside the enum. Without a default branch, the compiler can warn
    // when a new action has no label.
    return QString();
}

QString companyCardTitle(const std::optional<QString>& companyName)
{
    // A missing name and an empty one are treated alike; a name made of spaces counts as set and
    // is returned unchanged.
    if (!companyName || companyName->isEmpty())
        return QStringLiteral("Lakiernia");
    return *companyName;
}

QString companyCardSubtitle(const QString& taxId, const QString& address, const QString& email)
{
    // Empty parts are skipped before joining, so no blank line appears between the others, and
    // three empty parts give an empty text.
    QStringList lines;
    if (!taxId.isEmpty())
        lines.append(QStringLiteral("NIP ") + taxId);
    if (!address.isEmpty())
        lines.append(address);
    if (!email.isEmpty())
        lines.append(email);
    return lines.join(QLatin1Char('\n'));
}

SyncLine syncLine(bool refreshing, qsizetype pendingCount, const std::optional<QString>& syncStatus,
                  const std::optional<QTime>& lastSyncLocalTime)
{
    SyncLine line;
    // The icon ignores a running refresh, unlike the text. With refreshing true and 3 queued
    // changes, the text speaks of synchronising while the icon is Queued. Without queued changes,
    // a status text of any content gives Offline.
    line.icon = pendingCount > 0 ? SyncIcon::Queued : (!syncStatus ? SyncIcon::Synced : SyncIcon::Offline);
    if (refreshing)
        line.text = QStringLiteral("Synchronizowanie danych…");
    else if (pendingCount > 0)
        line.text = QStringLiteral("Tryb offline • %1 zmian oczekuje na wysłanie.").arg(pendingCount);
    else if (syncStatus)
        line.text = *syncStatus;
    else if (!lastSyncLocalTime)
        line.text = QStringLiteral("Synchronizacja jest aktywna.");
    else
        line.text =
            QStringLiteral("Dane zsynchronizowane %1.").arg(lastSyncLocalTime->toString(QStringLiteral("HH:mm")));
    return line;
}

QString legalStatusText(const QString& acceptedTermsVersion, const QString& acceptedPrivacyVersion)
{
    // The terms version alone decides whether the documents count as accepted; the privacy version
    // is only inserted into the text.
    if (acceptedTermsVersion.isEmpty())
        return QStringLiteral("Dokumenty są zawsze dostępne do wglądu.");
    // Both values go into one arg call, which replaces them in a single pass, so a "%2" inside the
    // first would not be filled in.
    return QStringLiteral("Zaakceptowano regulamin %1 i politykę %2.")
        .arg(acceptedTermsVersion, acceptedPrivacyVersion);
}

} // namespace tinctoria
