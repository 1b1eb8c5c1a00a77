// The main shell over a workshop in the local backend: members see their menus after signing in through the
// sign-in screen, and the sync banner's "Ponów" runs a refresh.

#include "root/ui/MainApp.h"
#include "root/ui/MainShell.h"
#include "shell/ui/AppTheme.h"
#include "shell/ui/SyncErrorBanner.h"
#include "store/AppStore.h"

#include "support/MemorySecureStore.h"
#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "root/BuildAppStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tinctoria::test {
namespace {

// Runs the real root view over a store connected to the local backend. A test calls startApp
// first, because the helpers look into m_app, which is null until then. They search the screen
// shown at that moment, so the same helper serves the sign-in screen and the shell.
class TestBackendMainShell : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        applyAppTheme(*qApp);
    }

    void TearDown() override
    {
        // The view was built on the store handed to keep(), so it goes before the base class tears
        // down.
        m_app.reset();
        TwoSidedStoreTest::TearDown();
    }

    // The width picks the layout under test: 1280 gives the wide shell, 700 the narrow one.
    AppStore& startApp(int width)
    {
        BackendSettings settings{server().baseUrl(), server().apiKey()};
        // Each start gets a secure store of its own, so nothing kept there by another test can
        // sign a user in.
        AppStore& store = keep(runTask(buildAppStore(std::make_shared<MemorySecureStore>(), settings, dataFile())));
        m_app = std::make_unique<MainApp>(store);
        m_app->resize(width, 720);
        m_app->show();
        processPendingEvents();
        return store;
    }

    // Null while another screen is current, so tests wait for reachesShell() before using it.
    MainShell* shell() const { return qobject_cast<MainShell*>(m_app->currentWidget()); }
    QPushButton* button(const QString& name) const { return m_app->currentWidget()->findChild<QPushButton*>(name); }
    // A failed ASSERT in here leaves only this helper; the test that called it goes on.
    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = m_app->currentWidget()->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        // Key events exist for ASCII only; other letters arrive as typed text would.
        bool ascii = true;
        // One letter outside ASCII switches the whole text to insert(): "Kamil Wójcik" has ó (243)
        // and goes in at once, while "MNUKEY2345" is typed key by key.
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }
    bool reachesShell()
    {
        // Signing in involves requests to the backend, so the wait is long; false means that the
        // time ran out.
        return waitUntil([&] { return m_app->currentScreen() == RootScreen::MainShell; }, std::chrono::seconds(20));
    }

    QStringList sideBarLabels() const
    {
        QStringList labels;
        // Labels come from the shell's state, not from drawn widgets, so this works in the narrow
        // layout too.
        for (const MenuPage& page : shell()->state().pages())
            labels.append(page.label);
        return labels;
    }

    std::unique_ptr<MainApp> m_app;
};

TEST_F(TestBackendMainShell, OwnerSignsInAndSwitchesPagesOnAWideWindow)
{
    startApp(1280);
    button(QStringLiteral("login-role-owner"))->click();
    type("login-owner-email", m_email);
    type("login-owner-password", m_password);
    button(QStringLiteral("login-submit"))->click();
    ASSERT_TRUE(reachesShell());
    ASSERT_NE(shell(), nullptr);
    EXPECT_TRUE(shell()->isWide());
    EXPECT_EQ(sideBarLabels().size(), 16);
    EXPECT_EQ(shell()->currentPageId(), 0);
    button(QStringLiteral("menu-page-2"))->click();
    processPendingEvents();
    EXPECT_EQ(shell()->currentPageId(), 2);
}

