// The register-wide transfers against the local backend: the move of documents kept only on this device, the JSON
// copy imported back, and bank transfers booked once. The local side is an InvoiceStore over a register file in a
// fresh folder, the remote side the company's sales_invoices and invoice_operations read back as the database owner.

#include "support/InvoiceFixtures.h"
#include "support/TwoSidedStoreTest.h"

#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"
#include "register/bank/BankImportReview.h"

namespace tinctoria {
namespace {

using test::sampleInvoice;

// Runs the store's bulk operations without a screen: each test prepares documents in memory or in
// the register file, runs a store task to its end, then compares the server's revisions, payments
// and operation count with what it expects. Refusals are told apart by their text, so a failure is
// turned into the message invoiceErrorMessage gives for it, and an action that completes yields
// "(no failure)", which matches no expected refusal. An unchanged operation count is the evidence
// that nothing was sent.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return invoiceErrorMessage(error);
    }
    return QStringLiteral("(no failure)");
}

// A fixed day keeps the bank reviews independent of the clock; it falls just after the transfers
// of 18 and 19 March.
const Instant today = *Instant::fromLocalFields(2026, 3, 20, 9);

class TestBackendRegisterTransfers : public test::TwoSidedStoreTest {
protected:
    // The base class has to run first, since the server and the company used below come from it.
    // The online side is signed in before a test builds an InvoiceStore on its backend.
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_online = &keep(makeStore());
        signIn(*m_online);
        // Nothing listens on this port, so a request from this side fails to connect.
        m_offline = &keep(makeStore(server().closedPortUrl()));
    }

    QString registerPath(const QString& folder = QStringLiteral("support")) const
    {
        return invoiceRegisterFile(m_folder.filePath(folder), m_companyId);
    }
    // Stores made with the same folder share one register file, and all of them talk to the server
    // through the signed-in backend.
    std::shared_ptr<InvoiceStore> store(const QString& folder = QStringLiteral("support")) const
    {
        return std::make_shared<InvoiceStore>(registerPath(folder), m_companyId, m_online->backend());
    }

    // Each call draws a new id, so two drafts in one test are never the same document.
    Invoice draft() const { return sampleInvoice(newId(), QStringLiteral("invoice"), m_companyId); }
    // State and number are set by hand, without the server's numbering, as for a document issued
    // while it existed only on the device.
    Invoice issuedOnDevice(const QString& number) const
    {
        Invoice document = draft();
        document.state = QStringLiteral("issued");
        document.number = number;
        return document;
    }

    // Ids and revisions of the company's documents on the server, by id.
    QMap<QString, qint64> serverRevisions() const
    {
        QMap<QString, qint64> out;
        // The map is ordered by id, so two of them compare equal whatever order the rows came in.
        for (const Json& row : server().sql(
                 QStringLiteral("select id::text as id, revision from sales_invoices where company_id = $1::uuid"),
                 {utf8(m_companyId)}))
            out.insert(json::qstr(row.at("id").get<std::string>()), row.at("revision").get<qint64>());
        return out;
    }
    // Meaningful as a difference: a test reads it before a step and again after it.
    qint64 operationCount() const
    {
        return server()
            .sql(QStringLiteral("select count(*)::int as n from invoice_operations where company_id = $1::uuid"),
                 {utf8(m_companyId)})[0]
            .at("n")
            .get<qint64>();
    }
    // The document must exist on the server; the first row is read unchecked.
    Json serverPayments(const QString& id) const
    {
        const Json rows = server().sql(
            QStringLiteral("select (payload -> 'payments')::text as p from sales_invoices where id = $1::uuid"),
            {utf8(id)});
        return Json::parse(rows[0].at("p").get<std::string>());
    }

    // The defaults give a copy this company can restore. An empty company stands for the fixture's
    // own; another id or version gives a copy to be refused.
    Json copyOf(const QList<Invoice>& documents, const QString& company = {}, int version = 1) const
    {
        Json invoices = Json::array();
        for (const Invoice& document : documents)
            invoices.push_back(document.toJson());
        return Json{{"version", version},
                    {"companyId", json::utf8(company.isEmpty() ? m_companyId : company)},
                    {"invoices", invoices}};
    }

    AppStore* m_online = nullptr;
    AppStore* m_offline = nullptr;
};

