// The send panel's state against a scripted server: the requests it makes, how it reads the answers, the lock
// against a second send and the saving of the receipt and the filed XML.

#include "KsefScriptedServer.h"

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "einvoicing/KsefSendPanelState.h"

namespace tinctoria {
namespace test_ksef_send_panel_state {

using test::runTask;
using test::ScriptedReply;

// Status answers and receipts share this number, so a receipt built from it matches a document
// whose status carries it.
const QString number = QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7A");

// Builds a receipt whose only varying part is the KSeF number, which is what the panel compares
// with the number from the status. The text goes out as UTF-8 because it holds Polish letters.
QByteArray upoOf(const QString& ksefNumber)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">"
                          "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego><Dokument>"
                          "<NumerKSeFDokumentu>%1</NumerKSeFDokumentu><NumerFaktury>FV/1/2026</NumerFaktury>"
                          "<DataNadaniaNumeruKSeF>2026-12-19T10:00:00Z</DataNadaniaNumeruKSeF></Dokument>"
                          "</Potwierdzenie>")
        .arg(ksefNumber)
        .toUtf8();
}

// What one call of the save service was given, kept so a test can check the bytes and the proposed
// name without a file dialog.
struct SavedFile {
    QStringList extensions;
    QByteArray bytes;
    QString name;
};

class TestKsefSendPanelState : public ::testing::Test {
protected:
    // The default document is an issued invoice, as drafts and proformas are offered no preview or
    // send.
    TestKsefSendPanelState() { m_document = issued(QStringLiteral("invoice")); }

    // The id 7f3a and the company c1 return in the request targets, and the id also in the names
    // of saved files. Only the kind differs between callers.
    static Invoice issued(const QString& kind)
    {
        Invoice document = test::sampleInvoice(QStringLiteral("7f3a"), kind, QStringLiteral("c1"));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/0001/2026");
        return document;
    }

    // The save service captures the fixture, so a panel must not outlive it; the tests keep their
    // panels in local variables, which go first. An empty address stands for the scripted server's
    // production address.
    std::unique_ptr<KsefSendPanelState> panel(const Invoice& document, QString address = {})
    {
        KsefSendPanelServices services;
        services.sessions = m_ksef.sessions();
        // A coroutine taking its arguments by value, so they live in its own frame and stay valid
        // if it is suspended. A reference could dangle by then.
        services.saveBytesAs = [this](QStringList extensions, QByteArray bytes,
                                      QString name) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the choice is looked at, so a cancelled save is counted in m_saved
            // as well. The empty result is how a user closing the dialog without choosing a place
            // is reported.
            m_saved.append(SavedFile{extensions, bytes, name});
            co_return m_saveChosen ? std::optional<QString>(QStringLiteral("/tmp/") + name) : std::nullopt;
        };
        return std::make_unique<KsefSendPanelState>(*m_ksef.backend, QStringLiteral("c1"),
                                                    address.isEmpty() ? m_ksef.productionAddress() : address, document,
                                                    std::move(services));
    }

    void answer(int status, const QByteArray& body) { m_ksef.server.enqueue(ScriptedReply{status, body}); }

    const test::ReceivedRequest& lastRequest() const { return m_ksef.server.received().back(); }

    // A panel that has read "not_sent" and a preview of revision 4.
    std::unique_ptr<KsefSendPanelState> previewed()
    {
        // The status is read first and the preview second. Tests that go on to send rely on
        // revision 4 from this preview and on the confirmation still being unticked.
        auto state = panel(m_document);
        answer(200, R"({"state":"not_sent","environment":"PROD"})");
        runTask(state->refresh());
        answer(200, R"({"revision":4,"number":"FV/0001/2026","nip":"5260250995","grossCents":12300,)"
                    R"("currency":"PLN","environment":"PROD"})");
        runTask(state->requestPreview());
        return state;
    }

    test::KsefScriptedServer m_ksef;
    Invoice m_document;
    QList<SavedFile> m_saved;
    // Set to false to play a user who cancels the file dialog.
    bool m_saveChosen = true;
};

