// The register's commands on one document with a screen stand-in, on a device that cannot reach the backend: PDF,
// print and share, details, reminders, corrections, similar and final invoices, draft deletion, and the desk's
// command column.

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/ScriptedRegisterHost.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "register/DeskCommands.h"
#include "register/DocumentHistory.h"
#include "register/InvoiceRegisterState.h"
#include "root/BuildAppStore.h"

#include <QDir>
#include <QFile>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;

// Adds recording outputs to a register loaded from the device's file. A command goes from
// runCommand through the state to these outputs or to m_host, and the tests read the records of
// both.
class TestRegisterDocumentCommands : public test::InvoiceEditorFixture {
protected:
    std::unique_ptr<InvoiceRegisterState> loadedRegister(const QList<Invoice>& documents)
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        // Replaces the register left by an earlier call, so a test can call this again with other
        // documents to get a state as if after a restart.
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
        InvoiceRegisterServices services{[this] { return supportFolder(); },
                                         QUrl(QStringLiteral("http://127.0.0.1:9"))};
        // The bytes contain the document's id, which lets a test tell whose PDF reached an output.
        // The document is taken by value so that the coroutine owns it.
        services.outputs.buildPdf = [this](Invoice document) -> QCoro::Task<QByteArray> {
            pdfsBuilt.append(document.id);
            co_return QByteArrayLiteral("%PDF-") + document.id.toUtf8();
        };
        // Writes nothing to disk; the returned path is what the register then shows to the user.
        services.outputs.saveDocumentsFile = [this](QString name, QByteArray bytes) {
            saved.append({name, bytes});
            QString path = QStringLiteral("/dokumenty/");
            path += name;
            return path;
        };
        // A real folder, unlike the path above: sharing writes a file here and a test reads it
        // back.
        services.outputs.temporaryFolder = [this] { return m_dir.path(); };
        services.outputs.print = [this](QByteArray pdf, QString jobName) -> QCoro::Task<bool> {
            printed.append({jobName, pdf});
            co_return true;
        };
        services.outputs.share = [this](QString path, QByteArray bytes, QString subject) -> QCoro::Task<void> {
            shared.append({path, subject});
            sharedBytes = bytes;
            // Nothing is awaited, but the co_return is what makes this lambda a coroutine that
            // yields a task.
            co_return;
        };
        auto state = std::make_unique<InvoiceRegisterState>(*m_store, std::nullopt, false, services);
        state->setHost(&m_host);
        test::runTask(state->reload());
        return state;
    }

    static Invoice issued(const QString& id, const QString& number)
    {
        Invoice document = companyDraft(id);
        document.state = QStringLiteral("issued");
        document.number = number;
        // Quantities are in thousandths and prices in net grosz: 2 x 100.00 + 1 x 50.00 = 250.00
        // net, which with 23 percent tax is 307.50 gross. The reminder test relies on this sum,
        // and the correction test on there being two lines.
        document.lines = {invoiceLine(QStringLiteral("Malowanie"), 2000, 10000),
                          invoiceLine(QStringLiteral("Piaskowanie"), 1000, 5000)};
        return document;
    }

    // The draft in the editor opened last, or null when none was opened or it came without a
    // document. The pointer leads into m_host's list, so copy the draft before running a command
    // that may open another editor.
    const Invoice* shownDraft() const
    {
        if (m_host.editorsShown.isEmpty() || !m_host.editorsShown.last().document)
            return nullptr;
        return &*m_host.editorsShown.last().document;
    }

    test::ScriptedRegisterHost m_host;
    QStringList pdfsBuilt;
    // File name and content.
    QList<std::pair<QString, QByteArray>> saved;
    // Job name and content.
    QList<std::pair<QString, QByteArray>> printed;
    // Path and subject; the content goes to sharedBytes.
    QList<std::pair<QString, QString>> shared;
    // Overwritten by every share, so it holds the last one.
    QByteArray sharedBytes;
};

