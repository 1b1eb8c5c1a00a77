/*
 * Exercises the register of own payments for purchase invoices, kept per company and tax number in
 * one JSON file. The fixture fixes the clock, loads a store in a temporary folder and records the
 * settlement basis of one document, since entries are accepted only against a matching basis. An
 * entry first becomes pending and is then checked against the history and committed, with access
 * asked along the way. The tests follow that path through success, refusals before and after the
 * pending step, retries, damaged files and a held lock.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/Json.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentStore.h"
#include "sync/FileLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_payment_store {

const QString document = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");
const QString nip = QStringLiteral("7792389217");

// Pads the number to twelve decimal digits, so newId(1) ends in 000000000001. Equal numbers give
// equal ids, which lets a test repeat an entry or point a reversal at one.
QString newId(int n) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// SetUp records this same value for the document. An entry carrying a basis that differs in just
// one field, such as the due date, is refused, so the helpers below all use this one.
PurchasePaymentBasis basis(const char* gross = "100.00")
{
    return PurchasePaymentBasis::init(QString::fromLatin1(gross), QStringLiteral("PLN"), QStringLiteral("2025-03-24"));
}

// The default date lies two days before the fixed clock, so it is not refused as a future one.
// Both flags start false, which leaves the duplicate and overpayment checks in force unless a test
// lifts them.
PurchasePaymentEntry payment(int id, const char* amount, const QString& paidOn = QStringLiteral("2025-03-12"),
                             bool allowDuplicate = false, bool allowOverpayment = false)
{
    PurchasePaymentEntry::Fields f;
    f.id = newId(id);
    f.kind = QStringLiteral("payment");
    f.amount = QString::fromLatin1(amount);
    f.paidOn = paidOn;
    f.basis = basis();
    f.allowDuplicate = allowDuplicate;
    f.allowOverpayment = allowOverpayment;
    return PurchasePaymentEntry::create(f);
}

// The second number picks the entry being withdrawn. The amount is zero because the withdrawn sum
// follows from the entry named in reverses; nothing here checks that such an entry exists, so
// tests can aim at a missing one.
PurchasePaymentEntry reversalOf(int id, int reverses)
{
    PurchasePaymentEntry::Fields f;
    f.id = newId(id);
    f.kind = QStringLiteral("reversal");
    f.amount = QStringLiteral("0");
    f.paidOn = QStringLiteral("2025-03-13");
    f.method = QStringLiteral("other");
    f.note = QStringLiteral("Błędny wpis");
    f.reverses = newId(reverses);
    f.basis = basis();
    return PurchasePaymentEntry::create(f);
}

class TestPurchasePaymentStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Noon on 14 March makes that day the latest one accepted as a payment date: 2025-03-14
        // passes and 2025-03-15 is in the future.
        Clock::setFixed(Instant::parseIso(u"2025-03-14T12:00:00Z"));
        m_store = std::make_unique<PurchasePaymentStore>(folder(), QStringLiteral("firma-1"), nip);
        // Loading has to come first, because a store that is not loaded refuses setBasis.
        runTask(m_store->load());
        runTask(m_store->setBasis(document, basis()));
    }
    // The fixed time is set through a static call and would otherwise carry over into tests that
    // run later in the process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    QString folder() const { return m_dir.filePath(QStringLiteral("ksef-purchases/PROD/firma-1/") + nip); }
    // A file that cannot be opened gives the same empty bytes as an empty one, so a test about the
    // file's absence has to ask QFile::exists instead.
    QByteArray file() const
    {
        QFile f(m_store->file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Access is granted on each question, and the one call both takes the entry and commits it. An
    // exception from the task leaves runTask, so a refused entry fails the test unless the caller
    // catches it.
    void add(const PurchasePaymentEntry& entry)
    {
        runTask(m_store->addPending(document, entry, [] { return true; }));
    }
    // Not a dry run: when nothing is thrown the result is "<no error>" and the entry has been
    // added to the register.
    QString refusalOf(const PurchasePaymentEntry& entry)
    {
        return test::thrownMessage([&] { add(entry); });
    }
    QStringList committedIds() const
    {
        QStringList ids;
        for (const PurchasePaymentEntry& e : m_store->committedEntries(document))
            ids.append(e.id());
        return ids;
    }
    QString due() const
    {
        // The row repeats the gross amount and currency of the default basis, so the balance is
        // worked out for the same document terms the entries were made against.
        Json row = {{"ksefNumber", document.toStdString()}, {"grossAmount", "100.00"}, {"currency", "PLN"}};
        const auto balance = m_store->balanceOf(PurchaseInvoiceMeta::fromJson(row));
        return balance ? formatMinorUnitsBig(balance->amountDue()) : QStringLiteral("none");
    }

    // Declared before the store, so it is destroyed after it and the folder outlasts the object
    // that writes there.
    QTemporaryDir m_dir;
    std::unique_ptr<PurchasePaymentStore> m_store;
};

TEST_F(TestPurchasePaymentStore, CommitsEntriesAndWritesTheWholeRegister)
{
    add(payment(1, "60.00"));
    // The decimal comma is accepted and normalised: the entry reads back as 30.00 below, and
    // 100.00 - 60.00 - 30.00 leaves 10.00 due.
    add(payment(2, "30,00"));
    EXPECT_EQ(committedIds(), (QStringList{newId(1), newId(2)}));
    EXPECT_FALSE(m_store->hasPending(document));
    EXPECT_EQ(due(), QStringLiteral("10.00"));
    const Json saved = json::parse(file());
    EXPECT_EQ(json::qstr(saved.at("scope")), m_store->scopeKey());
    EXPECT_EQ(saved.at("events").at(document.toStdString()).size(), 2u);
    EXPECT_TRUE(saved.at("pending").empty());
    EXPECT_EQ(json::qstr(saved.at("documents").at(document.toStdString()).at("dueDate")), QStringLiteral("2025-03-24"));

    // Another store of the folder reads it all back.
    PurchasePaymentStore again(folder(), QStringLiteral("firma-1"), nip);
    runTask(again.load());
    EXPECT_EQ(again.committedEntries(document).size(), 2);
    EXPECT_EQ(again.committedEntries(document).back().amount(), QStringLiteral("30.00"));
}

TEST_F(TestPurchasePaymentStore, RefusesEntriesBeforeTheyAreTaken)
{
    // A refusal at this stage takes nothing, which is why id 1 can be used again on the next line
    // with a permitted date.
    EXPECT_EQ(refusalOf(payment(1, "10.00", QStringLiteral("2025-03-15"))),
              QStringLiteral("Data płatności nie może być przyszła."));
    EXPECT_EQ(refusalOf(payment(1, "10.00", QStringLiteral("2025-03-14"))), QStringLiteral("<no error>"));
    // Access is denied from the first question, so entry 2 does not enter the register.
    EXPECT_EQ(
        test::thrownMessage([&] { runTask(m_store->addPending(document, payment(2, "5.00"), [] { return false; })); }),
        QStringLiteral("Brak dostępu."));
    EXPECT_EQ(committedIds(), QStringList{newId(1)});
}

TEST_F(TestPurchasePaymentStore, ASecondPendingEntryWaitsForTheFirst)
{
    // A commit that cannot write leaves its entry pending.
    int asked = 0;
    // The counter answers yes once and no afterwards. The first yes lets the entry be taken as
    // pending; the later no stops its commit, so the error comes out while the entry stays behind.
    EXPECT_EQ(test::thrownMessage([&] {
                  runTask(m_store->addPending(document, payment(1, "10.00"), [&asked] { return ++asked == 1; }));
              }),
              QStringLiteral("Brak dostępu."));
    EXPECT_TRUE(m_store->hasPending(document));
    EXPECT_EQ(refusalOf(payment(2, "20.00")), QStringLiteral("Najpierw potwierdź poprzedni oczekujący zapis."));
    // The retry needs only the document number, since the entry itself is already held. Entry 2
    // was turned away while the first one waited, so only id 1 is committed.
    runTask(m_store->commitPending({document}, [] { return true; }));
    EXPECT_EQ(committedIds(), QStringList{newId(1)});
}

TEST_F(TestPurchasePaymentStore, RejectsWhatTheHistoryDoesNotAllowAndDropsIt)
{
    // 80.00 + 30.00 would be 110.00 against a document of 100.00. Unlike a commit stopped by lost
    // access, a rejection by the history removes the pending entry, in memory and in the file, so
    // the next entry is not blocked.
    add(payment(1, "80.00"));
    EXPECT_EQ(refusalOf(payment(2, "30.00")), QStringLiteral("Wpis przekroczy kwotę dokumentu."));
    EXPECT_FALSE(m_store->hasPending(document));
    EXPECT_TRUE(json::parse(file()).at("pending").empty());
    // Another 80.00 would also exceed the document, but the duplicate is reported first. With both
    // flags set the same payment goes through and the total reaches 160.00.
    EXPECT_EQ(refusalOf(payment(3, "80.00")), QStringLiteral("Podobny wpis już istnieje."));
    EXPECT_EQ(refusalOf(payment(3, "80.00", QStringLiteral("2025-03-12"), true, true)), QStringLiteral("<no error>"));
    // One message covers three cases: a target that does not exist (9), one already reversed (3,
    // the second time) and one that is itself a reversal (4).
    EXPECT_EQ(refusalOf(reversalOf(4, 9)), QStringLiteral("Nie można ponownie wycofać tego wpisu."));
    add(reversalOf(4, 3));
    EXPECT_EQ(refusalOf(reversalOf(5, 3)), QStringLiteral("Nie można ponownie wycofać tego wpisu."));
    EXPECT_EQ(refusalOf(reversalOf(5, 4)), QStringLiteral("Nie można ponownie wycofać tego wpisu."));
    // With entry 3 withdrawn the total is back to 80.00, so 20.00 reaches exactly 100.00. Meeting
    // the amount is not an overpayment and needs no flag.
    add(payment(6, "20.00"));
    EXPECT_EQ(committedIds(), (QStringList{newId(1), newId(3), newId(4), newId(6)}));
    EXPECT_EQ(due(), QStringLiteral("0.00"));
}

TEST_F(TestPurchasePaymentStore, AnEntryOfAnotherBasisOrAChangedPayloadIsRejected)
{
    PurchasePaymentEntry::Fields f;
    f.id = newId(1);
    f.kind = QStringLiteral("payment");
    f.amount = QStringLiteral("10.00");
    f.paidOn = QStringLiteral("2025-03-12");
    // Only the due date differs from the recorded basis, 1 April instead of 24 March, and that is
    // enough for a refusal.
    f.basis = PurchasePaymentBasis::init(QStringLiteral("100.00"), QStringLiteral("PLN"), QStringLiteral("2025-04-01"));
    EXPECT_EQ(refusalOf(PurchasePaymentEntry::create(f)), QStringLiteral("Brak zgodnej podstawy rozliczenia z XML."));
    add(payment(2, "10.00"));
    // Repeating an entry with the same id and the same content is accepted without effect, so a
    // caller may send it again. The same id with 11.00 instead of 10.00 is a conflict.
    add(payment(2, "10.00"));
    EXPECT_EQ(committedIds(), QStringList{newId(2)});
    EXPECT_EQ(refusalOf(payment(2, "11.00")), QStringLiteral("Sprzeczne dane wpisu płatności."));
}

TEST_F(TestPurchasePaymentStore, AnEqualBasisWritesNothingAndAnotherOneIsRefusedOnceEntriesExist)
{
    const QByteArray before = file();
    // With the file gone, any write by setBasis would bring it back, so its continued absence
    // shows that an equal basis leaves the disk alone.
    QFile::remove(m_store->file());
    runTask(m_store->setBasis(document, basis()));
    EXPECT_FALSE(QFile::exists(m_store->file()));
    add(payment(1, "10.00"));
    const PurchasePaymentBasis later =
        PurchasePaymentBasis::init(QStringLiteral("100.00"), QStringLiteral("PLN"), QStringLiteral("2025-04-24"));
    EXPECT_EQ(test::thrownMessage([&] { runTask(m_store->setBasis(document, later)); }),
              QStringLiteral("XML różni się od zapisanej podstawy rozliczenia."));
    // Shows that SetUp had really written a file; without that, the absence checked above would
    // prove nothing.
    EXPECT_FALSE(before.isEmpty());
}

TEST_F(TestPurchasePaymentStore, ADamagedOrForeignRegisterIsRefusedAndNeverOverwritten)
{
    // Three ways to fail a load: a scope of another company, the right scope with an entry whose
    // payload is empty, and a file one byte over the size limit. The second takes the scope from
    // the store so that the scope check passes and the entry is reached.
    const std::pair<QByteArray, const char16_t*> cases[] = {
        {R"({"scope":"another","events":{},"pending":{},"documents":{}})",
         u"Historia płatności należy do innej lakierni."},
        {QByteArray(R"({"scope":")") + m_store->scopeKey().toLatin1()
             + R"(","events":{"x":[{"event_id":"1","payload":{}}]},"pending":{},"documents":{}})",
         u"Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku."},
        {QByteArray(maxPurchasePaymentsBytes + 1, ' '), u"Historia płatności jest zbyt duża."},
    };
    for (const auto& [bytes, message] : cases) {
        {
            // The inner block closes the file, and so flushes it, before the reader opens it.
            QFile damaged(m_store->file());
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(bytes);
        }
        PurchasePaymentStore reader(folder(), QStringLiteral("firma-1"), nip);
        EXPECT_EQ(test::thrownMessage([&] { runTask(reader.load()); }), QString::fromUtf16(message));
        EXPECT_FALSE(reader.isLoaded());
        // After a failed load the store refuses to write. Otherwise a register that began empty in
        // memory could replace the history on disk, which the last check of the loop rules out by
        // comparing the bytes.
        EXPECT_EQ(test::thrownMessage([&] { runTask(reader.setBasis(document, basis())); }),
                  QStringLiteral("Historia płatności nie została wczytana. Odśwież ekran zakupów."));
        EXPECT_EQ(file(), bytes);
    }
}

TEST_F(TestPurchasePaymentStore, AWriteWaitsForAnotherProcessHoldingTheLock)
{
    std::optional<FileLock> held = FileLock::tryAcquire(folder() + QStringLiteral("/payments.json.lock"));
    ASSERT_TRUE(held);
    bool done = false;
    // The pointers are passed as parameters because a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto adding = [](PurchasePaymentStore* store, bool* done) -> QCoro::Task<void> {
        co_await store->addPending(document, payment(1, "10.00"), [] { return true; });
        *done = true;
    };
    QCoro::Task<void> running = adding(m_store.get(), &done);
    // Several turns of the event loop give the task the chance to go wrong, that is, to finish or
    // write in spite of the lock.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // The entry is in memory, but nothing reached the file while the lock was held by someone else.
    EXPECT_FALSE(done);
    EXPECT_FALSE(file().contains(newId(1).toUtf8()));
    // Once released, the waiting task has to finish without being started again; waitUntil gives
    // it the time to do so.
    held->release();
    ASSERT_TRUE(test::waitUntil([&done] { return done; }));
    EXPECT_EQ(committedIds(), QStringList{newId(1)});
    EXPECT_TRUE(file().contains(newId(1).toUtf8()));
    runTask(std::move(running));
}

} // namespace test_purchase_payment_store