TEST_F(TestKsefSendPanelState, RefreshGetsTheDocumentWithTheBearerAndJsonTypeAlone)
{
    auto state = panel(m_document);
    answer(200, R"({"state":"accepted","ksefNumber":")" + number.toUtf8() + R"(","environment":"PROD"})");
    runTask(state->refresh());
    const test::ReceivedRequest& request = lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/functions/v1/ksef-production/companies/c1/invoices/7f3a");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer access-token-1");
    // The content type is sent even on this GET, whose body is empty.
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_FALSE(request.headers.contains("apikey"));
    EXPECT_FALSE(request.headers.contains("x-request-id"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(state->stateLabel(), QStringLiteral("Przyjęta"));
    EXPECT_EQ(state->ksefNumber(), number);
    EXPECT_FALSE(state->errorText().has_value());
    EXPECT_FALSE(state->busy());
}

// Holds a whole reply instead of a status and body, because some rows need a redirect made by the
// scripted server.
struct RefusedAnswer {
    const char* name;
    ScriptedReply reply;
    const char* error;
};

TEST_F(TestKsefSendPanelState, AnswersOtherThanAProductionObjectLeaveTheStatusAndShowTheirText)
{
    // A detail is shown only when it is text, so the number 12 falls back to the general text. Any
    // status but 200 counts as a refusal, even 201 with a valid body. A 200 must also name PROD,
    // and one that is no readable object gets the text about the connection. The byte 0xff cannot
    // occur in UTF-8, which makes the last row unreadable although its shape is right.
    const RefusedAnswer cases[] = {
        {"redirectWithDetail", test::KsefScriptedServer::redirect(R"({"detail":"Przeniesiono usługę."})"),
         "Przeniesiono usługę."},
        {"redirectWithoutDetail", test::KsefScriptedServer::redirect("<html>moved</html>"),
         "Nie potwierdzono operacji. Odśwież status."},
        {"createdIsNoSuccess", ScriptedReply{201, R"({"state":"accepted","environment":"PROD"})"},
         "Nie potwierdzono operacji. Odśwież status."},
        {"detailNotText", ScriptedReply{404, R"({"detail":12})"}, "Nie potwierdzono operacji. Odśwież status."},
        {"refusalWithDetail", ScriptedReply{404, R"({"detail":"Nie znaleziono dokumentu."})"},
         "Nie znaleziono dokumentu."},
        {"testEnvironment", ScriptedReply{200, R"({"state":"accepted","environment":"TEST"})"},
         "Nieprawidłowe środowisko odpowiedzi."},
        {"noEnvironment", ScriptedReply{200, R"({"state":"accepted"})"}, "Nieprawidłowe środowisko odpowiedzi."},
        {"notAnObject", ScriptedReply{200, R"(["PROD"])"},
         "Nie potwierdzono operacji. Sprawdź połączenie i odśwież status."},
        {"notUtf8", ScriptedReply{200, "{\"state\":\"\xff\",\"environment\":\"PROD\"}"},
         "Nie potwierdzono operacji. Sprawdź połączenie i odśwież status."},
    };
    for (const RefusedAnswer& refused : cases) {
        auto state = panel(m_document);
        // The panel starts from "processing" while the refused bodies say "accepted", so a status
        // taken over from a refused answer would be noticed.
        answer(200, R"({"state":"processing","environment":"PROD"})");
        runTask(state->refresh());
        const qsizetype before = m_ksef.server.received().size();
        m_ksef.server.enqueue(refused.reply);
        runTask(state->refresh());
        EXPECT_EQ(m_ksef.server.received().size(), before + 1) << refused.name << ": a redirect is not followed";
        EXPECT_EQ(state->errorText(), QString::fromUtf8(refused.error)) << refused.name;
        EXPECT_EQ(state->state(), QStringLiteral("processing")) << refused.name;
    }
}

TEST_F(TestKsefSendPanelState, AnAnswerForAnotherUserIsDroppedAndNoSessionSendsNothing)
{
    auto state = panel(m_document);
    m_ksef.server.responder = [this](const test::ReceivedRequest&) {
        // Someone else signed in while the answer was on its way.
        m_ksef.session = KsefSession{QStringLiteral("user-2"), QStringLiteral("access-token-2")};
        return ScriptedReply{200, R"({"state":"accepted","environment":"PROD"})"};
    };
    runTask(state->refresh());
    EXPECT_EQ(state->errorText(), QStringLiteral("Sesja zmieniła się."));
    // A panel that has taken no answer yet is in the state "unknown", so this shows that the
    // "accepted" above was dropped.
    EXPECT_EQ(state->state(), QStringLiteral("unknown"));

    m_ksef.session.reset();
    // The first refresh did reach the server, so the test compares counts instead of expecting an
    // empty list.
    const qsizetype sent = m_ksef.server.received().size();
    runTask(state->refresh());
    EXPECT_EQ(state->errorText(), QStringLiteral("Zaloguj się ponownie."));
    EXPECT_EQ(m_ksef.server.received().size(), sent);
}

TEST_F(TestKsefSendPanelState, AddressesAreCheckedBeforeAnythingIsSent)
{
    // One row for each reason to refuse: a user name inside the address, plain http to a remote
    // host and a scheme that is not http at all. The last one uses a loopback host to show that
    // the host does not excuse the scheme.
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("https://user@example.com/functions/v1/ksef-production"), "Sprawdź adres usługi KSeF."},
        {QStringLiteral("http://example.com/functions/v1/ksef-production"), "Sprawdź adres usługi KSeF."},
        {QStringLiteral("ftp://127.0.0.1/functions/v1/ksef-production"), "Sprawdź adres usługi KSeF."},
    };
    for (const auto& [address, error] : cases) {
        auto state = panel(m_document, address);
        runTask(state->refresh());
        EXPECT_EQ(state->errorText(), QString::fromUtf8(error)) << address.toStdString();
    }
    EXPECT_TRUE(m_ksef.server.received().isEmpty());
}

