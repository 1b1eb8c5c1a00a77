// The send panel offscreen: the state shown, the preview card and its confirmation, the send, the lock after a lost
// answer and the file buttons.

#include "../KsefScriptedServer.h"

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "einvoicing/ui/KsefSendPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {
namespace test_ksef_send_panel {

using test::control;
using test::ScriptedReply;
using test::waitUntil;

class TestKsefSendPanel : public ::testing::Test {
protected:
    // Queues the given status itself as the answer to the first load, so a test queues only the
    // replies to its later actions.
    KsefSendPanel* open(const QByteArray& status, const Invoice& document)
    {
        m_window.resize(1000, 800);
        m_window.show();
        m_ksef.server.enqueue(ScriptedReply{200, status});
        KsefSendPanelServices services;
        services.sessions = m_ksef.sessions();
        // Takes the place of choosing a file: it keeps the name and bytes for the test and returns
        // a path without writing anything. The arguments are taken by value because a coroutine
        // keeps its own copies of those, while a reference could outlive what it refers to. The
        // captured this belongs to the lambda object, which therefore has to live as long as a
        // running save.
        services.saveBytesAs = [this](QStringList, QByteArray bytes,
                                      QString name) -> QCoro::Task<std::optional<QString>> {
            m_savedName = name;
            m_savedBytes = bytes;
            co_return QStringLiteral("/tmp/") + name;
        };
        auto* panel = new KsefSendPanel(*m_ksef.backend, QStringLiteral("c1"), m_ksef.productionAddress(), document,
                                        std::move(services), &m_window);
        panel->show();
        waitUntil([panel] { return !panel->state().busy(); });
        return panel;
    }

    // The id 7f3a is fixed because the suggested XML file name is built from it. State and number
    // are set on top of the sample, so the document counts as issued whatever the sample holds.
    static Invoice issued(const QString& kind = QStringLiteral("invoice"))
    {
        Invoice document = test::sampleInvoice(QStringLiteral("7f3a"), kind, QStringLiteral("c1"));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/0001/2026");
        return document;
    }

    // The reply must already be queued. Waiting until the panel is idle lets a test check the
    // settled state on the next line.
    void clickAndWait(KsefSendPanel* panel, const char* name)
    {
        test::press(panel, name);
        waitUntil([panel] { return !panel->state().busy(); });
    }

    static QString label(QWidget* panel, const char* name) { return control<QLabel>(panel, name)->text(); }
    static bool shown(QWidget* panel, const char* name) { return control(panel, name)->isVisible(); }

