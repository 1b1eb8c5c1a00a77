// The invoice register against the local backend: the local side is an InvoiceStore over a register file in a fresh
// folder, the remote side the company's rows of sales_invoices, invoice_events and orders read back as the database
// owner. Faults come from the server's control endpoint or a closed port.

#include "support/InvoiceFixtures.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/RestQuery.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/InvoiceStore.h"

#include <QFile>
#include <QRegularExpression>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::sampleInvoice;

// Turns a failed action into the text from invoiceErrorMessage, so tests compare the user's
// wording rather than an exception type. When nothing is thrown it returns a marker that matches
// no expected message, so a missing refusal shows up as a readable mismatch. Only exceptions
// derived from std::exception are caught; others pass through.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return invoiceErrorMessage(error);
    }
    return QStringLiteral("(no failure)");
}

// Gives the raw bytes of a file, or an empty array when it cannot be opened. A missing file and an
// empty one therefore look the same here, which is why the tests ask QFile::exists when absence is
// the point.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only, not from the test that called it, and it
    // compiles only because the helper returns void. The test is marked failed but goes on with
    // the old file content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Fixture for the tests that need both sides. Two app stores share one company: m_online is signed
// in, while m_offline talks to a closed port. The invoice stores are built on top of their
// backends, and the helpers further down read the server's rows by SQL, past the code under test.
class TestBackendInvoiceStore : public test::TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_online = &keep(makeStore());
        signIn(*m_online);
        // This store is never signed in, because its port answers nothing; its requests fail as a
        // lost connection does.
        m_offline = &keep(makeStore(server().closedPortUrl()));
    }

    QString supportFolder(const QString& name = QStringLiteral("support")) const { return m_folder.filePath(name); }
    // The folder name stands for a device. Stores built with the same name share one register and
    // its side files (.pending, .conflicts, .settings, .damaged), so one store can pick up what
    // another left behind; a different name gives a device that knows nothing of the first.
    QString registerPath(const QString& folder = QStringLiteral("support")) const
    {
        return invoiceRegisterFile(supportFolder(folder), m_companyId);
    }

    // Each call makes a fresh store over the same backend, so whatever it knows about earlier work
    // comes from the files in its folder, as after a restart of the app.
    std::unique_ptr<InvoiceStore> onlineStore(const QString& folder = QStringLiteral("support"))
    {
        return std::make_unique<InvoiceStore>(registerPath(folder), m_companyId, m_online->backend());
    }
    // Uses the default folder, the same one as onlineStore() without an argument. That is how a
    // test saves something without a connection and then lets an online store find it.
    std::unique_ptr<InvoiceStore> offlineStore()
    {
        return std::make_unique<InvoiceStore>(registerPath(), m_companyId, m_offline->backend());
    }

    // Each call takes a new id, so two drafts in one test are different documents. To save the
    // same document again, a test has to keep the returned value and change it.
    Invoice draft(const QString& notes = {}) const
    {
        Invoice document = sampleInvoice(newId(), QStringLiteral("invoice"), m_companyId);
        document.notes = notes;
        return document;
    }

    // The document as the server holds it, or null.
    Json serverDocument(const QString& id) const
    {
        // The payload is read as text and parsed below, so it can be compared with
        // Invoice::toJson() as a JSON value. The revision, number and state columns are returned
        // beside it, which lets a test check the columns separately from the document.
        const Json rows = server().sql(QStringLiteral("select payload::text as payload, revision, number, state "
                                                      "from sales_invoices where id = $1::uuid"),
                                       {utf8(id)});
        if (rows.empty())
            return nullptr;
        Json row = rows[0];
        row["payload"] = Json::parse(row.at("payload").get<std::string>());
        return row;
    }

    qint64 eventCount(const QString& id, const char* event) const
    {
        // An aggregate without grouping returns one row even when nothing matches, so taking [0]
        // also works for a document with no events and gives 0.
        return server()
            .sql(QStringLiteral(
                     "select count(*)::int as n from invoice_events where invoice_id = $1::uuid and event = $2"),
                 {utf8(id), event})[0]
            .at("n")
            .get<qint64>();
    }

    // Puts an order straight into the table and returns its id. Amounts here are in whole currency
    // units, while invoice payments are in hundredths: an order of 246.00 is paid off by payments
    // adding up to 24600.
    QString insertOrder(double revenueGross, double amountPaid = 0) const
    {
        const QString id = newId();
        server().sql(QStringLiteral("insert into orders (id, company_id, order_number, revenue_gross, amount_paid) "
                                    "values ($1::uuid, $2::uuid, $3, $4::numeric, $5::numeric)"),
                     {utf8(id), utf8(m_companyId), utf8(QStringLiteral("ZL/2026/") + id.left(6)),
                      std::to_string(revenueGross), std::to_string(amountPaid)});
        return id;
    }

    // The amount is compared as text, so "3.34" is checked to the last digit without
    // floating-point rounding. The order must exist, because the first row is taken
    // unconditionally.
    Json orderMoney(const QString& id) const
    {
        return server().sql(QStringLiteral("select amount_paid::text as paid, payment_status from orders "
                                           "where id = $1::uuid"),
                            {utf8(id)})[0];
    }

    // Plain pointers to the objects returned by keep(); the fixture does not delete them itself.
    AppStore* m_online = nullptr;
    AppStore* m_offline = nullptr;
};