TEST_F(TestBackendRegisterTransfers, TheMoveSendsWhatTheServerLacksOnceAndKeepsTheIssuedNumbers)
{
    auto local = store();
    const Invoice issued = issuedOnDevice(QStringLiteral("FV/0007/2026"));
    const Invoice localDraft = draft();
    // Goes to the server first, so of the three documents only this one is already there when the
    // move starts.
    const Invoice shared = test::runTask(local->saveOrIssue(draft()));
    // Replaces the whole register file, so it must come after the save above and has to list the
    // shared document again.
    replaceInvoiceRegisterNow(registerPath(), encodeInvoiceRegister(m_companyId, {issued, localDraft, shared}));
    const qint64 before = operationCount();

    test::runTask(local->moveLocalToSharedRegister());
    const QMap<QString, qint64> revisions = serverRevisions();
    EXPECT_EQ(revisions.keys().size(), 3);
    EXPECT_EQ(revisions.value(issued.id), 1);
    EXPECT_EQ(revisions.value(shared.id), 1) << "a document the server holds is not sent again";
    // Two operations for three documents: the issued one and the draft are sent, the shared one is
    // skipped.
    EXPECT_EQ(operationCount(), before + 2);
    // The number given on the device survives the move; the server does not assign a new one.
    EXPECT_EQ(
        server().sql(QStringLiteral("select number from sales_invoices where id = $1::uuid"), {utf8(issued.id)})[0].at(
            "number"),
        "FV/0007/2026");

    test::runTask(local->moveLocalToSharedRegister());
    EXPECT_EQ(operationCount(), before + 2) << "a second move finds everything on the server";
    // Both sides agree: the register file holds what the server holds.
    QMap<QString, qint64> kept;
    // Revisions are compared as well as ids, so the move must also have left the server's
    // revisions in the local file.
    for (const Invoice& document : test::runTask(local->readLocalRegister()))
        kept.insert(document.id, document.revision);
    EXPECT_EQ(kept, serverRevisions());
}