TEST_F(TestKsefSendPanelState, PreviewPostsOnlyTheProductionEnvironmentAndUnticksTheConfirmation)
{
    auto state = previewed();
    EXPECT_EQ(lastRequest().method, "POST");
    EXPECT_EQ(lastRequest().target, "/functions/v1/ksef-production/companies/c1/invoices/7f3a/preview");
    EXPECT_EQ(lastRequest().body, R"({"environment":"PROD"})");
    EXPECT_EQ(lastRequest().headers.value("content-type"), "application/json");
    EXPECT_TRUE(state->showsPreview());
    EXPECT_FALSE(state->confirmed());
    // Ticked on purpose, so that the unticked state below can only come from the second preview.
    // Otherwise a tick given for revision 4 would also cover revision 5, which the user has not
    // confirmed.
    state->setConfirmed(true);
    answer(200, R"({"revision":5,"environment":"PROD"})");
    runTask(state->requestPreview());
    EXPECT_FALSE(state->confirmed()) << "a new preview must be confirmed again";
}

TEST_F(TestKsefSendPanelState, DraftsProformasAndLockedDocumentsOfferNoPreviewOrSend)
{
    Invoice draft = issued(QStringLiteral("invoice"));
    draft.state = QStringLiteral("draft");
    // The draft is held back by its state and the proforma by its kind. A document must pass both
    // checks, whatever the server answers about it.
    for (const Invoice& document : {draft, issued(QStringLiteral("proforma"))}) {
        auto state = panel(document);
        answer(200, R"({"state":"not_sent","environment":"PROD"})");
        runTask(state->refresh());
        answer(200, R"({"revision":1,"environment":"PROD"})");
        runTask(state->requestPreview());
        EXPECT_FALSE(state->canSend()) << document.kind.toStdString();
        EXPECT_FALSE(state->showsPreview()) << document.kind.toStdString();
    }
    auto locked = panel(m_document);
    // Nothing was sent from this panel, yet refreshError alone sets the lock: the server says that
    // it could not bring the status up to date, so "not_sent" is not relied on.
    answer(200, R"({"state":"not_sent","refreshError":true,"environment":"PROD"})");
    runTask(locked->refresh());
    EXPECT_TRUE(locked->sendLock());
    EXPECT_FALSE(locked->canSend());
}