TEST_F(TestRegisterDocumentCommands, PdfIsSavedPrintedAndSharedUnderTheDocumentsNames)
{
    const Invoice invoice = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000001"), QStringLiteral("FV/1/2025"));
    const Invoice draft = companyDraft(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000002"));
    auto state = loadedRegister({invoice, draft});
    test::runTask(state->runCommand(QStringLiteral("pdf"), invoice));
    test::runTask(state->runCommand(QStringLiteral("pdf"), draft));
    ASSERT_EQ(saved.size(), 2);
    // The slashes of the number become underscores, since they would otherwise read as folders in
    // the path.
    EXPECT_EQ(saved.at(0).first, QStringLiteral("FV_1_2025.pdf"));
    EXPECT_EQ(saved.at(0).second, QByteArrayLiteral("%PDF-") + invoice.id.toUtf8());
    // A draft has no number yet, so its id takes that place and keeps the names of two drafts
    // apart.
    EXPECT_EQ(saved.at(1).first, QStringLiteral("szkic_") + draft.id + QStringLiteral(".pdf"));
    EXPECT_EQ(m_host.snacks, (QStringList{"PDF zapisany: /dokumenty/FV_1_2025.pdf",
                                          "PDF zapisany: /dokumenty/szkic_" + draft.id + ".pdf"}));

    test::runTask(state->runCommand(QStringLiteral("print"), draft));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().first, QStringLiteral("Szkic"));

    test::runTask(state->runCommand(QStringLiteral("share"), invoice));
    // The shared file is named by the id, not by the number as the saved one is; the number
    // appears in the subject.
    const QString path = m_dir.filePath(QStringLiteral("tinctoria-") + invoice.id + QStringLiteral(".pdf"));
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared.first(), std::make_pair(path, QStringLiteral("Faktura VAT FV/1/2025")));
    // Opened from disk because the share output receives a path as well as bytes, and both have to
    // lead to the same content.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), sharedBytes) << "the shared file is the one written";
    // A flag left set after one of these commands would show here.
    EXPECT_FALSE(state->acting());
}