// Follows one draft through a lost connection: the save leaves a journal file and a waiting copy,
// and the next load through a working store sends the journal, deletes it and clears the waiting
// mark.
TEST_F(TestBackendInvoiceStore, DraftSavedWithoutConnectionWaitsAndIsSentOnceByTheNextLoad)
{
    auto offline = offlineStore();
    const Invoice document = draft(QStringLiteral("bez sieci"));
    // A draft save without a connection returns the local copy instead of throwing; the failure
    // shows only in pendingSync, offline() and the notice.
    const Invoice kept = test::runTask(offline->saveOrIssue(document));
    EXPECT_TRUE(kept.pendingSync);
    EXPECT_TRUE(offline->offline());
    EXPECT_EQ(offline->notice(), QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia."));
    const Json journal = Json::parse(readAll(registerPath() + ".pending"));
    EXPECT_EQ(journal.at("action"), "save");
    // The journal holds the document as it is to be sent, so its flag is false, while the copy
    // returned to the caller says true. The waiting mark belongs to the local side and must not
    // reach the server's payload.
    EXPECT_EQ(journal.at("data").at("pendingSync"), false);
    EXPECT_TRUE(serverDocument(document.id).is_null());

    auto online = onlineStore();
    const QList<Invoice> loaded = test::runTask(online->loadInvoices());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_FALSE(loaded[0].pendingSync);
    EXPECT_EQ(loaded[0].revision, 1);
    EXPECT_EQ(loaded[0].notes, QStringLiteral("bez sieci"));
    EXPECT_FALSE(QFile::exists(registerPath() + ".pending"));
    EXPECT_FALSE(online->offline());
    EXPECT_FALSE(online->notice().has_value());
    // A second load has no journal left to send. The event count of 1 below shows that the draft
    // was not sent again.
    test::runTask(online->loadInvoices());
    EXPECT_EQ(eventCount(document.id, "save"), 1);
    // Both sides hold the same document.
    EXPECT_EQ(serverDocument(document.id).at("payload"), loaded[0].toJson());
    // The load also wrote its result to the register file, so reading it back gives the same list
    // without asking the server.
    EXPECT_EQ(test::runTask(online->readLocalRegister()), loaded);
}

TEST_F(TestBackendInvoiceStore, AnswerLostAfterTheServerAppliedItIsResentAndAppliedOnce)
{
    auto store = onlineStore();
    const Invoice document = draft();
    // The server commits the operation and then drops its answer, once and only for this path. To
    // the client this looks like a lost connection, although the document is already stored with
    // revision 1.
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/invoice_action"));
    const Invoice kept = test::runTask(store->saveOrIssue(document));
    EXPECT_TRUE(kept.pendingSync) << "the answer never came, so the copy waits";
    EXPECT_EQ(serverDocument(document.id).at("revision"), 1);
    ASSERT_TRUE(QFile::exists(registerPath() + ".pending"));

    // The load resends the journal. Had the server taken it for a new save, the revision would
    // become 2 and a second event would appear; both stay at 1, so it recognised the repeated
    // operation.
    const QList<Invoice> loaded = test::runTask(store->loadInvoices());
    EXPECT_FALSE(QFile::exists(registerPath() + ".pending"));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].revision, 1);
    EXPECT_FALSE(loaded[0].pendingSync);
    EXPECT_EQ(serverDocument(document.id).at("revision"), 1);
    EXPECT_EQ(eventCount(document.id, "save"), 1);
}