TEST_F(TestBackendRegisterTransfers, ACopyOfAnotherCompanyOrFormatIsRefusedBeforeTheServerIsRead)
{
    // The store cannot reach the server: a read would fail with the connection text instead.
    InvoiceStore offline(registerPath(), m_companyId, m_offline->backend());
    const QString refused = QStringLiteral("Kopia należy do innej lakierni lub ma inny format.");
    EXPECT_EQ(messageOf([&] { test::runTask(offline.importJsonCopy(copyOf({draft()}, newId()))); }), refused);
    EXPECT_EQ(messageOf([&] { test::runTask(offline.importJsonCopy(copyOf({draft()}, {}, 2))); }), refused);
    // A copy that is not even an object ends in the general failure text, not in the refusal used
    // for a wrong company or version.
    EXPECT_EQ(messageOf([&] { test::runTask(offline.importJsonCopy(Json::array())); }),
              QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."));
    // The counterpart of the refusals: with the right company and version the failure has another
    // cause.
    EXPECT_NE(messageOf([&] { test::runTask(offline.importJsonCopy(copyOf({draft()}))); }), refused)
        << "a copy of this company goes on to the server";
}

TEST_F(TestBackendRegisterTransfers, TheImportStopsAtAForeignDocumentOrABrokenRuleAndChecksNoDraft)
{
    auto local = store();
    Invoice foreign = draft();
    foreign.companyId = newId();
    const Invoice first = draft();
    const Invoice second = issuedOnDevice(QStringLiteral("FV/0100/2026"));
    EXPECT_EQ(messageOf([&] {
                  // The foreign document stands third of four on purpose. The two before it are
                  // already on the server when the import stops and they stay there, while the
                  // draft after it is never sent: the import works in order and is not undone as a
                  // whole.
                  test::runTask(local->importJsonCopy(copyOf({first, second, foreign, draft()})));
              }),
              QStringLiteral("Niezgodna lakiernia w kopii."));
    EXPECT_TRUE(serverRevisions().contains(first.id));
    EXPECT_TRUE(serverRevisions().contains(second.id));
    EXPECT_EQ(serverRevisions().size(), 2);

    Invoice brokenDraft = draft();
    brokenDraft.lines.clear();
    Invoice brokenIssued = issuedOnDevice(QStringLiteral("FV/0101/2026"));
    brokenIssued.lines.clear();
    EXPECT_EQ(messageOf([&] {
                  // The draft goes first, so its arrival shows that missing lines did not stop it,
                  // while the same gap in the issued document ends the import.
                  test::runTask(local->importJsonCopy(copyOf({brokenDraft, brokenIssued})));
              }),
              QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji."));
    EXPECT_TRUE(serverRevisions().contains(brokenDraft.id)) << "a draft goes unchecked";
    EXPECT_FALSE(serverRevisions().contains(brokenIssued.id));
}

TEST_F(TestBackendRegisterTransfers, ACopyRestoredOnTheSameServerSendsNothing)
{
    auto local = store();
    const Invoice kept = test::runTask(local->saveOrIssue(draft()));
    // The copy is made from loaded documents, so it carries the ids the server already knows.
    const QList<Invoice> documents = test::runTask(local->loadInvoices());
    ASSERT_EQ(documents.size(), 1);
    const qint64 before = operationCount();
    test::runTask(local->importJsonCopy(copyOf(documents)));
    EXPECT_EQ(operationCount(), before);
    // The revision is still 1, so the restore did not write the document again either.
    EXPECT_EQ(serverRevisions(), (QMap<QString, qint64>{{kept.id, 1}}));
}

TEST_F(TestBackendRegisterTransfers, TheServerChecksEveryImportAgain)
{
    auto local = store();
    const Invoice taken = test::runTask(local->saveOrIssue(draft(), true));
    ASSERT_FALSE(taken.number.isEmpty());
    // Calls the operation directly, past the checks importJsonCopy makes first, so the refusal has
    // to come from the other side. The document is taken by value and the caller's keeps its
    // revision.
    const auto importing = [&](Invoice document) {
        document.revision = 0;
        return messageOf([&] { test::runTask(local->runOperation(QStringLiteral("import"), document.toJson())); });
    };
    Invoice otherCompany = issuedOnDevice(QStringLiteral("FV/0200/2026"));
    otherCompany.companyId = newId();
    // A document of an unknown company is refused as a matter of access, before anything is said
    // about its contents.
    EXPECT_EQ(importing(otherCompany), QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur."));
    // The id is new and only the number repeats, so it is the number that collides.
    EXPECT_EQ(importing(issuedOnDevice(taken.number)),
              QStringLiteral("Dokument o tym numerze już istnieje. Odśwież listę."));
    Invoice unknownKind = issuedOnDevice(QStringLiteral("FV/0201/2026"));
    unknownKind.kind = QStringLiteral("receipt");
    EXPECT_EQ(importing(unknownKind), QStringLiteral("Nieznany rodzaj dokumentu."));
    Invoice noLines = issuedOnDevice(QStringLiteral("FV/0202/2026"));
    noLines.lines.clear();
    EXPECT_EQ(importing(noLines), QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji."));
    EXPECT_EQ(serverRevisions().keys(), QStringList{taken.id}) << "nothing of the refused imports is kept";
}

TEST_F(TestBackendRegisterTransfers, TwoTransfersAreBookedOnceUnderTheirKeys)
{
    auto local = store();
    const Invoice one = test::runTask(local->saveOrIssue(draft(), true));
    const Invoice two = test::runTask(local->saveOrIssue(draft(), true));
    // The second title holds the number in lower case with more text after it, so the match must
    // ignore case and find the number inside a sentence.
    const QString csv = QStringLiteral("id;data;kwota;tytul\n") + QStringLiteral("op-1;2026-03-18;50,00;Za ")
                        + one.number + QStringLiteral("\nop-2;2026-03-19;123,00;") + two.number.toLower()
                        + QStringLiteral(", dziękuję\n");
    const QList<SalesBankTransfer> transfers = importSalesBankCsv(csv);
    BankImportReview review(transfers, m_companyId);
    // The review needs the documents before its rows are read, since proposals are matched against
    // them.
    review.setDocuments(test::runTask(local->loadInvoices()), today);
    for (qsizetype at = 0; at < 2; ++at) {
        const BankTransferRow row = review.row(at);
        // Checked before the proposal is dereferenced below, and fatal for that reason.
        ASSERT_TRUE(row.canSave()) << row.status.toStdString();
        // Rows of the review and the list of transfers share their order, so one index serves
        // both.
        test::runTask(saveBankPayment(local, transfers.at(at), row.proposal->id));
    }
    // The same operation again is answered from the server's record, not booked twice.
    test::runTask(saveBankPayment(local, transfers.at(0), one.id));

    // The key joins the company id and the bank's operation id before hashing, so it can be worked
    // out again from the statement alone, and the same operation id in another company gives a
    // different key.
    const QString key = QStringLiteral("bank-") + sha256Hex(m_companyId + QStringLiteral("|op-1"));
    const Json payments = serverPayments(one.id);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].at("id"), json::utf8(key));
    EXPECT_EQ(payments[0].at("amount"), 5000);
    EXPECT_EQ(payments[0].at("date"), "2026-03-18");
    // The note keeps the bank's operation id and the transfer's title, so the payment can be
    // traced back to the statement.
    EXPECT_EQ(payments[0].at("note"), json::utf8(QStringLiteral("Import bankowy op-1: Za ") + one.number));
    EXPECT_EQ(serverPayments(two.id).size(), 1u);

    // A new review has no memory of the first. It can recognise the transfers only from the
    // payments in the documents loaded again below.
    BankImportReview again(importSalesBankCsv(csv), m_companyId);
    again.setDocuments(test::runTask(local->loadInvoices()), today);
    for (qsizetype at = 0; at < 2; ++at)
        EXPECT_EQ(again.row(at).status, QStringLiteral("Wpłata już zapisana — pomijamy")) << at;
}

} // namespace
} // namespace tinctoria