TEST_F(TestRegisterDocumentCommands, AFailingOutputIsReportedAndACommandWhileLoadingDoesNothing)
{
    const Invoice invoice = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000003"), QStringLiteral("FV/2/2025"));
    auto state = loadedRegister({invoice});
    // A second state on the same register, given a builder that fails. The other outputs stay
    // unset, since the command must not get as far as saving.
    InvoiceRegisterServices services{[this] { return supportFolder(); }, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    services.outputs.buildPdf = [](Invoice) -> QCoro::Task<QByteArray> {
        throw StateError(QStringLiteral("Nie odczytano logo."));
        // Never reached, but without it the lambda would be no coroutine: the error would leave
        // the call itself instead of being kept in the task and thrown when it is awaited.
        co_return QByteArray();
    };
    InvoiceRegisterState failing(*m_store, std::nullopt, false, services);
    failing.setHost(&m_host);
    test::runTask(failing.reload());
    test::runTask(failing.runCommand(QStringLiteral("pdf"), invoice));
    // The text of the error reaches the user as it is.
    EXPECT_EQ(m_host.snacks, QStringList{"Nie odczytano logo."});
    // The flag has to be cleared on the failing path too, or the register would look busy from
    // then on.
    EXPECT_FALSE(failing.acting());

    // A reload under way: neither the menu's commands nor the editor start.
    QCoro::Task<void> loading = state->reload();
    // A QCoro task starts running when it is called, so the reload is already under way before
    // anyone waits for it. If it had finished, the commands below would test nothing, hence the
    // assertion.
    ASSERT_TRUE(state->loading());
    // The tasks end normally: a command given during loading is dropped, neither queued for later
    // nor reported as an error.
    for (const char* key : {"view", "pdf", "copy", "correct", "delete"})
        test::runTask(state->runCommand(QString::fromLatin1(key), invoice));
    // Waits for the reload before the checks, so that a command merely put off would show up in
    // them. A task cannot be copied, hence the move.
    test::runTask(std::move(loading));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(m_host.detailsShown.isEmpty());
    EXPECT_TRUE(m_host.editorsShown.isEmpty());
    EXPECT_EQ(m_host.deletionsAsked, 0);
}

TEST_F(TestRegisterDocumentCommands, TheDetailsOpenWithoutAHistoryTheServerCannotGive)
{
    const Invoice invoice = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000004"), QStringLiteral("FV/3/2025"));
    auto state = loadedRegister({invoice});
    test::runTask(state->runCommand(QStringLiteral("view"), invoice));
    ASSERT_EQ(m_host.detailsShown.size(), 1);
    EXPECT_EQ(m_host.detailsShown.first().first.id, invoice.id);
    // The history comes from the server, which cannot be reached here. The dialog still opens,
    // with an empty list.
    EXPECT_TRUE(m_host.detailsShown.first().second.isEmpty());
    EXPECT_TRUE(m_host.snacks.isEmpty()) << "a failed history read is silent";
}

TEST_F(TestRegisterDocumentCommands, AReminderOpensOnlyForSomethingToPay)
{
    Invoice due = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000005"), QStringLiteral("FV/4/2025"));
    // A copy with the same lines, so the payment is the one thing, besides the id, that sets the
    // two apart.
    Invoice paid = due;
    paid.id = QStringLiteral("2c3d4e5f-0000-4000-8000-000000000006");
    paid.payments = Json::array({paymentEntry(QStringLiteral("p-1"), paid.grossTotal())});
    QStringList links;
    auto state = loadedRegister({due, paid});
    // The paid document goes first, so the empty list checked next cannot be confused with a
    // reminder for the other.
    test::runTask(state->runCommand(QStringLiteral("remind"), paid));
    EXPECT_TRUE(m_host.remindersShown.isEmpty());
    test::runTask(state->runCommand(QStringLiteral("remind"), due));
    ASSERT_EQ(m_host.remindersShown.size(), 1);
    EXPECT_EQ(m_host.remindersShown.first().number, QStringLiteral("FV/4/2025"));
    // The amount is the unpaid gross total, 307.50, written with a decimal comma. The rest of the
    // message is left open by comparing its beginning.
    EXPECT_TRUE(m_host.remindersShown.first().message.startsWith(
        QStringLiteral("Dzień dobry, przypominamy o płatności za dokument FV/4/2025. Pozostała kwota: 307,50 PLN.")));
}

TEST_F(TestRegisterDocumentCommands, ACorrectionIsOfTheDocumentHandedOverAndReopensItsDraft)
{
    const Invoice invoice = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000007"), QStringLiteral("FV/5/2025"));
    const Invoice other = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000008"), QStringLiteral("FV/6/2025"));
    auto state = loadedRegister({invoice, other});
    // The selection is another document: a card's menu corrects its own.
    state->select(other.id);
    test::runTask(state->runCommand(QStringLiteral("correct"), invoice));
    ASSERT_NE(shownDraft(), nullptr);
    EXPECT_EQ(shownDraft()->originalId, invoice.id);
    // The correction carries four lines for the invoice's two.
    EXPECT_EQ(shownDraft()->lines.size(), 4);

    // A correction draft already kept is opened again rather than a second one started.
    Invoice kept = *shownDraft();
    // The register is written again with the draft in it, as if the user had saved the correction
    // and come back later.
    auto withDraft = loadedRegister({invoice, other, kept});
    test::runTask(withDraft->runCommand(QStringLiteral("correct"), invoice));
    EXPECT_EQ(shownDraft()->id, kept.id);

    // Once issued, the next correction of the chain is taken against the invoice, second in sequence.
    Invoice issuedCorrection = kept;
    // The same correction, now issued, no longer counts as a draft to be reopened.
    issuedCorrection.state = QStringLiteral("issued");
    issuedCorrection.number = QStringLiteral("KOR/1/2025");
    auto chain = loadedRegister({invoice, other, issuedCorrection});
    // The command is given on the correction itself, not on the invoice it corrects.
    test::runTask(chain->runCommand(QStringLiteral("correct"), issuedCorrection));
    EXPECT_NE(shownDraft()->id, kept.id);
    // The original stays the first invoice, so the chain does not nest; the sequence number and
    // the previous number below tell where in it the new correction stands.
    EXPECT_EQ(shownDraft()->originalId, invoice.id);
    EXPECT_EQ(json::optInt(shownDraft()->settlement, "correctionSequence"), 2);
    EXPECT_EQ(json::textOrEmpty(shownDraft()->settlement, "previousCorrectionNumber"), QStringLiteral("KOR/1/2025"));
}

TEST_F(TestRegisterDocumentCommands, AnAdvanceSettledByAFinalInvoiceIsNotCorrectedOnItsOwn)
{
    Invoice advance = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000009"), QStringLiteral("ZAL/1/2025"));
    advance.kind = QStringLiteral("advance");
    // The same contractId on both documents is the link by which the register finds that the
    // advance has been settled.
    advance.settlement = Json{{"contractId", "pf-1"}};
    Invoice final = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000a"), QStringLiteral("FK/1/2025"));
    final.kind = QStringLiteral("final");
    final.settlement = Json{{"contractId", "pf-1"}};
    auto state = loadedRegister({advance, final});
    test::runTask(state->runCommand(QStringLiteral("correct"), advance));
    // The refusal comes before any draft is made and points to the final invoice, which is the
    // document to correct instead.
    EXPECT_EQ(m_host.snacks, QStringList{"Zaliczka została rozliczona. Zmianę rozlicz korektą faktury końcowej."});
    EXPECT_TRUE(m_host.editorsShown.isEmpty());
}

TEST_F(TestRegisterDocumentCommands, SimilarAndFinalInvoicesOpenInTheEditor)
{
    Invoice proforma = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000b"), QStringLiteral("PF/1/2025"));
    proforma.kind = QStringLiteral("proforma");
    auto state = loadedRegister({proforma});
    // On a proforma the key copy does not make a second proforma: the draft is an ordinary invoice
    // that remembers which proforma it came from.
    test::runTask(state->runCommand(QStringLiteral("copy"), proforma));
    ASSERT_NE(shownDraft(), nullptr);
    EXPECT_EQ(shownDraft()->kind, QStringLiteral("invoice"));
    EXPECT_EQ(shownDraft()->proformaId, proforma.id);
    EXPECT_EQ(shownDraft()->dueDate, QStringLiteral("2026-03-29"));
    test::runTask(state->runCommand(QStringLiteral("final"), proforma));
    // Still the one editor opened by copy. With no advances there is nothing to settle, so final
    // shows a text and opens nothing.
    EXPECT_EQ(m_host.editorsShown.size(), 1);
    EXPECT_EQ(m_host.snacks, QStringList{"Brak zaliczek — wystaw zwykłą fakturę z proformy."});
}

TEST_F(TestRegisterDocumentCommands, ADraftIsDeletedOnlyOnYesAndAFailedDeletionKeepsIt)
{
    const Invoice draft = companyDraft(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000c"));
    auto state = loadedRegister({draft});
    test::runTask(state->runCommand(QStringLiteral("delete"), draft));
    EXPECT_EQ(m_host.deletionsAsked, 1);
    EXPECT_EQ(storedDocuments().size(), 1);
    EXPECT_TRUE(m_host.snacks.isEmpty());
    // Without the server the deletion is refused with the offline text, and the draft stays.
    m_host.deleteDraftAnswer = true;
    test::runTask(state->runCommand(QStringLiteral("delete"), draft));
    EXPECT_EQ(m_host.deletionsAsked, 2);
    // The server has to agree before the device removes anything, so an offline deletion leaves
    // the stored register as it was.
    EXPECT_EQ(storedDocuments().size(), 1);
    ASSERT_EQ(m_host.snacks.size(), 1);
    // The failed deletion must release the register for the next command.
    EXPECT_FALSE(state->acting());
}

TEST_F(TestRegisterDocumentCommands, ADeletedDraftLeavesWhatTheRegisterGainedMeanwhile)
{
    const Invoice draft = companyDraft(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000f"));
    Invoice kept = draft;
    // Revision 3 is on the copy in the register file, not on the draft the test holds, so finding
    // it in the request shows that it was read from the file.
    kept.revision = 3;
    Invoice merged = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-000000000010"), QStringLiteral("FV/9/2025"));
    QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
    replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, {kept}));
    test::ScriptedHttpServer server;
    QList<QByteArray> operations;
    // Other requests, such as those made while signing in and loading, get a 503 and leave the
    // register file alone; the change below happens during the deletion alone.
    server.responder = [&](const test::ReceivedRequest& request) {
        if (!request.target.contains("/rpc/invoice_action"))
            return test::ScriptedReply{503, R"({"message":"niedostępny"})"};
        operations.append(request.body);
        // While the server answers, a load merges another document into the device's register.
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, {kept, merged}));
        // The file is replaced before this answer leaves, so the deletion finds a register that
        // differs from the one it read its revision from.
        return test::ScriptedReply{200, "{}"};
    };
    auto online = makeAppStore(m_dir.filePath(QStringLiteral("online/data.json")),
                               new BackendClient(BackendSettings{server.baseUrl(), QStringLiteral("test-key")}));
    signIn(*online);
    loadInvoiceWorkshop(*online);
    // Works on the same register file that the responder rewrites, with the connection of the
    // signed-in store.
    InvoiceStore store(registerFile(), test::invoiceCompany, online->backend());
    // Gets the id alone and has to look up the document's revision itself.
    test::runTask(deleteDraftDocument(store, draft.id));
    ASSERT_EQ(operations.size(), 1);
    const Json sent = json::parse(operations.first());
    EXPECT_EQ(json::textForm(sent.at("action")), QStringLiteral("delete")) << operations.first().toStdString();
    // Sending the revision lets the server compare it with its own.
    EXPECT_EQ(sent.at("data").at("revision"), 3) << "the revision the device holds";
    EXPECT_EQ(sent.at("data").at("id"), json::utf8(draft.id));
    const QList<Invoice> stored = storedDocuments();
    // The draft is gone and the merged document is still there. Writing back the list read before
    // the request would have lost the merged one, so the removal must start from the file as it is
    // after the answer.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id, merged.id);
}

