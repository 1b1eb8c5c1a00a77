/*
 * Checks the account page's decisions as plain function calls, with no widget involved: which
 * buttons a viewer gets and in what order, and the wording of the company card, the sync line and
 * the legal status. The two larger tests run tables of cases, where a row holds the inputs and the
 * full expected result. The expected texts are the Polish strings the user reads, so rewording one
 * in the rules means changing it here too.
 */
#include "support/TestSupport.h"

#include "account/AccountPageRules.h"

#include <string>
#include <vector>

namespace tinctoria::test {
namespace {

// "Label" for an enabled button, "Label (off)" for a disabled one.
std::vector<std::string> shown(const AccountViewer& viewer)
{
    std::vector<std::string> out;
    for (const AccountActionState& state : accountActions(viewer)) {
        const QString label = accountActionLabel(state.action);
        // Label, order and enabled state are folded into one string per button, so a single list
        // comparison catches a missing, extra, moved or wrongly disabled button.
        out.push_back((state.enabled ? label : QString(label + QStringLiteral(" (off)"))).toStdString());
    }
    return out;
}

// One viewer with the complete button list expected for it; `name` labels the case in failure
// output.
struct WhoSeesCase {
    const char* name;
    AccountViewer viewer;
    std::vector<std::string> buttons;
    bool backupCard;
};

TEST(AccountPageRules, WhoSeesWhichButton)
{
    const std::vector<std::string> everyone{"Synchronizuj teraz", "Test powiadomienia",         "Szablon SMS",
                                            "Pomoc i kontakt",    "Rozpocznij usunięcie konta", "Wyloguj"};
    // As the case names show, the viewer's four flags are, in order: owner, team right,
    // notifications on, action running. A running action disables buttons but removes none: the
    // owner keeps 13 entries, six of them now off, while inviting, export, the SMS template and
    // signing out stay usable.
    const std::vector<WhoSeesCase> cases{
        {"owner",
         {true, false, true, false},
         {"Synchronizuj teraz", "Test powiadomienia", "Ustawienia lakierni", "Wygląd zleceń", "Wygląd menu",
          "Zaproś pracownika", "Zarządzaj pracownikami", "Eksport danych JSON", "Przywróć kopię", "Szablon SMS",
          "Pomoc i kontakt", "Rozpocznij usunięcie konta", "Wyloguj"},
         true},
        {"manager with the team right",
         {false, true, true, false},
         {"Synchronizuj teraz", "Test powiadomienia", "Zaproś pracownika", "Zarządzaj pracownikami", "Szablon SMS",
          "Pomoc i kontakt", "Rozpocznij usunięcie konta", "Wyloguj"},
         false},
        {"worker without the team right", {false, false, true, false}, everyone, false},
        {"worker, notifications off",
         {false, false, false, false},
         {"Synchronizuj teraz", "Test powiadomienia (off)", "Szablon SMS", "Pomoc i kontakt",
          "Rozpocznij usunięcie konta", "Wyloguj"},
         false},
        {"owner while an action runs",
         {true, false, true, true},
         {"Synchronizuj teraz (off)", "Test powiadomienia", "Ustawienia lakierni (off)", "Wygląd zleceń (off)",
          "Wygląd menu (off)", "Zaproś pracownika", "Zarządzaj pracownikami", "Eksport danych JSON",
          "Przywróć kopię (off)", "Szablon SMS", "Pomoc i kontakt (off)", "Rozpocznij usunięcie konta (off)",
          "Wyloguj"},
         true},
        {"worker with the team right while an action runs",
         {false, true, false, true},
         {"Synchronizuj teraz (off)", "Test powiadomienia (off)", "Zaproś pracownika", "Zarządzaj pracownikami",
          "Szablon SMS", "Pomoc i kontakt (off)", "Rozpocznij usunięcie konta (off)", "Wyloguj"},
         false},
    };
    for (const WhoSeesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.viewer), c.buttons);
        EXPECT_EQ(showsBackupCard(c.viewer), c.backupCard);
    }
}

TEST(AccountPageRules, CompanyCardTexts)
{
    // An absent name and an empty one both fall back to the generic title.
    EXPECT_EQ(companyCardTitle(std::nullopt), QStringLiteral("Lakiernia"));
    EXPECT_EQ(companyCardTitle(QString()), QStringLiteral("Lakiernia"));
    EXPECT_EQ(companyCardTitle(QStringLiteral("Orzeł")), QStringLiteral("Orzeł"));
    EXPECT_EQ(
        companyCardSubtitle(QStringLiteral("5260250274"), QStringLiteral("ul. Polna 1"), QStringLiteral("a@b.pl")),
        QStringLiteral("NIP 5260250274\nul. Polna 1\na@b.pl"));
    // Empty parts leave no blank line behind: with just the e-mail given, the subtitle has neither
    // a line break nor the "NIP" prefix.
    EXPECT_EQ(companyCardSubtitle(QString(), QString(), QStringLiteral("a@b.pl")), QStringLiteral("a@b.pl"));
    EXPECT_EQ(companyCardSubtitle(QString(), QString(), QString()), QString());
}

TEST(AccountPageRules, SyncLineTakesTheFirstRuleThatApplies)
{
    const QTime time(9, 5);
    const QString failed = QStringLiteral("Brak połączenia.");
    struct Case {
        bool refreshing;
        qsizetype pending;
        std::optional<QString> status;
        std::optional<QTime> lastSync;
        SyncLine expected;
    };
    // Text and icon are decided separately. With a refresh running and 2 changes pending, the text
    // reports the refresh while the icon stays Queued; with nothing pending the same text comes
    // with Synced. Pending changes outrank a failure status, and the status outranks the last sync
    // time. The time is padded to two digits, so 9:05 reads 09:05.
    const std::vector<Case> cases{
        {true, 2, std::nullopt, time, {QStringLiteral("Synchronizowanie danych…"), SyncIcon::Queued}},
        {false, 2, failed, time, {QStringLiteral("Tryb offline • 2 zmian oczekuje na wysłanie."), SyncIcon::Queued}},
        {false, 0, failed, time, {failed, SyncIcon::Offline}},
        {true, 0, std::nullopt, std::nullopt, {QStringLiteral("Synchronizowanie danych…"), SyncIcon::Synced}},
        {false, 0, std::nullopt, std::nullopt, {QStringLiteral("Synchronizacja jest aktywna."), SyncIcon::Synced}},
        {false, 0, std::nullopt, time, {QStringLiteral("Dane zsynchronizowane 09:05."), SyncIcon::Synced}},
    };
    for (const Case& c : cases) {
        const SyncLine line = syncLine(c.refreshing, c.pending, c.status, c.lastSync);
        EXPECT_EQ(line.text, c.expected.text);
        EXPECT_EQ(line.icon, c.expected.icon) << line.text.toStdString();
    }
}

TEST(AccountPageRules, LegalStatus)
{
    // Without accepted versions the line says only that the documents can be read; with both it
    // names the terms first, then the privacy policy.
    EXPECT_EQ(legalStatusText(QString(), QString()), QStringLiteral("Dokumenty są zawsze dostępne do wglądu."));
    EXPECT_EQ(legalStatusText(QStringLiteral("2025-01"), QStringLiteral("2025-02")),
              QStringLiteral("Zaakceptowano regulamin 2025-01 i politykę 2025-02."));
}

} // namespace
} // namespace tinctoria::test