TEST_F(TestBackendMainShell, WorkerSignsInAndSwitchesPagesOnANarrowWindow)
{
    // The invite has to exist before the worker enters its code. Both permissions are off, so the
    // menu checked below is that of a worker with neither.
    server().sql(QStringLiteral("insert into company_invites (code, company_id, can_manage_customers, "
                                "can_edit_orders) values ('MNUKEY2345', $1::uuid, false, false)"),
                 {utf8(m_companyId)});
    startApp(700);
    button(QStringLiteral("login-mode-link"))->click();
    type("login-staff-code", QStringLiteral("MNUKEY2345"));
    type("login-staff-name", QStringLiteral("Kamil Wójcik"));
    type("login-staff-pin", QStringLiteral("975310"));
    m_app->currentWidget()->findChild<QCheckBox*>(QStringLiteral("login-terms"))->click();
    m_app->currentWidget()->findChild<QCheckBox*>(QStringLiteral("login-privacy"))->click();
    button(QStringLiteral("login-submit"))->click();
    ASSERT_TRUE(reachesShell());
    EXPECT_FALSE(shell()->isWide());
    // Compares the order as well as the set of labels.
    EXPECT_EQ(sideBarLabels(),
              (QStringList{QStringLiteral("Start"), QStringLiteral("Moje zadania"), QStringLiteral("Zlecenia"),
                           QStringLiteral("Pomoc"), QStringLiteral("Konto")}));
    EXPECT_EQ(shell()->currentPageId(), 16) << "workers start on their tasks";
    // The number in the button's name follows the page id, not the place in the menu: "Zlecenia"
    // is third in the list above, yet its id is 1.
    button(QStringLiteral("bottom-nav-1"))->click();
    processPendingEvents();
    EXPECT_EQ(shell()->currentPageId(), 1);
    EXPECT_EQ(m_app->currentWidget()->findChild<QLabel*>(QStringLiteral("shell-app-bar-title"))->text(),
              QStringLiteral("Zlecenia"));
}

TEST_F(TestBackendMainShell, RetryRunsARefreshAndHidesWhileItRuns)
{
    AppStore& store = startApp(1280);
    // Signs in through the store, as the sign-in screen is not what this test checks; nullopt
    // means there was no error.
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    ASSERT_TRUE(reachesShell());
    // Set up after the sign-in, so that the sign-in's own requests do not use it up. It covers one
    // request, which leaves the retry free to succeed.
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("awaria odczytu"),
                      QStringLiteral("/rest/v1/company_members"));
    syncOnce(store);
    ASSERT_TRUE(store.syncStatus().has_value());
    processPendingEvents();
    auto* banner = shell()->findChild<SyncErrorBanner*>();
    // The same button is checked before and during the refresh, so the banner has to update its
    // widgets in place, not rebuild them.
    QPushButton* retry = button(QStringLiteral("sync-retry"));
    ASSERT_TRUE(banner->isVisible());
    ASSERT_TRUE(retry->isVisible());

    // Holds the answer back long enough to look at the screen during the refresh; without it the
    // refresh could be over before the checks.
    server().stallNext(1, 800, QStringLiteral("/rest/v1/company_members"));
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return store.refreshing(); }));
    processPendingEvents();
    EXPECT_FALSE(retry->isVisible()) << "no second refresh while one runs";
    EXPECT_TRUE(shell()->findChild<QWidget*>(QStringLiteral("shell-refresh-progress"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !store.refreshing(); }));
    // The store is done at this point, but the view may still have events waiting, so they run
    // before its widgets are checked.
    processPendingEvents();
    EXPECT_FALSE(store.syncStatus().has_value());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(TestBackendMainShell, RetryComesBackWhenTheRefreshFailsAgain)
{
    AppStore& store = startApp(1280);
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    ASSERT_TRUE(reachesShell());
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("awaria odczytu"),
                      QStringLiteral("/rest/v1/company_members"));
    syncOnce(store);
    processPendingEvents();
    QPushButton* retry = button(QStringLiteral("sync-retry"));
    ASSERT_TRUE(retry->isVisible());

    // The first failure was used up by syncOnce, so the retry needs one of its own.
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("awaria odczytu"),
                      QStringLiteral("/rest/v1/company_members"));
    retry->click();
    // Checked right after the click, with no events run between: the refresh has to begin within
    // the click. Otherwise the wait below could end at once, before there was any refresh to wait
    // for.
    EXPECT_TRUE(store.refreshing()) << "the button started a refresh";
    ASSERT_TRUE(waitUntil([&] { return !store.refreshing(); }));
    processPendingEvents();
    EXPECT_TRUE(store.syncStatus().has_value());
    EXPECT_TRUE(shell()->findChild<SyncErrorBanner*>()->isVisible());
    EXPECT_TRUE(retry->isVisible()) << "the failed refresh may be tried again";
    // The progress indicator has to go after a failed refresh too, not just after a successful
    // one.
    EXPECT_FALSE(shell()->findChild<QWidget*>(QStringLiteral("shell-refresh-progress"))->isVisible());
}

} // namespace
} // namespace tinctoria::test