TEST_F(TestKsefSendPanelState, SendPostsThePreviewedRevisionOnceConfirmed)
{
    auto state = previewed();
    // The two requests of previewed() are already counted, so only the number before the call can
    // show that send() did nothing.
    const qsizetype before = m_ksef.server.received().size();
    runTask(state->send());
    EXPECT_EQ(m_ksef.server.received().size(), before) << "nothing is sent before the tick";

    state->setConfirmed(true);
    answer(200, R"({"state":"submitted","environment":"PROD"})");
    runTask(state->send());
    EXPECT_EQ(lastRequest().target, "/functions/v1/ksef-production/companies/c1/invoices/7f3a/send");
    // Revision 4 comes from the preview, which ties the send to the content the user saw and
    // confirmed.
    EXPECT_EQ(lastRequest().body, R"({"revision":4,"productionConfirmed":true,"environment":"PROD"})");
    EXPECT_EQ(state->message(), QStringLiteral("Żądanie zapisane. Odśwież status, aby sprawdzić wynik KSeF."));
    EXPECT_EQ(state->stateLabel(), QStringLiteral("Oczekiwanie na wynik"));
    // The preview is used up by the send. The answer lifts the lock, yet canSend() stays false, so
    // the same document is not offered for sending again.
    EXPECT_TRUE(state->preview().empty());
    EXPECT_FALSE(state->sendLock());
    EXPECT_FALSE(state->canSend());
}

TEST_F(TestKsefSendPanelState, ASendWhoseAnswerIsLostStaysLockedUntilAFreshStatus)
{
    auto state = previewed();
    state->setConfirmed(true);
    // The request reaches the server but its answer is lost, so the panel cannot know whether the
    // invoice was taken. Sending again could file it twice, which is why the lock outlasts the
    // error.
    m_ksef.server.enqueue(ScriptedReply{200, {}, "application/json", true});
    runTask(state->send());
    EXPECT_EQ(state->errorText(), QStringLiteral("Nie potwierdzono operacji. Sprawdź połączenie i odśwież status."));
    EXPECT_TRUE(state->sendLock());
    EXPECT_FALSE(state->canSend());
    const qsizetype sent = m_ksef.server.received().size();
    // A new tick must not get round the lock, so the confirmation is given again before the second
    // try.
    state->setConfirmed(true);
    runTask(state->send());
    EXPECT_EQ(m_ksef.server.received().size(), sent) << "no second send while locked";

    // A readable status is not enough to unlock. The first answer carries refreshError and keeps
    // the lock; the second comes without it and releases it.
    answer(200, R"({"state":"not_sent","refreshError":true,"environment":"PROD"})");
    runTask(state->refresh());
    EXPECT_TRUE(state->sendLock()) << "the server still reports a pending result";
    answer(200, R"({"state":"submitted","environment":"PROD"})");
    runTask(state->refresh());
    EXPECT_FALSE(state->sendLock());
    EXPECT_EQ(state->state(), QStringLiteral("submitted"));
}

TEST_F(TestKsefSendPanelState, TheFiledXmlIsSavedUnderItsNameWhenItIsXml)
{
    auto state = panel(m_document);
    answer(200, R"({"state":"accepted","ksefNumber":")" + number.toUtf8() + R"(","environment":"PROD"})");
    runTask(state->refresh());
    EXPECT_TRUE(state->canSaveXml());

    // Both bodies arrive with status 200, so the status says nothing about whether a file came.
    // Text that does not begin as XML and an empty body get the same refusal, and the save service
    // is not called.
    answer(200, "{}");
    runTask(state->saveXml());
    EXPECT_EQ(state->errorText(), QStringLiteral("Nie otrzymano pliku XML."));
    answer(200, "");
    runTask(state->saveXml());
    EXPECT_EQ(state->errorText(), QStringLiteral("Nie otrzymano pliku XML."));
    EXPECT_TRUE(m_saved.isEmpty());

    // White space before the first tag is accepted, and the bytes are saved as received, with that
    // white space kept.
    answer(200, " \r\n\t<Faktura/>");
    runTask(state->saveXml());
    EXPECT_EQ(lastRequest().target, "/functions/v1/ksef-production/companies/c1/invoices/7f3a/xml");
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("FA3-7f3a.xml"));
    EXPECT_EQ(m_saved[0].extensions, QStringList{QStringLiteral("xml")});
    EXPECT_EQ(m_saved[0].bytes, " \r\n\t<Faktura/>");
    EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu."));

    // Cancelling is reported as a message of its own and not as an error.
    m_saveChosen = false;
    answer(200, "<Faktura/>");
    runTask(state->saveXml());
    EXPECT_EQ(state->message(), QStringLiteral("Anulowano zapis."));
}