// A journal must be settled before another operation may start. The first call sends the old
// journal and then refuses its own work, so the second draft is absent from the server; repeating
// the same call succeeds because the journal is gone.
TEST_F(TestBackendInvoiceStore, AnOperationMeetingAJournalSendsItFirstAndAsksForARefresh)
{
    auto offline = offlineStore();
    const Invoice first = draft();
    test::runTask(offline->saveOrIssue(first));

    auto online = onlineStore();
    const Invoice second = draft();
    EXPECT_EQ(messageOf([&] { test::runTask(online->saveOrIssue(second)); }),
              QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
    EXPECT_EQ(serverDocument(first.id).at("revision"), 1);
    EXPECT_TRUE(serverDocument(second.id).is_null());
    EXPECT_FALSE(QFile::exists(registerPath() + ".pending"));
    const Invoice saved = test::runTask(online->saveOrIssue(second));
    EXPECT_EQ(saved.revision, 1);
    EXPECT_FALSE(saved.pendingSync);
}

// The journal and the register may hold different versions of one draft. The journal keeps the
// first version, since its sending may already have been attempted, and the register takes the
// newer text.
TEST_F(TestBackendInvoiceStore, ADraftSavedTwiceOfflineKeepsItsSecondVersion)
{
    auto offline = offlineStore();
    Invoice document = draft(QStringLiteral("pierwsza"));
    test::runTask(offline->saveOrIssue(document));
    document.notes = QStringLiteral("druga");
    test::runTask(offline->saveOrIssue(document));
    // The second save did not rewrite the waiting journal. The newer text lives only in the
    // register at this point.
    EXPECT_EQ(Json::parse(readAll(registerPath() + ".pending")).at("data").at("notes"), "pierwsza");

    auto online = onlineStore();
    // The load first sends "pierwsza", which becomes revision 1 on the server. The local "druga"
    // is then kept, moved onto revision 1 and left waiting, instead of being overwritten by the
    // version just sent.
    const QList<Invoice> loaded = test::runTask(online->loadInvoices());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].notes, QStringLiteral("druga"));
    EXPECT_TRUE(loaded[0].pendingSync);
    EXPECT_EQ(loaded[0].revision, 1) << "rebased on the server's revision";
    EXPECT_EQ(online->notice(), QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia."));
    // The newer local text counts as a continuation of the sent version, not as a rival change, so
    // nothing is written to the conflicts file.
    EXPECT_FALSE(QFile::exists(registerPath() + ".conflicts"));

    // Sending it again is an ordinary save over the server's revision.
    const Invoice saved = test::runTask(online->saveOrIssue(loaded[0]));
    EXPECT_EQ(saved.revision, 2);
    EXPECT_EQ(serverDocument(document.id).at("payload").at("notes"), "druga");
    EXPECT_FALSE(test::runTask(online->loadInvoices())[0].pendingSync);
}

// Covers three outcomes of a merge. A waiting copy at revision 5 against the server's 5 keeps the
// local text; one at revision 4 against 5 gives way to the server and is saved to the conflicts
// file; an issued document unknown to the server stays in the list.
TEST_F(TestBackendInvoiceStore, MergeAgainstTheServersCopies)
{
    auto store = onlineStore();
    Invoice same = draft(QStringLiteral("serwer"));
    Invoice older = draft(QStringLiteral("serwer"));
    for (Invoice* d : {&same, &older}) {
        test::runTask(store->saveOrIssue(*d));
        // Changed four more times on another device.
        Invoice onServer = *d;
        onServer.revision = 5;
        // Written past the store, so the local side learns nothing of it. The revision is stored
        // both in its column and inside the payload, and both have to be set to 5 to describe the
        // same document.
        server().sql(QStringLiteral("update sales_invoices set revision = 5, payload = $2::json where id = $1::uuid"),
                     {utf8(d->id), json::dump(onServer.toJson()).toStdString()});
    }
    Invoice localIssued = draft();
    localIssued.state = "issued";
    localIssued.number = "FV/9999/2025";
    same.revision = 5;
    same.pendingSync = true;
    same.notes = "moje";
    older.revision = 4;
    older.pendingSync = true;
    older.notes = "moje";
    // Sets the register to exactly these three documents, replacing what the two saves above left
    // in it.
    test::runTask(store->saveLocalRegister({same, older, localIssued}));

    const QList<Invoice> loaded = test::runTask(store->loadInvoices());
    // Each document becomes its notes plus a star when it waits, for example "moje*". The order of
    // the two server documents is not fixed by this test, so they are looked up by shape; only the
    // local issued one is expected last.
    QStringList shape;
    for (const Invoice& d : loaded)
        shape.append(d.notes + (d.pendingSync ? "*" : ""));
    EXPECT_EQ(loaded.size(), 3);
    EXPECT_TRUE(shape.contains("moje*")) << shape.join(',').toStdString();
    EXPECT_TRUE(shape.contains("serwer")) << shape.join(',').toStdString();
    EXPECT_EQ(loaded.last().id, localIssued.id);
    // Each conflict is one JSON document on its own line. Splitting "document\n" gives two parts,
    // the second empty, so a size of 2 means exactly one conflict was recorded.
    const QList<QByteArray> conflictLines = readAll(registerPath() + ".conflicts").split('\n');
    ASSERT_EQ(conflictLines.size(), 2) << "one line and the final newline";
    EXPECT_EQ(Invoice::fromJson(Json::parse(conflictLines[0])), older);
    // The local issued document sets its notice last in the walk, after the conflict's.
    EXPECT_EQ(store->notice(),
              QStringLiteral("Masz dokumenty lokalne. Użyj przycisku „Przenieś do wspólnego rejestru”."));
}