TEST_F(TestRegisterDocumentCommands, TheDeskOffersWhatTheMenuOffers)
{
    Invoice proforma = issued(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000d"), QStringLiteral("PF/2/2025"));
    proforma.kind = QStringLiteral("proforma");
    const Invoice draft = companyDraft(QStringLiteral("2c3d4e5f-0000-4000-8000-00000000000e"));
    auto state = loadedRegister({proforma, draft});
    // Finds a command by key. For a key that is not listed it returns an empty command, so a
    // missing entry shows as an empty key and not as a failure.
    const auto byKey = [](const QList<DeskCommand>& commands, const char* key) {
        for (const DeskCommand& command : commands) {
            if (command.key == QString::fromLatin1(key))
                return command;
        }
        return DeskCommand{};
    };
    const QList<DeskCommand> forProforma = deskCommands(*state, proforma);
    EXPECT_EQ(byKey(forProforma, "copy").label, QStringLiteral("Wystaw fakturę z proformy"));
    // Available although this proforma has no payment: running the command is what leads to the
    // payment dialog.
    EXPECT_TRUE(byKey(forProforma, "advance").available);
    EXPECT_EQ(byKey(forProforma, "final").label, QStringLiteral("Rozlicz zaliczki"));
    EXPECT_TRUE(byKey(forProforma, "ksef_send").available);
    // The desk differs from the menu here: a command that does not apply stays in the column,
    // disabled and with a tooltip giving the reason.
    EXPECT_FALSE(byKey(forProforma, "correct").available);
    EXPECT_EQ(byKey(forProforma, "correct").tooltip,
              QStringLiteral("Czynność niedostępna dla tego rodzaju lub stanu dokumentu."));
    EXPECT_FALSE(byKey(forProforma, "edit").available);
    // Edit has a reason of its own, which tells the user what to do with an issued document
    // instead.
    EXPECT_EQ(byKey(forProforma, "edit").tooltip,
              QStringLiteral("Edytować można szkic. Wystawiony dokument popraw korektą."));

    const QList<DeskCommand> forDraft = deskCommands(*state, draft);
    EXPECT_TRUE(byKey(forDraft, "edit").available);
    EXPECT_EQ(byKey(forDraft, "copy").label, QStringLiteral("Wystaw podobną"));
    // The empty key comes from byKey and means that the entry is absent, not disabled.
    EXPECT_EQ(byKey(forDraft, "advance").key, QString()) << "listed for a proforma only";
    EXPECT_EQ(byKey(forDraft, "history").tooltip, QStringLiteral("Dokument, płatności oraz historia KSeF"));

    // With no document selected the commands remain listed, but disabled, and this one tooltip
    // takes the place of their own.
    for (const DeskCommand& command : deskCommands(*state, std::nullopt)) {
        EXPECT_FALSE(command.available) << command.key.toStdString();
        EXPECT_EQ(command.tooltip, QStringLiteral("Najpierw zaznacz dokument w tabeli.")) << command.key.toStdString();
    }
}

} // namespace
} // namespace tinctoria