    // Ahead of the window so that it is destroyed after the panels, which were given its backend.
    test::KsefScriptedServer m_ksef;
    QWidget m_window;
    // Stays empty until a save gets as far as handing over a file, which is how a refused download
    // is told from a finished one.
    QString m_savedName;
    QByteArray m_savedBytes;
};

TEST_F(TestKsefSendPanel, AnIssuedInvoiceIsPreviewedConfirmedAndSent)
{
    // An issued invoice with the status not_sent is the combination that offers the preview. The
    // two save buttons stay hidden, as there is no accepted document yet.
    KsefSendPanel* panel = open(R"({"state":"not_sent","environment":"PROD"})", issued());
    EXPECT_EQ(label(panel, "ksef-send-number"), QStringLiteral("FV/0001/2026"));
    EXPECT_EQ(label(panel, "ksef-send-buyer"), QStringLiteral("Klient Sp. z o.o."));
    EXPECT_EQ(label(panel, "ksef-send-state"), QStringLiteral("Stan dokumentu  Niewysłana"));
    EXPECT_TRUE(shown(panel, "ksef-send-preview"));
    EXPECT_FALSE(shown(panel, "ksef-send-save-upo"));
    EXPECT_FALSE(shown(panel, "ksef-send-save-xml"));
    EXPECT_FALSE(shown(panel, "ksef-send-preview-card"));

    // The amount comes in cents: 12300 is shown as 123.00, followed by the currency of the same
    // reply.
    m_ksef.server.enqueue(ScriptedReply{200, R"({"revision":3,"number":"FV/0001/2026","nip":"5260250995",)"
                                             R"("grossCents":12300,"currency":"PLN","environment":"PROD"})"});
    clickAndWait(panel, "ksef-send-preview");
    EXPECT_TRUE(shown(panel, "ksef-send-preview-card"));
    EXPECT_EQ(label(panel, "ksef-send-preview-number"), QStringLiteral("Numer  FV/0001/2026"));
    EXPECT_EQ(label(panel, "ksef-send-preview-nip"), QStringLiteral("NIP sprzedawcy  5260250995"));
    EXPECT_EQ(label(panel, "ksef-send-preview-gross"), QStringLiteral("Brutto  123.00 PLN"));
    auto* send = control<QPushButton>(panel, "ksef-send-send");
    EXPECT_FALSE(send->isEnabled());
    // The tick is the last condition for sending: the button is checked as disabled just before it
    // and enabled just after.
    control<QCheckBox>(panel, "ksef-send-confirm")->click();
    EXPECT_TRUE(send->isEnabled());

    // submitted means that the request is stored, not that KSeF took the invoice, so the message
    // asks for a refresh. The card and the preview button both go, and a second preview cannot be
    // started from here.
    m_ksef.server.enqueue(ScriptedReply{200, R"({"state":"submitted","environment":"PROD"})"});
    clickAndWait(panel, "ksef-send-send");
    EXPECT_EQ(label(panel, "ksef-send-message"),
              QStringLiteral("Żądanie zapisane. Odśwież status, aby sprawdzić wynik KSeF."));
    EXPECT_EQ(label(panel, "ksef-send-state"), QStringLiteral("Stan dokumentu  Oczekiwanie na wynik"));
    EXPECT_FALSE(shown(panel, "ksef-send-preview-card"));
    EXPECT_FALSE(shown(panel, "ksef-send-preview"));

    // The KSeF number first arrives with this status, and the buttons for the UPO and the XML
    // appear with it.
    m_ksef.server.enqueue(ScriptedReply{200,
                                        R"({"state":"accepted","ksefNumber":"5260250995-20261219-0A1B2C3D4E5F-7A",)"
                                        R"("environment":"PROD"})"});
    clickAndWait(panel, "ksef-send-refresh");
    EXPECT_EQ(label(panel, "ksef-send-state"), QStringLiteral("Stan dokumentu  Przyjęta"));
    EXPECT_EQ(label(panel, "ksef-send-ksef-number"), QStringLiteral("Numer KSeF  5260250995-20261219-0A1B2C3D4E5F-7A"));
    EXPECT_TRUE(shown(panel, "ksef-send-save-upo"));
    EXPECT_TRUE(shown(panel, "ksef-send-save-xml"));
}

TEST_F(TestKsefSendPanel, ALostAnswerToTheSendShowsTheLockUntilARefresh)
{
    KsefSendPanel* panel = open(R"({"state":"not_sent","environment":"PROD"})", issued());
    // The preview leaves out the number and the NIP; what came is still enough to confirm and
    // send.
    m_ksef.server.enqueue(
        ScriptedReply{200, R"({"revision":3,"grossCents":100,"currency":"EUR","environment":"PROD"})"});
    clickAndWait(panel, "ksef-send-preview");
    control<QCheckBox>(panel, "ksef-send-confirm")->click();
    // The final true makes this the lost answer: the request goes out, but the panel learns
    // nothing of its result.
    m_ksef.server.enqueue(ScriptedReply{200, {}, "application/json", true});
    clickAndWait(panel, "ksef-send-send");
    // Without an answer the invoice may or may not have been taken, and sending again could submit
    // it twice. The panel therefore treats it as possibly sent and hides the way to another send.
    EXPECT_TRUE(shown(panel, "ksef-send-lock"));
    EXPECT_EQ(label(panel, "ksef-send-lock"),
              QStringLiteral("Wynik wymaga odświeżenia. Wysyłka jest zabezpieczona przed powtórzeniem."));
    EXPECT_FALSE(shown(panel, "ksef-send-preview-card"));
    EXPECT_FALSE(shown(panel, "ksef-send-preview"));
    // The lock goes once a status has been read from the server, even though submitted is not a
    // final result.
    m_ksef.server.enqueue(ScriptedReply{200, R"({"state":"submitted","environment":"PROD"})"});
    clickAndWait(panel, "ksef-send-refresh");
    EXPECT_FALSE(shown(panel, "ksef-send-lock"));
}

TEST_F(TestKsefSendPanel, DraftsAndProformasNeverOfferAPreview)
{
    // Each document misses one condition: the first has the right kind but is a draft, the second
    // is issued but is a proforma. The status is the same not_sent that offers a preview for an
    // issued invoice.
    Invoice draft = issued();
    draft.state = QStringLiteral("draft");
    for (const Invoice& document : {draft, issued(QStringLiteral("proforma"))}) {
        KsefSendPanel* panel = open(R"({"state":"not_sent","environment":"PROD"})", document);
        EXPECT_FALSE(shown(panel, "ksef-send-preview")) << document.kind.toStdString();
        EXPECT_TRUE(shown(panel, "ksef-send-refresh"));
        // The panels share one window and one queue of replies, so each is finished before the
        // next is opened.
        panel->finish();
    }
}

TEST_F(TestKsefSendPanel, AnXmlAnswerThatIsNoXmlIsRefused)
{
    KsefSendPanel* panel = open(R"({"state":"accepted","environment":"PROD"})", issued());
    // The answer has status 200, so the refusal rests on what was received and not on a failed
    // request.
    m_ksef.server.enqueue(ScriptedReply{200, "{}"});
    clickAndWait(panel, "ksef-send-save-xml");
    EXPECT_EQ(label(panel, "ksef-send-error"), QStringLiteral("Nie otrzymano pliku XML."));
    // The refusal comes before the save is offered, so the owner is never asked where to put a
    // file that is not XML.
    EXPECT_TRUE(m_savedName.isEmpty());
    m_ksef.server.enqueue(ScriptedReply{200, "<Faktura/>", "application/xml"});
    clickAndWait(panel, "ksef-send-save-xml");
    // The name is built from the document's id, 7f3a, and not from its number FV/0001/2026, whose
    // slashes would read as folders in a path.
    EXPECT_EQ(m_savedName, QStringLiteral("FA3-7f3a.xml"));
    EXPECT_EQ(label(panel, "ksef-send-message"), QStringLiteral("Zapisano plik w wybranym miejscu."));
}

} // namespace test_ksef_send_panel
} // namespace tinctoria