// Separates failures that may pass from a refusal. A server error or a dead connection returns the
// local register with a notice, while a 403 is thrown to the caller, because showing the list
// would ignore the lost access.
TEST_F(TestBackendInvoiceStore, LoadFailuresKeepTheLocalRegisterUnlessAccessIsRefused)
{
    auto store = onlineStore();
    const Invoice local = draft();
    test::runTask(store->saveLocalRegister({local}));
    const QByteArray before = readAll(registerPath());

    // The fault applies to one request on the table's path, so each failing load has to arrange
    // its own.
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("awaria"),
                      QStringLiteral("/rest/v1/sales_invoices"));
    EXPECT_EQ(test::runTask(store->loadInvoices()), QList<Invoice>{local});
    EXPECT_TRUE(store->offline());
    EXPECT_EQ(store->notice(), QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."));
    // The failed load left the file byte for byte as it was, so a later load still starts from the
    // same local documents.
    EXPECT_EQ(readAll(registerPath()), before);

    server().failNext(1, 403, QStringLiteral("42501"), QStringLiteral("odmowa"),
                      QStringLiteral("/rest/v1/sales_invoices"));
    EXPECT_EQ(messageOf([&] { test::runTask(store->loadInvoices()); }),
              QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur."));

    // This store shares the folder with the one above, so it finds the same draft, but its notice
    // speaks of the missing connection rather than of an unconfirmed operation.
    auto offline = offlineStore();
    EXPECT_EQ(test::runTask(offline->loadInvoices()), QList<Invoice>{local});
    EXPECT_EQ(offline->notice(), QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po "
                                                "połączeniu z internetem, aby sprawdzić wynik operacji."));
}

// A number is the next one of its series, not below the configured start and not already in use.
// The start may be a JSON number or a string of digits, as 50 and "7" show.
TEST_F(TestBackendInvoiceStore, IssueNumbersFollowTheSeriesStartAndNumbersInUse)
{
    auto store = onlineStore();
    test::runTask(store->saveSettings({{"numberStartFV", 50}, {"numberStartPF", "7"}}));
    EXPECT_EQ(test::runTask(store->loadSettings()).at("numberStartFV"), 50);
    // Saving also leaves a local copy of the settings beside the register, with the value still a
    // string as it was given.
    EXPECT_EQ(Json::parse(readAll(registerPath() + ".settings")).at("numberStartPF"), "7");

    const Invoice first = test::runTask(store->saveOrIssue(draft(), true));
    EXPECT_EQ(first.number, QStringLiteral("FV/0050/2026"));
    EXPECT_EQ(first.state, QStringLiteral("issued"));
    EXPECT_EQ(serverDocument(first.id).at("number"), "FV/0050/2026");
    EXPECT_EQ(eventCount(first.id, "issue"), 1);

    // An imported document brings its own number. After FV/0050 the series would continue with
    // 0051, but that is now taken, so the next issue gets 0052.
    Invoice imported = draft();
    imported.state = "issued";
    imported.number = "FV/0051/2026";
    test::runTask(store->runOperation("import", imported.toJson()));
    EXPECT_EQ(test::runTask(store->saveOrIssue(draft(), true)).number, QStringLiteral("FV/0052/2026"));

    // Each kind counts in its own series: the proforma starts at 7 and is not moved by the
    // invoices issued before it.
    Invoice proforma = draft();
    proforma.kind = "proforma";
    EXPECT_EQ(test::runTask(store->saveOrIssue(proforma, true)).number, QStringLiteral("PF/0007/2026"));

    // A number in use refuses an import.
    Invoice clash = draft();
    clash.state = "issued";
    clash.number = "FV/0051/2026";
    EXPECT_EQ(messageOf([&] { test::runTask(store->runOperation("import", clash.toJson())); }),
              QStringLiteral("Dokument o tym numerze już istnieje. Odśwież listę."));

    // Monthly numbering adds the month to the number and counts separately from the yearly series,
    // so this document gets 0001 although 0052 was already given out.
    test::runTask(store->saveSettings({{"numberingMode", "monthly"}}));
    EXPECT_EQ(test::runTask(store->saveOrIssue(draft(), true)).number, QStringLiteral("FV/0001/03/2026"));
}

TEST_F(TestBackendInvoiceStore, TwoIssuesAtOnceGetTwoNumbers)
{
    // Separate folders keep the two stores from meeting each other's journal, which would make one
    // of them refuse. What is left to compete for is the number on the server.
    auto left = onlineStore(QStringLiteral("left"));
    auto right = onlineStore(QStringLiteral("right"));
    auto issueLeft = left->saveOrIssue(draft(), true);
    auto issueRight = right->saveOrIssue(draft(), true);
    const QString a = test::runTask(std::move(issueLeft)).number;
    const QString b = test::runTask(std::move(issueRight)).number;
    EXPECT_NE(a, b);
    // Which store gets which number is not fixed. The pattern admits only 0001 and 0002, and with
    // the inequality above the two results must be exactly that pair.
    EXPECT_EQ(QStringList({a, b}).filter(QRegularExpression("^FV/000[12]/2026$")).size(), 2)
        << a.toStdString() << " " << b.toStdString();
}

