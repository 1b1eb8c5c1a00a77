// The sign-in screen without a server: modes, consents, the worker's input checks and typing during busy states.

#include "shell/ui/AppTheme.h"
#include "shell/ui/LoginScreen.h"

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

namespace tinctoria::test {
namespace {

// The screen is built over the fixture's store, and the helpers reach its widgets by object name,
// so the names in these tests are part of what the screen must keep.
class TestLoginScreen : public AppStoreFixture {
protected:
    void SetUp() override
    {
        // The base class prepares the store first. The theme is set before a test opens a screen,
        // so the screen is styled from the start.
        AppStoreFixture::SetUp();
        applyAppTheme(*qApp);
    }

    std::unique_ptr<LoginScreen> openScreen()
    {
        // The screen works on the fixture's store by reference. The test holds the screen in a
        // local pointer, so it is gone before the fixture is torn down.
        auto screen = std::make_unique<LoginScreen>(*m_store);
        screen->resize(1280, 720);
        screen->show();
        processPendingEvents();
        return screen;
    }

    template<typename T>
    static T* find(const QWidget& screen, const char* name)
    {
        // The search finds hidden widgets too, so visibility has to be checked separately. A
        // missing widget is reported with its name and null is returned, because an ASSERT cannot
        // be used in a function that returns a value.
        T* found = screen.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit* field(const QWidget& screen, const char* name) { return find<QLineEdit>(screen, name); }
    static QPushButton* button(const QWidget& screen, const char* name) { return find<QPushButton>(screen, name); }
    static QCheckBox* box(const QWidget& screen, const char* name) { return find<QCheckBox>(screen, name); }
    static QLabel* label(const QWidget& screen, const char* name) { return find<QLabel>(screen, name); }
};

TEST_F(TestLoginScreen, OpensInTheWorkerRoleWithoutARememberedAddress)
{
    auto screen = openScreen();
    EXPECT_EQ(screen->mode(), LoginScreen::Mode::WorkerSignIn);
    EXPECT_TRUE(field(*screen, "login-staff-code")->isVisible());
    // The owner's field exists in the worker role as well and is just hidden, which is why the
    // helper finds it here.
    EXPECT_FALSE(field(*screen, "login-owner-email")->isVisible());
    EXPECT_TRUE(box(*screen, "login-remember")->isChecked());
}

TEST_F(TestLoginScreen, OpensInTheOwnerRoleWithTheRememberedAddress)
{
    Json data = Json::object();
    data["savedLoginEmail"] = "wlasciciel@example.com";
    data["rememberLogin"] = false;
    // The data file is written and loaded before the screen is opened, since the screen picks its
    // first role from what the store holds then. A remembered address leads to the owner role, and
    // the tick of the box comes from its own saved value.
    writeData(data);
    runTask(m_store->loadLocalData());
    auto screen = openScreen();
    EXPECT_EQ(screen->mode(), LoginScreen::Mode::OwnerSignIn);
    EXPECT_EQ(field(*screen, "login-owner-email")->text(), QStringLiteral("wlasciciel@example.com"));
    EXPECT_FALSE(box(*screen, "login-remember")->isChecked());
}

TEST_F(TestLoginScreen, EachModeHasItsTexts)
{
    struct Row {
        LoginScreen::Mode mode;
        const char* title;
        const char* submit;
        const char* link;
    };
    // The order of the rows is the path through the screen, not just a list: each row is reached
    // from the one before by a single click, and the first is the mode the screen opens in.
    const Row rows[] = {
        {LoginScreen::Mode::WorkerSignIn, "Logowanie pracownika", "Zaloguj jako pracownik",
         "Pierwsze logowanie — aktywuj kod"},
        {LoginScreen::Mode::WorkerActivation, "Aktywuj kod pracownika", "Aktywuj i dołącz",
         "Kod został już aktywowany"},
        {LoginScreen::Mode::OwnerSignIn, "Logowanie właściciela", "Zaloguj", "Załóż konto właściciela"},
        {LoginScreen::Mode::OwnerSignUp, "Utwórz konto właściciela", "Utwórz konto właściciela",
         "Mam już konto właściciela"},
    };
    auto screen = openScreen();
    // Worker sign-in → activation → (owner) sign-in → sign-up: the role selector, then the mode link.
    for (const Row& row : rows) {
        if (row.mode == LoginScreen::Mode::OwnerSignIn)
            button(*screen, "login-role-owner")->click();
        else if (row.mode != LoginScreen::Mode::WorkerSignIn)
            button(*screen, "login-mode-link")->click();
        // Later rows start from this mode, so a wrong one ends the test instead of making the
        // following clicks fail for another reason.
        ASSERT_EQ(screen->mode(), row.mode);
        EXPECT_EQ(label(*screen, "login-title")->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(button(*screen, "login-submit")->text(), QString::fromUtf8(row.submit));
        EXPECT_EQ(button(*screen, "login-mode-link")->text(), QString::fromUtf8(row.link));
    }
}

TEST_F(TestLoginScreen, ConsentsGateTheButtonAndCarryOverBetweenModes)
{
    auto screen = openScreen();
    button(*screen, "login-mode-link")->click();
    ASSERT_EQ(screen->mode(), LoginScreen::Mode::WorkerActivation);
    // The pointer is used again after the role and mode have changed, so the screen has to keep
    // this one button and not build a new one for each mode.
    QPushButton* submit = button(*screen, "login-submit");
    EXPECT_FALSE(submit->isEnabled());
    box(*screen, "login-terms")->setChecked(true);
    EXPECT_FALSE(submit->isEnabled());
    box(*screen, "login-privacy")->setChecked(true);
    EXPECT_TRUE(submit->isEnabled());

    // A code is left in the worker's field before the trip to the owner role, to see at the end
    // that it is still there.
    field(*screen, "login-staff-code")->setText(QStringLiteral("ABCDEFGHJK"));
    button(*screen, "login-role-owner")->click();
    button(*screen, "login-mode-link")->click();
    ASSERT_EQ(screen->mode(), LoginScreen::Mode::OwnerSignUp);
    EXPECT_TRUE(submit->isEnabled()) << "the ticks carry over";
    EXPECT_TRUE(box(*screen, "login-news")->isVisible());
    // The worker role was left in activation but is entered again in sign-in, so the role does not
    // remember its last mode, while the typed code does survive.
    button(*screen, "login-role-worker")->click();
    EXPECT_EQ(screen->mode(), LoginScreen::Mode::WorkerSignIn) << "a change of role starts in sign-in";
    EXPECT_EQ(field(*screen, "login-staff-code")->text(), QStringLiteral("ABCDEFGHJK"));
}

TEST_F(TestLoginScreen, CodeFieldTakesTenLettersOrDigitsInCapitals)
{
    auto screen = openScreen();
    QLineEdit* code = field(*screen, "login-staff-code");
    code->setFocus();
    // The hyphen and the space are skipped without taking up a place, and small letters become
    // capitals: a, b, c, d, 2, x, 9, y, z, 7 make ten, so q, 3 and w are refused.
    QTest::keyClicks(code, QStringLiteral("ab-c d2x9yz7q3w"));
    EXPECT_EQ(code->text(), QStringLiteral("ABCD2X9YZ7"));
    QLineEdit* pin = field(*screen, "login-staff-pin");
    // The letter is dropped and the six places fill with 1 to 6, so the 7 no longer fits.
    QTest::keyClicks(pin, QStringLiteral("12a34567"));
    EXPECT_EQ(pin->text(), QStringLiteral("123456"));
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
}

TEST_F(TestLoginScreen, ShortPinIsRefusedInPolishBeforeAnyRequest)
{
    auto screen = openScreen();
    // The code is complete with its ten characters, so the five-digit PIN is what remains to be
    // refused.
    field(*screen, "login-staff-code")->setText(QStringLiteral("ABCDEFGHJK"));
    field(*screen, "login-staff-pin")->setText(QStringLiteral("12345"));
    button(*screen, "login-submit")->click();
    QLabel* error = label(*screen, "login-error");
    // The answer need not be there when click() returns, so the test waits for the error line to
    // appear before it reads the text.
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), QStringLiteral("PIN powinien mieć dokładnie 6 cyfr."));
}

// Suspends without blocking the event loop, so the screen goes on handling events meanwhile. The
// timer lives in the coroutine's frame until the wait is over.
QCoro::Task<void> waitFor(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

TEST_F(TestLoginScreen, TypingSurvivesTheNotificationsOfABusyAction)
{
    auto screen = openScreen();
    button(*screen, "login-role-owner")->click();
    QLineEdit* email = field(*screen, "login-owner-email");
    QLineEdit* password = field(*screen, "login-owner-password");
    QTest::keyClicks(email, QStringLiteral("owner@example.com"));

    // An action of the store runs: it notifies when it starts and when it ends.
    QCoro::Task<std::optional<QString>> action = m_store->runAction([]() { return waitFor(300); });
    // Lets the screen take in the notification of the start. The action lasts 300 ms, and the
    // checks of the busy state have to come within that time.
    processPendingEvents();
    QPushButton* submit = button(*screen, "login-submit");
    EXPECT_EQ(submit->text(), QStringLiteral("Proszę czekać…"));
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_FALSE(button(*screen, "login-role-worker")->isEnabled());
    // The user keeps typing while it runs.
    QTest::keyClicks(password, QStringLiteral("tajne-haslo"));
    // One more notification arrives in the middle of the action, after the password was typed. A
    // screen that refilled or rebuilt its fields on a notification would lose that text here.
    m_store->notify();
    // Waits for the action to end, which brings the closing notification. The task is moved
    // because it cannot be copied.
    runTask(std::move(action));
    processPendingEvents();

    // This compares pointers: the field found now must be the very widget the address was typed
    // into, so focus and cursor are not lost to a replacement.
    EXPECT_EQ(field(*screen, "login-owner-email"), email) << "the same field, not a new one";
    EXPECT_EQ(email->text(), QStringLiteral("owner@example.com"));
    EXPECT_EQ(password->text(), QStringLiteral("tajne-haslo"));
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_EQ(submit->text(), QStringLiteral("Zaloguj"));
}

TEST_F(TestLoginScreen, LegalDocumentOpensFromItsLink)
{
    auto screen = openScreen();
    // Leads from worker sign-in to activation, the mode in which the consents are asked for.
    button(*screen, "login-mode-link")->click();
    QLabel* link = label(*screen, "login-terms-link");
    // Sends the label's own signal, as a click on the link would, without having to hit the link's
    // place in the text.
    Q_EMIT link->linkActivated(QStringLiteral("open"));
    processPendingEvents();
    auto* dialog = screen->findChild<QDialog*>(QStringLiteral("legal-document"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Regulamin"));
    const QString text = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("REGULAMIN APLIKACJI TINCTORIA\nWersja 1.5-2026-11-15")));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("legal-document-version"))->text(),
              QStringLiteral("Wersja 1.5-2026-11-15"));
    dialog->findChild<QPushButton*>(QStringLiteral("legal-document-close"))->click();
    processPendingEvents();
    // The closed dialog must be deleted and not just hidden, otherwise each opening would leave
    // one more child on the screen.
    EXPECT_EQ(screen->findChild<QDialog*>(QStringLiteral("legal-document")), nullptr);
}

} // namespace
} // namespace tinctoria::test