TEST_F(TestKsefSendPanelState, TheReceiptIsSavedOnlyWhenItNamesTheDocumentsNumber)
{
    auto state = panel(m_document);
    // This status has no KSeF number. The receipt that follows is well formed, but there is
    // nothing to compare its number with, so it is refused.
    answer(200, R"({"state":"accepted","environment":"PROD"})");
    runTask(state->refresh());
    answer(200, upoOf(number));
    runTask(state->saveUpo());
    EXPECT_EQ(state->errorText(), QStringLiteral("Nieprawidłowy dokument UPO.")) << "a status without a number";

    answer(200, R"({"state":"accepted","ksefNumber":")" + number.toUtf8() + R"(","environment":"PROD"})");
    runTask(state->refresh());
    // Differs from the document's number in the last character only, 7B instead of 7A, so a
    // comparison of just the leading parts would let it through.
    answer(200, upoOf(QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7B")));
    runTask(state->saveUpo());
    EXPECT_EQ(state->errorText(), QStringLiteral("UPO dotyczy innego numeru KSeF."));
    EXPECT_TRUE(m_saved.isEmpty());

    answer(200, upoOf(number));
    runTask(state->saveUpo());
    EXPECT_EQ(lastRequest().target, "/functions/v1/ksef-production/companies/c1/invoices/7f3a/upo");
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("UPO-7f3a.xml"));
    EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu."));
}

TEST_F(TestKsefSendPanelState, FilesBeyondTwoMillionBytesAreNotSaved)
{
    auto state = panel(m_document);
    answer(200, R"({"state":"accepted","ksefNumber":")" + number.toUtf8() + R"(","environment":"PROD"})");
    runTask(state->refresh());
    // The two tags add 9 and 10 bytes, which makes 2,000,019 and puts the file just over the
    // limit.
    const QByteArray tooLarge = "<Faktura>" + QByteArray(2'000'000, 'x') + "</Faktura>";
    m_ksef.server.enqueue(ScriptedReply{200, tooLarge, "application/xml"});
    runTask(state->saveXml());
    EXPECT_EQ(state->errorText(), QStringLiteral("Plik XML z KSeF przekracza 2 MB. Nie zapisano go."));
    // The same bytes are refused as a receipt too, but with the general receipt text instead of
    // the one that names the size.
    m_ksef.server.enqueue(ScriptedReply{200, tooLarge, "application/xml"});
    runTask(state->saveUpo());
    EXPECT_EQ(state->errorText(), QStringLiteral("Nieprawidłowy dokument UPO."));
    EXPECT_TRUE(m_saved.isEmpty());

    QByteArray largest = upoOf(number);
    // Pads the receipt with an XML comment before the closing tag, so it stays well formed and
    // keeps its number. The 7 is the length of "<!--" and "-->" together, which makes the total
    // exactly 2,000,000 bytes, the largest size still accepted.
    largest.insert(largest.indexOf("</Potwierdzenie>"),
                   "<!--" + QByteArray(2'000'000 - largest.size() - 7, 'x') + "-->");
    // Guards the sum above: with a wrong size the save would no longer test the limit itself.
    ASSERT_EQ(largest.size(), 2'000'000);
    m_ksef.server.enqueue(ScriptedReply{200, largest, "application/xml"});
    runTask(state->saveUpo());
    EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu."));
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].bytes.size(), 2'000'000);
}

TEST_F(TestKsefSendPanelState, AClosedPanelIgnoresTheAnswerStillOnItsWay)
{
    auto state = panel(m_document);
    int changes = 0;
    QObject::connect(state.get(), &KsefSendPanelState::changed, [&changes] { ++changes; });
    // Closes the panel from inside the server's reply, when the request has gone out and the
    // answer has not yet been read. The reference to state holds because the panel lives until the
    // end of the test.
    m_ksef.server.responder = [&state](const test::ReceivedRequest&) {
        state->close();
        return ScriptedReply{200, R"({"state":"accepted","environment":"PROD"})"};
    };
    const int before = changes;
    runTask(state->refresh());
    // The one change is the panel turning busy. Taking the answer or dropping busy would have
    // signalled a second one.
    EXPECT_EQ(changes, before + 1) << "only the start of the refresh was shown";
    EXPECT_EQ(state->state(), QStringLiteral("unknown"));
    EXPECT_TRUE(state->busy()) << "a closed panel is not redrawn";
}

} // namespace test_ksef_send_panel_state
} // namespace tinctoria