// Checks the rule on both sides: the store refuses a document it knows to be issued, and the
// server refuses one that is presented as a draft. Deleting is allowed for drafts alone.
TEST_F(TestBackendInvoiceStore, SavingOrDeletingAnIssuedDocumentIsRefused)
{
    auto store = onlineStore();
    const Invoice issued = test::runTask(store->saveOrIssue(draft(), true));
    EXPECT_EQ(messageOf([&] { test::runTask(store->saveOrIssue(issued)); }),
              QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
    // The server refuses it too, for a device whose register does not know the document is issued.
    Invoice stale = issued;
    stale.state = "draft";
    stale.number = "";
    EXPECT_EQ(messageOf([&] { test::runTask(store->runOperation("save", stale.toJson())); }),
              QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
    EXPECT_EQ(messageOf([&] {
                  // The revision sent is not the current one, yet the answer is about the document
                  // being issued rather than about a stale copy.
                  test::runTask(store->runOperation("delete", {{"id", utf8(issued.id)}, {"revision", 0}}));
              }),
              QStringLiteral("Wystawionego dokumentu nie można usunąć. Użyj korekty."));
    EXPECT_FALSE(QFile::exists(registerPath() + ".pending")) << "a refusal ends the journal";

    const Invoice saved = test::runTask(store->saveOrIssue(draft()));
    test::runTask(store->runOperation("delete", {{"id", utf8(saved.id)}, {"revision", saved.revision}}));
    EXPECT_TRUE(serverDocument(saved.id).is_null());
    // The row is gone, but its event remains, so the history of a document outlives the document.
    EXPECT_EQ(eventCount(saved.id, "delete"), 1);
}

TEST_F(TestBackendInvoiceStore, APaymentCountsOnTheOrder)
{
    auto store = onlineStore();
    const QString orderId = insertOrder(246.00);
    Invoice document = draft();
    document.orderId = orderId;
    const Invoice issued = test::runTask(store->saveOrIssue(document, true));
    // The caller makes the operation id, and it also becomes the id of the payment. Keeping it for
    // a retry is what makes the retry harmless; a new id would mean a new payment.
    const QString operation = QStringLiteral("payment-") + newId();
    test::runTask(recordInvoicePayment(*store, issued.id, 12300, "2026-03-20", "przelew", operation));
    // 12300 hundredths are 123.00 of the order's 246.00, hence partial. The later payment of the
    // same size, under another id, brings it to 246.00 and the status to paid.
    EXPECT_EQ(orderMoney(orderId).at("paid"), "123.00");
    EXPECT_EQ(orderMoney(orderId).at("payment_status"), "partial");
    // The same dialog saving again repeats the same operation: nothing is counted twice.
    test::runTask(recordInvoicePayment(*store, issued.id, 12300, "2026-03-20", "przelew", operation));
    EXPECT_EQ(orderMoney(orderId).at("paid"), "123.00");

    const QList<Invoice> loaded = test::runTask(store->readLocalRegister());
    ASSERT_EQ(loaded.size(), 1);
    ASSERT_EQ(loaded[0].payments.size(), 1u);
    EXPECT_EQ(loaded[0].payments[0].at("id"), utf8(operation));
    EXPECT_EQ(loaded[0].settledTotal(), 12300);
    EXPECT_EQ(eventCount(issued.id, "payment"), 1);

    test::runTask(recordInvoicePayment(*store, issued.id, 12300, "2026-03-21", "", QStringLiteral("p2-") + newId()));
    EXPECT_EQ(orderMoney(orderId).at("payment_status"), "paid");
}

TEST_F(TestBackendInvoiceStore, APaymentOnAnInvoiceForSeveralOrdersIsSplitWithoutLosingAGrosz)
{
    auto store = onlineStore();
    const QString first = insertOrder(100.00);
    const QString second = insertOrder(200.00);
    Invoice document = draft();
    // The invoice names its orders in extras, with their shares in hundredths: 10000 and 20000,
    // one third and two thirds.
    document.extras = {{"orders", Json::array({Json{{"id", utf8(first)}, {"number", "A"}, {"gross", 10000}},
                                               Json{{"id", utf8(second)}, {"number", "B"}, {"gross", 20000}}})}};
    const Invoice issued = test::runTask(store->saveOrIssue(document, true));
    test::runTask(recordInvoicePayment(*store, issued.id, 1001, "2026-03-20", "", newId()));
    // A third of 1001 is 333.67, rounded to 334, and the second order takes the remaining 667, so
    // the parts add up to 1001. Rounding both down would give 333 and 667 and lose one.
    EXPECT_EQ(orderMoney(first).at("paid"), "3.34");
    EXPECT_EQ(orderMoney(second).at("paid"), "6.67");
    // A refund is a negative payment and is split the same way, -334 and -667. Any other split
    // would leave one order above zero and the other below it.
    test::runTask(recordInvoicePayment(*store, issued.id, -1001, "2026-03-21", "zwrot", newId()));
    EXPECT_EQ(orderMoney(first).at("paid"), "0.00");
    EXPECT_EQ(orderMoney(second).at("paid"), "0.00");
    EXPECT_EQ(orderMoney(first).at("payment_status"), "unpaid");
}

// Money paid on an order before it had a document enters as an "opening" payment, 50.00 becoming
// 5000. It goes to the first document issued for the order and must not be added again by later
// ones.
TEST_F(TestBackendInvoiceStore, AnOrdersEarlierPaymentEntersOnce)
{
    auto store = onlineStore();
    const QString orderId = insertOrder(300.00, 50.00);
    Invoice proforma = draft();
    proforma.kind = "proforma";
    proforma.orderId = orderId;
    const Invoice issuedProforma = test::runTask(store->saveOrIssue(proforma, true));
    ASSERT_EQ(issuedProforma.payments.size(), 1u);
    EXPECT_EQ(issuedProforma.payments[0].at("type"), "opening");
    EXPECT_EQ(issuedProforma.payments[0].at("amount"), 5000);

    // The invoice made from the proforma takes its payments over and settles it.
    Invoice invoice = draft();
    invoice.orderId = orderId;
    invoice.proformaId = issuedProforma.id;
    const Invoice issued = test::runTask(store->saveOrIssue(invoice, true));
    // One payment, not two: the opening amount came over from the proforma, and the order's
    // earlier payment was not entered a second time beside it.
    ASSERT_EQ(issued.payments.size(), 1u);
    EXPECT_EQ(issued.payments[0].at("type"), "opening");
    EXPECT_EQ(issued.proformaNumber, issuedProforma.number);
    // Issuing the invoice also changed the proforma on the server, which now points to the invoice
    // by id and number. The two documents are linked in both directions.
    const Json converted = serverDocument(issuedProforma.id).at("payload");
    EXPECT_EQ(converted.at("convertedTo"), utf8(issued.id));
    EXPECT_EQ(converted.at("convertedNumber"), utf8(issued.number));

    Invoice another = draft();
    another.orderId = orderId;
    another.duplicateReason = "dopłata";
    // The order still shows money paid, but that amount already belongs to the earlier documents,
    // so this one starts with no payments.
    EXPECT_TRUE(test::runTask(store->saveOrIssue(another, true)).payments.empty());
}

// Tries the same operations as a manager of this company who may view prices and as the owner of a
// different company. Both must get the same refusal, so neither a role below owner nor ownership
// elsewhere opens the register.
TEST_F(TestBackendInvoiceStore, OnlyTheOwnerOfTheCompany)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("manager"), {{"can_view_prices", true}});
    const Person stranger = createPerson(QStringLiteral("stranger"));
    createCompany(stranger, QStringLiteral("Inna lakiernia"));
    auto owned = onlineStore();
    const Invoice issued = test::runTask(owned->saveOrIssue(draft(), true));

    for (const Person& person : {worker, stranger}) {
        AppStore& app = keep(makeStore());
        signIn(app, person);
        // Each person gets a register in a folder of their own, but for the owner's company.
        // Sharing the owner's folder would show the owner's documents from the disk and say
        // nothing about the server's rules.
        InvoiceStore store(registerPath(person.id), m_companyId, app.backend());
        const QString refused = QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur.");
        const Invoice refusedDraft = draft();
        EXPECT_EQ(messageOf([&] { test::runTask(store.saveOrIssue(refusedDraft)); }), refused)
            << person.email.toStdString();
        EXPECT_EQ(messageOf([&] { test::runTask(store.saveSettings(Json::object())); }), refused);
        EXPECT_EQ(
            messageOf([&] { test::runTask(recordInvoicePayment(store, issued.id, 100, "2026-03-20", "", newId())); }),
            refused);
        EXPECT_EQ(messageOf([&] { test::runTask(store.runOperation("amend_before_ksef", Json::object())); }), refused);
        EXPECT_EQ(messageOf([&] {
                      test::runTask(app.backend().rpc("invoice_tools_capabilities", {{"company", utf8(m_companyId)}}));
                  }),
                  refused);
        // Reading the register gives them none of the owner's documents (only their own refused draft, still waiting
        // on the device), and the table of answers is closed to every client.
        const QList<Invoice> seen = test::runTask(store.loadInvoices());
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].id, refusedDraft.id);
        EXPECT_TRUE(seen[0].pendingSync);
        EXPECT_TRUE(serverDocument(refusedDraft.id).is_null());
        EXPECT_TRUE(store.notice() == std::nullopt);
        // This table refuses the query itself, unlike the register, where a person without access
        // simply gets no rows.
        EXPECT_THROW(test::runTask(app.backend().from("invoice_operations").select("*").execute()), BackendError);
    }
    // Neither refused payment reached the owner's invoice.
    EXPECT_EQ(serverDocument(issued.id).at("payload").at("payments"), Json::array());

    // A document naming another company is refused even for the owner of the company it is sent for.
    Invoice foreign = draft();
    // The operation is sent for the owner's own company, and only the document names another. The
    // company inside the payload is therefore checked as well as the one the call is made for.
    foreign.companyId = newId();
    EXPECT_EQ(messageOf([&] { test::runTask(owned->runOperation("save", foreign.toJson())); }),
              QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur."));
}

