// The account page over a loaded workshop: what the owner and a worker see, the company card, the legal card and
// the account deletion confirmation.

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "account/ui/AccountDeletionDialog.h"
#include "account/ui/AccountPage.h"
#include "account/ui/CompanySettingsDialog.h"
#include "account/ui/SmsTemplateDialog.h"
#include "backup/ui/AutoBackupStatusCard.h"
#include "backup/ui/ManualBackupPanel.h"
#include "orders/ui/layout/OrderFormLayoutDialog.h"
#include "update/UpdateChecker.h"
#include "update/ui/UpdateSettingsTile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Builds the real page over a store filled from local data. Tests call load() first, as the page
// doesn't exist until then, and afterwards look widgets up by label, object name or type.
class TestAccountPage : public AppStoreFixture {
protected:
    // Writes the workshop data, loads it into the store and only then creates the page, so the
    // page starts from loaded values. Keys in `extra` replace the defaults of the same name. A
    // second call replaces the page, which makes widget pointers taken earlier invalid.
    void load(Json extra, AccountPageServices services = {})
    {
        Json data = Json::object();
        data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
        data["companyName"] = "Lakiernia Orzeł";
        data["memberUserId"] = "user-1";
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        writeData(data);
        runTask(m_store->loadLocalData());
        m_page.reset(new AccountPage(*m_store, services));
        m_page->resize(1000, 900);
        m_page->show();
        // Lets events queued by showing the page run before a test looks at it.
        processPendingEvents();
    }

    // The labels of the buttons the page shows, in their order on the page.
    QStringList visibleButtons() const
    {
        QStringList labels;
        for (QPushButton* button : m_page->findChildren<QPushButton*>()) {
            // Visibility is asked relative to the page, so a button counts as hidden only if it or
            // a parent below the page is hidden. The object name prefix keeps other buttons, such
            // as those in the cards, out of the list.
            if (button->isVisibleTo(m_page.get()) && button->objectName().startsWith(QStringLiteral("account-action")))
                labels.append(button->text());
        }
        return labels;
    }

    // Finds the first button with exactly this text, hidden ones included, or null. Unlike
    // visibleButtons(), it doesn't look at the object name.
    QPushButton* button(const QString& label) const
    {
        for (QPushButton* candidate : m_page->findChildren<QPushButton*>()) {
            if (candidate->text() == label)
                return candidate;
        }
        return nullptr;
    }

    template<typename T>
    T* child(const char* name) const
    {
        // Null when no child has this name and type; most callers use the result directly, so a
        // renamed widget would crash the test instead of failing a check.
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared in the derived fixture, so it is destroyed before the base fixture's own members.
    std::unique_ptr<AccountPage> m_page;
};

TEST_F(TestAccountPage, OwnerSeesTheBackupCardAndButtons)
{
    // Signing in supplies the e-mail address, which is all the subtitle has to show, since the
    // loaded data carries no tax number or address.
    signIn(*m_store);
    load(Json{{"memberRole", "owner"}});
    EXPECT_EQ(child<QLabel>("accountCompanyTitle")->text(), QStringLiteral("Lakiernia Orzeł"));
    EXPECT_EQ(child<QLabel>("accountCompanySubtitle")->text(), QStringLiteral("owner@example.com"));
    EXPECT_TRUE(m_page->findChild<AutoBackupStatusCard*>()->isVisibleTo(m_page.get()));
    EXPECT_TRUE(m_page->findChild<ManualBackupPanel*>()->isVisibleTo(m_page.get()));
    // Shorter than the owner's list in the rules: no services were passed, and the buttons for the
    // test notification, export, restore and help are absent.
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Synchronizuj teraz"),
                                             QStringLiteral("Ustawienia lakierni"), QStringLiteral("Wygląd zleceń"),
                                             QStringLiteral("Wygląd menu"), QStringLiteral("Zaproś pracownika"),
                                             QStringLiteral("Zarządzaj pracownikami"), QStringLiteral("Szablon SMS"),
                                             QStringLiteral("Rozpocznij usunięcie konta"), QStringLiteral("Wyloguj")}));
    // No refresh, pending change, error or last sync time applies, which leaves the default text.
    EXPECT_EQ(child<QLabel>("accountSyncText")->text(), QStringLiteral("Synchronizacja jest aktywna."));
}

TEST_F(TestAccountPage, WorkerSeesNoBackupAndNoOwnerButtons)
{
    load(Json{{"memberRole", "worker"}, {"canManageEmployees", false}});
    // Both backup widgets are still created for a worker and merely hidden, so the lookups must
    // succeed before visibility is checked.
    EXPECT_FALSE(m_page->findChild<AutoBackupStatusCard*>()->isVisibleTo(m_page.get()));
    EXPECT_FALSE(m_page->findChild<ManualBackupPanel*>()->isVisibleTo(m_page.get()));
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Synchronizuj teraz"), QStringLiteral("Szablon SMS"),
                                             QStringLiteral("Rozpocznij usunięcie konta"), QStringLiteral("Wyloguj")}));
    // Nobody signed in and no company details were loaded, so the subtitle has no content and its
    // label is hidden.
    EXPECT_FALSE(child<QLabel>("accountCompanySubtitle")->isVisibleTo(m_page.get()));
}

