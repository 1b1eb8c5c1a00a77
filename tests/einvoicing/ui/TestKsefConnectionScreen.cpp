// The connection screen offscreen: what the owner sees before and after connecting, the masked token field emptied
// once an action starts, and the buttons' rules.

#include "../KsefScriptedServer.h"

#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/Json.h"
#include "einvoicing/KsefConnectionState.h"
#include "einvoicing/ui/KsefConnectionScreen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tinctoria {
namespace test_ksef_connection_screen {

using test::control;
using test::ScriptedReply;
using test::waitUntil;

// The status before a token is stored: revision 0 and neither checkedAt nor permissions, so there
// is no last login for the screen to show.
const QByteArray notConnected = R"({"environment":"PROD","sendingEnabled":false,"configured":false,)"
                                R"("companyNip":"5260250995","revision":0,"identityMatches":true})";
// The status with a stored token, used both as a first load and as the answer to saving. Its two
// permissions are the source of the words "odczyt faktur, wystawianie faktur" on the screen.
const QByteArray connected = R"({"environment":"PROD","sendingEnabled":false,"configured":true,)"
                             R"("companyNip":"5260250995","revision":1,"checkedAt":"2026-12-18T09:05:00Z",)"
                             R"("permissions":["InvoiceRead","InvoiceWrite"],"identityMatches":true})";

class TestKsefConnectionScreen : public ::testing::Test {
protected:
    // The reply to the first load must be queued before this is called, because it returns only
    // once the screen is no longer busy.
    KsefConnectionScreen* open()
    {
        m_window.resize(1000, 800);
        // A widget counts as visible only when its ancestors are shown too, so without this the
        // checks made through shown() would be false for every control.
        m_window.show();
        // The window is the parent and deletes the screen, so a test must not delete the pointer
        // it gets.
        auto* screen =
            new KsefConnectionScreen(*m_ksef.backend, QStringLiteral("c1"), QStringLiteral("Lakiernia Testowa"),
                                     m_ksef.connectAddress(), &m_window, m_ksef.sessions());
        screen->show();
        waitUntil([screen] { return !screen->state().busy(); });
        return screen;
    }

    static QString label(QWidget* screen, const char* name) { return control<QLabel>(screen, name)->text(); }
    // This is false when the control or a parent of it is hidden, so it tells what the owner could
    // see, not just the control's own flag.
    static bool shown(QWidget* screen, const char* name) { return control(screen, name)->isVisible(); }
    static bool enabled(QWidget* screen, const char* name) { return control(screen, name)->isEnabled(); }