// Documents, their answers and the settings change only through the operations, even for the owner.
TEST_F(TestBackendInvoiceStore, TheOwnerCannotWriteTheTablesDirectly)
{
    auto store = onlineStore();
    const Invoice saved = test::runTask(store->saveOrIssue(draft(QStringLiteral("przez operację"))));
    BackendClient& client = m_online->backend();
    Invoice forged = draft();
    // The row is shaped like an issued invoice with a number, so accepting it would bypass both
    // the numbering and the event log.
    const Json rows[] = {
        Json{{"id", utf8(forged.id)},
             {"company_id", utf8(m_companyId)},
             {"state", "issued"},
             {"number", "FV/0001/2026"},
             {"payload", forged.toJson()}},
    };
    EXPECT_THROW(test::runTask(client.from("sales_invoices").insert(rows[0]).execute()), BackendError);
    EXPECT_THROW(test::runTask(client.from("invoice_operations")
                                   .insert({{"company_id", utf8(m_companyId)},
                                            {"operation_id", "x"},
                                            {"action_name", "save"},
                                            {"answer", Json::object()}})
                                   .execute()),
                 BackendError);
    EXPECT_THROW(test::runTask(client.from("invoice_settings")
                                   .insert({{"company_id", utf8(m_companyId)}, {"payload", Json::object()}})
                                   .execute()),
                 BackendError);
    // An update or a delete matches no row the owner may change.
    test::runTask(client.from("sales_invoices").update({{"number", "FV/0001/2026"}}).eq("id", saved.id).execute());
    // Like the update above, this call does not throw: it completes without touching the row. Only
    // the values read back below can show that nothing changed.
    test::runTask(client.from("sales_invoices").remove().eq("id", saved.id).execute());
    EXPECT_TRUE(serverDocument(forged.id).is_null());
    EXPECT_EQ(serverDocument(saved.id).at("number"), "");
    EXPECT_EQ(serverDocument(saved.id).at("payload").at("notes"), "przez operację");
    // The helpers behind the operations are not callable.
    EXPECT_THROW(
        test::runTask(client.rpc("invoice_save_draft", {{"company", utf8(m_companyId)}, {"doc", forged.toJson()}})),
        BackendError);
    EXPECT_TRUE(serverDocument(forged.id).is_null());
}