TEST_F(TestAccountPage, TeamRightShowsTheStaffButtons)
{
    // The team right adds just the two staff buttons; the company settings and layout buttons
    // remain the owner's.
    load(Json{{"memberRole", "manager"}, {"canManageEmployees", true}});
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Synchronizuj teraz"), QStringLiteral("Zaproś pracownika"),
                                             QStringLiteral("Zarządzaj pracownikami"), QStringLiteral("Szablon SMS"),
                                             QStringLiteral("Rozpocznij usunięcie konta"), QStringLiteral("Wyloguj")}));
}

TEST_F(TestAccountPage, LegalCardFollowsTheAcceptance)
{
    // No accepted versions are stored, so the page offers the accept button and keeps the product
    // news switch disabled.
    load(Json{{"memberRole", "worker"}});
    EXPECT_FALSE(child<QCheckBox>("accountProductNewsSwitch")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("accountAcceptLegalButton")->isVisibleTo(m_page.get()));
    EXPECT_EQ(child<QLabel>("accountLegalStatus")->text(), QStringLiteral("Dokumenty są zawsze dostępne do wglądu."));

    // The same worker with both versions and the consent stored. The page is rebuilt, so the
    // widgets are looked up afresh below.
    load(Json{{"memberRole", "worker"},
              {"legalAcceptedTermsVersion", "1.5"},
              {"legalAcceptedPrivacyVersion", "1.4"},
              {"productUpdatesConsent", true}});
    EXPECT_TRUE(child<QCheckBox>("accountProductNewsSwitch")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("accountProductNewsSwitch")->isChecked());
    EXPECT_FALSE(child<QPushButton>("accountAcceptLegalButton")->isVisibleTo(m_page.get()));
    EXPECT_EQ(child<QLabel>("accountLegalStatus")->text(),
              QStringLiteral("Zaakceptowano regulamin 1.5 i politykę 1.4."));
}

TEST_F(TestAccountPage, CancelledDeletionSendsNothing)
{
    load(Json{{"memberRole", "worker"}});
    QPushButton* start = nullptr;
    for (QPushButton* button : m_page->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Rozpocznij usunięcie konta"))
            start = button;
    }
    // Stops here if the label was not found, as the click below would go through a null pointer.
    ASSERT_NE(start, nullptr);
    start->click();
    processPendingEvents();
    // The click returns with the dialog open, so the test can find it as a child of the page and
    // press its buttons.
    auto* dialog = m_page->findChild<AccountDeletionDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rozpocząć usunięcie konta?"));
    dialog->findChild<QPushButton*>(QStringLiteral("accountDeletionCancel"))->click();
    processPendingEvents();
    // Cancelling must leave no trace in the store: no action running and no error recorded.
    EXPECT_FALSE(m_store->actionBusy());
    EXPECT_FALSE(m_store->actionError().has_value());
}

TEST_F(TestAccountPage, TestNotificationFollowsTheSwitchAndTheUpdateRowShows)
{
    int sent = 0;
    AccountPageServices services;
    // The co_return makes this lambda a coroutine returning the task type the service needs; it
    // never suspends, so a started call counts at once.
    services.testNotification = [&sent]() -> QCoro::Task<void> {
        ++sent;
        co_return;
    };
    UpdateChecker updates(UpdateCheckerSettings{});
    services.updates = &updates;
    load(Json{{"memberRole", "worker"}, {"notificationsEnabled", false}}, services);
    // Supplying the service is what makes the notification button appear. With notifications off
    // it is still listed, only disabled, which is checked separately below.
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Synchronizuj teraz"), QStringLiteral("Test powiadomienia"),
                                             QStringLiteral("Szablon SMS"),
                                             QStringLiteral("Rozpocznij usunięcie konta"), QStringLiteral("Wyloguj")}));
    // The update row is expected because a checker was supplied.
    EXPECT_NE(m_page->findChild<UpdateSettingsTile*>(), nullptr);
    QPushButton* test = button(QStringLiteral("Test powiadomienia"));
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(test->isEnabled());

    child<QCheckBox>("accountNotificationsSwitch")->click();
    // The switch doesn't have to take effect within the click, so the test waits for the button to
    // become enabled before pressing it.
    ASSERT_TRUE(waitUntil([&] { return test->isEnabled(); }));
    test->click();
    // No events are processed in between: the click itself must have started the service, and
    // exactly once.
    EXPECT_EQ(sent, 1);
}

// Opens three dialogs in turn from their buttons. Each is found by its type among the page's
// children and rejected before the next one is opened, so no earlier dialog stays in front.
TEST_F(TestAccountPage, OwnerButtonsOpenTheirDialogs)
{
    load(Json{{"memberRole", "owner"}});
    button(QStringLiteral("Ustawienia lakierni"))->click();
    processPendingEvents();
    auto* settings = m_page->findChild<CompanySettingsDialog*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    settings->reject();

    button(QStringLiteral("Szablon SMS"))->click();
    processPendingEvents();
    auto* sms = m_page->findChild<SmsTemplateDialog*>();
    ASSERT_NE(sms, nullptr);
    EXPECT_TRUE(sms->isVisible());
    sms->reject();
    processPendingEvents();

    button(QStringLiteral("Wygląd zleceń"))->click();
    processPendingEvents();
    auto* layout = m_page->findChild<OrderFormLayoutDialog*>();
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isVisible());
    layout->reject();
    processPendingEvents();
}

} // namespace
} // namespace tinctoria::test
