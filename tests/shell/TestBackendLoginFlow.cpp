// The way in through the screens, against the local backend: the root view routes as the store changes, and the
// screens drive the store's operations as a user would.

#include "root/ui/MainApp.h"
#include "shell/ui/AppTheme.h"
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

class TestBackendLoginFlow : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        applyAppTheme(*qApp);
    }

    void TearDown() override
    {
        m_app.reset();
        TwoSidedStoreTest::TearDown();
    }

    AppStore& startApp()
    {
        BackendSettings settings{server().baseUrl(), server().apiKey()};
        AppStore& store = keep(runTask(buildAppStore(m_secure, settings, dataFile())));
        m_app = std::make_unique<MainApp>(store);
        m_app->resize(1280, 720);
        m_app->show();
        processPendingEvents();
        return store;
    }

    bool reaches(RootScreen screen)
    {
        return waitUntil([&] { return m_app->currentScreen() == screen; }, std::chrono::seconds(20));
    }

    QWidget& screen() const { return *m_app->currentWidget(); }
    QLineEdit* field(const char* name) const { return screen().findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const { return screen().findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* box(const char* name) const { return screen().findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) const { return screen().findChild<QLabel*>(QString::fromLatin1(name)); }

    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = field(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        // Key events exist for ASCII only; other letters arrive as typed text would.
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    std::shared_ptr<MemorySecureStore> m_secure = std::make_shared<MemorySecureStore>();
    std::unique_ptr<MainApp> m_app;
};

TEST_F(TestBackendLoginFlow, NewOwnerSignsUpCreatesTheWorkshopAndLandsInTheShell)
{
    AppStore& store = startApp();
    ASSERT_TRUE(reaches(RootScreen::Login));
    button("login-role-owner")->click();
    button("login-mode-link")->click();
    type("login-owner-email", QStringLiteral("nowa-") + newId().left(8) + QStringLiteral("@example.com"));
    type("login-owner-password", m_password);
    box("login-terms")->click();
    box("login-privacy")->click();
    button("login-submit")->click();
    ASSERT_TRUE(reaches(RootScreen::CompanySetup)) << label("login-error")->text().toStdString();

    // The sign-up may still be finishing (consents, first refresh) while the set-up screen already shows.
    ASSERT_TRUE(waitUntil([&] { return !store.actionBusy(); }));
    QPushButton* start = button("company-setup-submit");
    EXPECT_FALSE(start->isEnabled());
    type("company-setup-name", QStringLiteral(" L "));
    EXPECT_FALSE(start->isEnabled()) << "one letter is not a name";
    type("company-setup-name", QStringLiteral("  Lakiernia Orzeł  "));
    EXPECT_TRUE(start->isEnabled());
    start->click();
    ASSERT_TRUE(reaches(RootScreen::MainShell));
    EXPECT_EQ(store.data().companyName, QStringLiteral("Lakiernia Orzeł"));
}

TEST_F(TestBackendLoginFlow, RememberedOwnerComesBackToTheShellAndSignsOut)
{
    AppStore& store = startApp();
    button("login-role-owner")->click();
    type("login-owner-email", m_email);
    type("login-owner-password", m_password);
    button("login-submit")->click();
    ASSERT_TRUE(reaches(RootScreen::MainShell));
    m_app.reset();
    store.dispose();

    // A restart over the same data file and secure storage goes straight to the shell.
    startApp();
    ASSERT_EQ(m_app->currentScreen(), RootScreen::MainShell);
    button("menu-sign-out")->click();
    ASSERT_TRUE(reaches(RootScreen::Login));
    // The owner's address is offered again.
    EXPECT_EQ(field("login-owner-email")->text(), m_email);
    EXPECT_FALSE(field("login-owner-email")->text().isEmpty());
}

TEST_F(TestBackendLoginFlow, WorkerActivatesThenSignsInWithCodeAndPin)
{
    server().sql(QStringLiteral("insert into company_invites (code, company_id) values ('FLWKEY2345', $1::uuid)"),
                 {utf8(m_companyId)});
    AppStore& store = startApp();
    ASSERT_TRUE(reaches(RootScreen::Login));
    button("login-mode-link")->click();
    type("login-staff-code", QStringLiteral("flwkey2345"));
    type("login-staff-name", QStringLiteral("Piotr Malarz"));
    type("login-staff-pin", QStringLiteral("246810"));
    box("login-terms")->click();
    box("login-privacy")->click();
    button("login-submit")->click();
    ASSERT_TRUE(reaches(RootScreen::MainShell));

    runTask(store.signOut());
    ASSERT_TRUE(reaches(RootScreen::Login));
    // The activation may still be finishing (its first refresh) after the shell showed; the sign-in button waits
    // for it and ignores a press until the screen has drawn it enabled again.
    ASSERT_TRUE(waitUntil([&] { return !store.actionBusy() && button("login-submit")->isEnabled(); }));
    // The next sign-in opens for the worker, remembering being on and no address.
    EXPECT_FALSE(field("login-staff-code")->isHidden());
    EXPECT_TRUE(box("login-remember")->isChecked());

    type("login-staff-code", QStringLiteral("FLWKEY2345"));
    type("login-staff-pin", QStringLiteral("12345"));
    button("login-submit")->click();
    ASSERT_TRUE(waitUntil([&] { return label("login-error")->isVisible(); }));
    EXPECT_EQ(label("login-error")->text(), QStringLiteral("PIN powinien mieć dokładnie 6 cyfr."));

    type("login-staff-pin", QStringLiteral("246810"));
    button("login-submit")->click();
    ASSERT_TRUE(reaches(RootScreen::MainShell));
}

TEST_F(TestBackendLoginFlow, WorkerWithoutWorkshopSeesTheDetachedScreen)
{
    server().sql(QStringLiteral("insert into company_invites (code, company_id) values ('GNEKEY2345', $1::uuid)"),
                 {utf8(m_companyId)});
    AppStore& store = startApp();
    ASSERT_EQ(runTask(store.activateStaffCode(QStringLiteral("GNEKEY2345"), QStringLiteral("Ewa Zielińska"),
                                              QStringLiteral("135790"), true, true)),
              std::nullopt);
    ASSERT_TRUE(reaches(RootScreen::MainShell));
    // The owner removes the worker; the next refresh finds no company.
    server().sql(QStringLiteral("delete from company_members where company_id = $1::uuid and role <> 'owner'"),
                 {utf8(m_companyId)});
    syncOnce(store);
    ASSERT_TRUE(reaches(RootScreen::StaffDetached));
    EXPECT_EQ(label("staff-detached-title")->text(), QStringLiteral("Brak dostępu do lakierni"));
    button("staff-detached-sign-out")->click();
    ASSERT_TRUE(reaches(RootScreen::Login));
}

TEST_F(TestBackendLoginFlow, SignInScreenStaysWhileTheStoreNotifies)
{
    AppStore& store = startApp();
    ASSERT_TRUE(reaches(RootScreen::Login));
    QWidget* login = m_app->currentWidget();
    button("login-role-owner")->click();
    type("login-owner-email", m_email);
    // A slow sign-in: the store is busy and notifies, the user goes on typing.
    server().stallNext(1, 700, QStringLiteral("/auth/v1/token"));
    type("login-owner-password", QStringLiteral("zle-haslo"));
    button("login-submit")->click();
    ASSERT_TRUE(waitUntil([&] { return store.actionBusy(); }));
    QTest::keyClicks(field("login-owner-email"), QStringLiteral(".pl"));
    ASSERT_TRUE(waitUntil([&] { return !store.actionBusy(); }));
    processPendingEvents();
    EXPECT_EQ(m_app->currentWidget(), login);
    EXPECT_EQ(field("login-owner-email")->text(), m_email + QStringLiteral(".pl"));
    EXPECT_EQ(field("login-owner-password")->text(), QStringLiteral("zle-haslo"));
    EXPECT_TRUE(label("login-error")->isVisible());
}

} // namespace
} // namespace tinctoria::test