TEST_F(TestBackendInvoiceStore, OwnerToolsAndTheAmendOperation)
{
    auto store = onlineStore();
    EXPECT_EQ(test::runTask(m_online->backend().rpc("invoice_tools_capabilities", {{"company", utf8(m_companyId)}})),
              Json::parse(R"({"orderBundles":true})"));
    // The operation answers with an empty object, and no document with the id "x" has to exist for
    // it.
    EXPECT_EQ(test::runTask(store->runOperation("amend_before_ksef", {{"id", "x"}})), Json::object());
    // Zero is just below the lowest permitted start, so it is refused rather than raised to 1.
    EXPECT_EQ(messageOf([&] {
                  test::runTask(store->saveSettings({{"numberStartKOR", 0}}));
              }),
              QStringLiteral("Numer początkowy musi wynosić od 1 do 999999999."));
}

// Damage to the local files must cost neither the evidence nor the server's documents. Loading
// sets both files aside under a .damaged name and builds the register again from the server.
TEST_F(TestBackendInvoiceStore, DamagedRegisterAndJournalAreKeptAsideAndTheServersDocumentsLoad)
{
    auto store = onlineStore();
    const Invoice saved = test::runTask(store->saveOrIssue(draft(QStringLiteral("na serwerze"))));
    // The two kinds of damage differ: the register is cut off and is not valid JSON, while the
    // journal is valid JSON but an array where an operation is expected.
    const QByteArray damagedRegister = "{\"version\": 1, \"companyId\": ";
    const QByteArray damagedJournal = "[\"nie operacja\"]";
    writeAll(registerPath(), damagedRegister);
    writeAll(registerPath() + ".pending", damagedJournal);

    // Until a load repairs it, a write refuses rather than replace what it cannot read.
    EXPECT_THROW(test::runTask(store->putLocal(draft())), FormatError);
    EXPECT_EQ(readAll(registerPath()), damagedRegister);

    const QList<Invoice> loaded = test::runTask(store->loadInvoices());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].notes, QStringLiteral("na serwerze"));
    EXPECT_EQ(loaded[0].revision, saved.revision);
    EXPECT_EQ(readAll(registerPath() + ".damaged"), damagedRegister);
    EXPECT_EQ(readAll(registerPath() + ".pending.damaged"), damagedJournal);
    EXPECT_FALSE(QFile::exists(registerPath() + ".pending"));
    EXPECT_EQ(test::runTask(store->readLocalRegister()), loaded);
    EXPECT_EQ(store->notice(), QStringLiteral("Plik rejestru faktur był uszkodzony. Jego kopię zachowano obok "
                                              "rejestru, a dokumenty wczytano z serwera."));
}