    // Declared before the window because members are destroyed in reverse order: the window takes
    // the screen down first, while the backend the screen was given still exists.
    test::KsefScriptedServer m_ksef;
    QWidget m_window;
};

TEST_F(TestKsefConnectionScreen, BeforeConnectingTheTokenIsPastedConfirmedAndSent)
{
    m_ksef.server.enqueue(ScriptedReply{200, notConnected});
    KsefConnectionScreen* screen = open();
    EXPECT_EQ(label(screen, "ksef-connection-company"), QStringLiteral("Lakiernia Testowa"));
    EXPECT_EQ(label(screen, "ksef-connection-nip"), QStringLiteral("NIP firmy  5260250995"));
    EXPECT_EQ(label(screen, "ksef-connection-heading"), QStringLiteral("Połącz firmę z KSeF"));
    EXPECT_EQ(label(screen, "ksef-connection-token-label"), QStringLiteral("Token produkcyjny KSeF"));
    EXPECT_FALSE(shown(screen, "ksef-connection-check"));
    EXPECT_FALSE(shown(screen, "ksef-connection-last-login"));
    auto* token = control<QLineEdit>(screen, "ksef-connection-token");
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(token->isEnabled());
    auto* connect = control<QPushButton>(screen, "ksef-connection-connect");
    EXPECT_EQ(connect->text(), QStringLiteral("Sprawdź i zapisz token"));
    EXPECT_FALSE(connect->isEnabled()) << "not before the confirmation";

    // The spaces around the token test the trimming: the request must carry it without them, but
    // with the inner | signs untouched.
    test::typeInto(token, QStringLiteral("  tajny-token|nip-5260250995|abc  "));
    control<QCheckBox>(screen, "ksef-connection-confirm")->click();
    EXPECT_TRUE(connect->isEnabled());
    // Queued before the click, so the answer is ready when the request arrives. The texts checked
    // after the wait follow from this reply.
    m_ksef.server.enqueue(ScriptedReply{200, connected});
    connect->click();
    // Checked before waiting, while the answer has yet to be handled. After the wait, a field
    // emptied only at the end would pass as well.
    EXPECT_TRUE(token->text().isEmpty()) << "emptied as soon as the check starts";
    waitUntil([screen] { return !screen->state().busy(); });
    // back() is the latest request, the one that saves the token; the first load came before it.
    const Json sent = json::parse(m_ksef.server.received().back().body);
    EXPECT_EQ(sent.at("token"), "tajny-token|nip-5260250995|abc");
    EXPECT_EQ(sent.at("confirmed"), true);
    EXPECT_EQ(label(screen, "ksef-connection-message"),
              QStringLiteral("Połączenie potwierdzone. Token zapisano bezpiecznie na serwerze."));
    EXPECT_EQ(label(screen, "ksef-connection-heading"), QStringLiteral("Token zapisany"));
    EXPECT_EQ(connect->text(), QStringLiteral("Sprawdź i wymień token"));
    EXPECT_EQ(label(screen, "ksef-connection-token-label"), QStringLiteral("Nowy token produkcyjny — wymiana"));
    EXPECT_TRUE(shown(screen, "ksef-connection-check"));
    // Only the start is compared; the formatted time after it is left open.
    EXPECT_TRUE(
        label(screen, "ksef-connection-last-login").startsWith(QStringLiteral("Ostatnie poprawne logowanie  ")));
    EXPECT_EQ(label(screen, "ksef-connection-permissions"),
              QStringLiteral("Uprawnienia zgłoszone przez KSeF  odczyt faktur, wystawianie faktur"));
    // The tick does not carry over, so exchanging the token later needs a fresh confirmation.
    EXPECT_FALSE(control<QCheckBox>(screen, "ksef-connection-confirm")->isChecked());
}

TEST_F(TestKsefConnectionScreen, RefreshingEmptiesTheFieldAndARefusalIsShownInItsWords)
{
    m_ksef.server.enqueue(ScriptedReply{200, connected});
    KsefConnectionScreen* screen = open();
    auto* token = control<QLineEdit>(screen, "ksef-connection-token");
    test::typeInto(token, QStringLiteral("token"));
    // The refusal answers the refresh, not the first load, so the screen already holds good
    // settings when it fails. The code in the body has to come out as a sentence for the owner,
    // not as the raw code.
    m_ksef.server.enqueue(ScriptedReply{429, R"({"code":"ksef_http_429"})"});
    test::press(screen, "ksef-connection-refresh");
    waitUntil([screen] { return !screen->state().busy(); });
    // The typed token goes even though this action does not send it and ends in an error.
    EXPECT_TRUE(token->text().isEmpty());
    EXPECT_EQ(label(screen, "ksef-connection-error"),
              QStringLiteral("Odczekaj co najmniej minutę przed kolejną próbą. KSeF może wymagać dłuższej przerwy."));
    EXPECT_TRUE(shown(screen, "ksef-connection-error"));
    EXPECT_EQ(label(screen, "ksef-connection-heading"), QStringLiteral("Token zapisany")) << "the settings stay";
}

TEST_F(TestKsefConnectionScreen, AConnectionOfAnotherNipIsWarnedAboutAndLocksTheToken)
{
    // One field of the normal connected status is flipped, so whatever differs from the connected
    // screen comes from identityMatches alone.
    Json mismatched = json::parse(connected);
    mismatched["identityMatches"] = false;
    m_ksef.server.enqueue(ScriptedReply{200, json::dump(mismatched)});
    KsefConnectionScreen* screen = open();
    EXPECT_TRUE(shown(screen, "ksef-connection-mismatch"));
    EXPECT_FALSE(enabled(screen, "ksef-connection-token"));
    EXPECT_FALSE(enabled(screen, "ksef-connection-confirm"));
    EXPECT_FALSE(enabled(screen, "ksef-connection-check"));
    // Refreshing stays possible while the token, its confirmation and the check are locked, so the
    // status can be read again once the NIP has been put right.
    EXPECT_TRUE(enabled(screen, "ksef-connection-refresh"));
}

TEST_F(TestKsefConnectionScreen, ACompanyWithoutANipIsAskedToFillItIn)
{
    // The NIP is empty and identityMatches is left out altogether, so this covers both an unfilled
    // company and the default for a missing field.
    m_ksef.server.enqueue(ScriptedReply{200, R"({"environment":"PROD","sendingEnabled":false,"configured":false,)"
                                             R"("companyNip":"","revision":0})"});
    KsefConnectionScreen* screen = open();
    EXPECT_EQ(label(screen, "ksef-connection-nip"), QStringLiteral("Uzupełnij NIP w ustawieniach lakierni."));
    // The token is locked here because of the empty NIP, without the mismatch warning: the two
    // causes lock the same field but are explained differently.
    EXPECT_FALSE(enabled(screen, "ksef-connection-token"));
    EXPECT_FALSE(shown(screen, "ksef-connection-mismatch")) << "identityMatches missing is no mismatch";
}

} // namespace test_ksef_connection_screen
} // namespace tinctoria