// The settings dialogs save their keys over fresh settings and refuse when another device changed the same key.
class TestInvoiceSettingsPatch : public TestBackendInvoiceStore {
protected:
    void SetUp() override
    {
        TestBackendInvoiceStore::SetUp();
        seedDataFile(*m_online);
        m_store = onlineStore();
        m_state = std::make_unique<InvoiceRegisterStateBase>(*m_online, m_store.get());
        test::runTask(m_store->saveSettings({{"sellerName", "Lakiernia"},
                                             {"serviceCatalog", Json::array({"Malowanie"})},
                                             {"vatChecks", Json::array()}}));
        // The held settings are what a dialog would have been opened with. saveSettingsPatch
        // compares the server's present values with them, so they must be loaded before another
        // device changes anything.
        m_state->setHeldSettings(test::runTask(m_store->loadSettings()));
    }

    // What another device saves meanwhile.
    void changeElsewhere(const char* key, const Json& value)
    {
        // Another folder makes this a separate device. It loads the current settings, replaces one
        // key and saves the whole object, so the other keys keep the server's values.
        auto other = onlineStore(QStringLiteral("other"));
        Json settings = test::runTask(other->loadSettings());
        settings[key] = value;
        test::runTask(other->saveSettings(settings));
    }

    // m_state holds a plain pointer to this store. Members are destroyed in reverse order, so
    // declaring the store first keeps it alive until the state is gone.
    std::unique_ptr<InvoiceStore> m_store;
    std::unique_ptr<InvoiceRegisterStateBase> m_state;
};

// Two devices change different keys. The patch is laid over settings loaded afresh, so the other
// device's seller name survives beside the new catalogue, and the held settings become the same
// merged object the server has.
TEST_F(TestInvoiceSettingsPatch, SavesThePatchAndHoldsTheResult)
{
    changeElsewhere("sellerName", "Zmieniona gdzie indziej");
    test::runTask(m_state->saveSettingsPatch({{"serviceCatalog", Json::array({"Malowanie", "Piaskowanie"})}}));
    const Json expected = Json::parse(R"({"sellerName":"Zmieniona gdzie indziej",)"
                                      R"("serviceCatalog":["Malowanie","Piaskowanie"],"vatChecks":[]})");
    EXPECT_EQ(m_state->heldSettings(), expected);
    EXPECT_EQ(Json::parse(server()
                              .sql(QStringLiteral("select payload::text as p from invoice_settings "
                                                  "where company_id = $1::uuid"),
                                   {utf8(m_companyId)})[0]
                              .at("p")
                              .get<std::string>()),
              expected);
}

// A key counts as changed elsewhere when the server's value differs from the held one. That
// refuses a patch to the same key, but vatChecks is exempt and is saved despite the difference.
TEST_F(TestInvoiceSettingsPatch, AKeyChangedElsewhereRefusesExceptTheVatChecks)
{
    const QString changed = QStringLiteral("Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane "
                                           "przed ponowną edycją.");
    changeElsewhere("vatChecks", Json::array({Json{{"nip", "5260250995"}}}));
    const Json check = Json::array({Json{{"nip", "5260250995"}}, Json{{"nip", "1234563218"}}});
    test::runTask(m_state->saveSettingsPatch({{"vatChecks", check}}));
    EXPECT_EQ(m_state->heldSettings().at("vatChecks"), check);

    // The state still holds "Malowanie" for this key while the server now has "Cudzy", so the
    // patch is refused and the other device's value stays.
    changeElsewhere("serviceCatalog", Json::array({"Cudzy"}));
    EXPECT_EQ(messageOf([&] {
                  test::runTask(m_state->saveSettingsPatch({{"serviceCatalog", Json::array()}}));
              }),
              changed);
    EXPECT_EQ(test::runTask(m_store->loadSettings()).at("serviceCatalog"), Json::array({"Cudzy"}));
}

// Two ways of losing access give the same message: the state is no longer shown, or its store
// belongs to a company other than the app's current one. The settings are compared at the end to
// show that neither attempt wrote anything.
TEST_F(TestInvoiceSettingsPatch, ALostAccessRefusesBeforeAnythingIsSaved)
{
    const QString lost = QStringLiteral("Utracono dostęp do ustawień tej lakierni.");
    const Json before = test::runTask(m_store->loadSettings());
    m_state->setShown(false);
    EXPECT_EQ(messageOf([&] { test::runTask(m_state->saveSettingsPatch({{"sellerName", "X"}})); }), lost);
    // Shown again, so that the next refusal can come only from the company that does not match.
    m_state->setShown(true);
    InvoiceStore otherCompany(registerPath(), newId(), m_online->backend());
    InvoiceRegisterStateBase foreign(*m_online, &otherCompany);
    EXPECT_EQ(messageOf([&] { test::runTask(foreign.saveSettingsPatch({{"sellerName", "X"}})); }), lost);
    EXPECT_EQ(test::runTask(m_store->loadSettings()), before);
}

} // namespace
} // namespace tinctoria
