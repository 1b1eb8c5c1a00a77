// The purchases screen's hand-overs without a screen: the visible list as CSV under the period's month, and the ZIP
// of 1 to 50 visible or selected documents with its confirmation, progress, cancellation and outcomes.

#include "PurchasesFixture.h"

#include "purchases/PurchaseMetadataCsv.h"

#include <stdexcept>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_exports {

// Drives the CSV and ZIP exports of PurchasesState with callbacks in place of the save dialog, the
// package builder, the confirmation and the notices. The callbacks write what they receive into
// members such as m_saved, m_packed and m_asked, and read flags such as m_confirm or m_buildFails
// to decide the outcome. Tests store their rows first, then call openExporting, and change flags
// between exports on the same state. Messages arrive by two ways: the CSV export reports through
// notify, the ZIP through infoText, and failures of both through errorText.
class TestPurchaseExports : public test::PurchasesFixture {
protected:
    // One call of the save callback. Cancelled and failed saves are recorded as well, so the size
    // of m_saved counts attempts, not files.
    struct Saved {
        QStringList extensions;
        QByteArray bytes;
        QString name;
    };

    PurchasesState& openExporting()
    {
        PurchasesState::Inputs inputs;
        inputs.invoices = m_invoices;
        inputs.payments = m_payments;
        // Reads the member on each question, so a test can take access away in the middle of an
        // export.
        inputs.hasAccess = [this] { return m_access; };
        inputs.files.saveBytesAs = [this](QStringList extensions, QByteArray bytes,
                                          QString name) -> QCoro::Task<std::optional<QString>> {
            m_saved.append({extensions, bytes, name});
            if (m_saveFails)
                throw std::runtime_error("disk full");
            // An empty optional stands for a dialog closed without a choice; otherwise the chosen
            // path is returned.
            co_return m_cancelSave ? std::nullopt : std::optional<QString>(QStringLiteral("/tmp/") + name);
        };
        // Nothing is zipped here: the callback records its input, walks through the rows with the
        // same questions and progress calls a package needs, and returns fixed bytes.
        inputs.files.buildPackage = [this](std::function<bool()> mayContinue, std::shared_ptr<PurchaseInvoiceStore>,
                                           QByteArray ownPayments, QList<PurchaseInvoiceMeta> rows,
                                           std::shared_ptr<const PurchaseQueryClient>,
                                           std::function<void(int, int)> progress) -> QCoro::Task<QByteArray> {
            m_packed = rows;
            m_ownPayments = ownPayments;
            // Taken before the first document, which catches the text shown while the package is
            // being prepared.
            m_progressSeen.append(m_state->packageProgress().value_or(QString()));
            for (int i = 0; i < rows.size(); ++i) {
                // Asked before each document and not after the last one. A cancellation during the
                // last document is therefore not noticed here and has to be caught by the state.
                if (!mayContinue())
                    throw StateError(QStringLiteral("Anulowano eksport lub utracono dostęp do lakierni."));
                // Runs after the check, so a cancellation at index 1 takes effect at index 2.
                if (m_duringBuild)
                    m_duringBuild(i);
                // Reports finished documents, counted from 1: the last call for 50 rows is (50,
                // 50).
                progress(i + 1, int(rows.size()));
                m_progressSeen.append(m_state->packageProgress().value_or(QString()));
            }
            if (m_buildFails)
                throw std::runtime_error("zip");
            co_return QByteArrayLiteral("PK zip");
        };
        // The builder above reaches the state through m_state, which is set by the time an export
        // runs.
        m_state = std::make_unique<PurchasesState>(inputs);
        runTask(m_state->loadStores());
        PurchasesState::Prompts prompts;
        prompts.confirmZip = [this](int count) -> QCoro::Task<bool> {
            m_asked.append(count);
            co_return m_confirm;
        };
        prompts.notify = [this](QString text) { m_notices.append(text); };
        m_state->setPrompts(prompts);
        return *m_state;
    }

    // `count` rows of this month, with numbers from `first` on.
    void putMany(int count, int first = 1)
    {
        QList<PurchaseInvoiceMeta> rows;
        // The day cycles through 01 to 19, padded to two digits: n = 3 gives 04, n = 18 gives 19
        // and n = 19 starts again at 01. All rows thus stay within March 2025.
        for (int n = first; n < first + count; ++n)
            rows.append(row(numberOf(n), QStringLiteral("2025-03-%1").arg(n % 19 + 1, 2, 10, QLatin1Char('0')),
                            QStringLiteral("100.00"), QStringLiteral("PLN"), QStringLiteral("Farby %1").arg(n)));
        put(rows);
    }

    QList<Saved> m_saved;
    QList<int> m_asked;
    QStringList m_notices;
    QList<PurchaseInvoiceMeta> m_packed;
    QByteArray m_ownPayments;
    QStringList m_progressSeen;
    // Called with the index of the document about to be packed; when empty, it is skipped.
    std::function<void(int)> m_duringBuild;
    bool m_confirm = true;
    bool m_saveFails = false;
    bool m_cancelSave = false;
    bool m_buildFails = false;
};

TEST_F(TestPurchaseExports, TheCsvOfTheVisibleListIsNamedAfterThePeriodsFirstMonth)
{
    putMany(3);
    PurchasesState& state = openExporting();
    const QList<PurchaseInvoiceMeta> visible = state.visibleRows();
    ASSERT_EQ(visible.size(), 3);

    runTask(state.exportPurchasesCsv(visible));
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("KSeF-TEST-zakupy-2025-03.csv"));
    EXPECT_EQ(m_saved[0].extensions, QStringList{QStringLiteral("csv")});
    // The saved bytes must be the builder's output for exactly the rows handed over.
    EXPECT_EQ(m_saved[0].bytes, buildPurchaseMetadataCsv(visible, *m_invoices));
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Zapisano 3 pozycji widocznej listy. To zestawienie pomocnicze, "
                                                    "bez oryginałów XML.")});
    EXPECT_FALSE(state.busy());

    // Three months back from March: the name follows the period's start, not today.
    state.selectMonths(3);
    m_cancelSave = true;
    runTask(state.exportPurchasesCsv(state.visibleRows()));
    // The cancelled dialog counts too. Its name has January because three months ending in March
    // start there.
    ASSERT_EQ(m_saved.size(), 2);
    EXPECT_EQ(m_saved[1].name, QStringLiteral("KSeF-TEST-zakupy-2025-01.csv"));
    EXPECT_EQ(m_notices.last(), QStringLiteral("Anulowano eksport."));

    m_cancelSave = false;
    m_saveFails = true;
    runTask(state.exportPurchasesCsv(state.visibleRows()));
    EXPECT_EQ(state.errorText(), QStringLiteral("Nie zapisano CSV. Spróbuj ponownie."));
    // A failed save is told through errorText alone; the notices stay at the two from before.
    EXPECT_EQ(m_notices.size(), 2);
    EXPECT_FALSE(state.busy());

    // An empty list saves nothing.
    runTask(state.exportPurchasesCsv({}));
    EXPECT_EQ(m_saved.size(), 3);
}

TEST_F(TestPurchaseExports, AZipTakesOneToFiftyDocumentsAndAsksFirst)
{
    // One more than a package may hold.
    putMany(51);
    PurchasesState& state = openExporting();
    const QList<PurchaseInvoiceMeta> visible = state.visibleRows();
    ASSERT_EQ(visible.size(), 51);

    runTask(state.savePurchasesZip(visible));
    EXPECT_EQ(state.errorText(), QStringLiteral("Wybierz od 1 do 50 faktur. Zawęź okres lub wyszukiwanie."));
    // A refused count must be reported before the user is asked anything.
    EXPECT_TRUE(m_asked.isEmpty());
    runTask(state.savePurchasesZip({}));
    EXPECT_TRUE(m_asked.isEmpty());

    // Declined: nothing is built.
    m_confirm = false;
    runTask(state.savePurchasesZip(visible.mid(0, 50)));
    EXPECT_EQ(m_asked, QList<int>{50});
    EXPECT_TRUE(m_packed.isEmpty());
    EXPECT_TRUE(m_saved.isEmpty());

    m_confirm = true;
    runTask(state.savePurchasesZip(visible.mid(0, 50)));
    // The builder gets the rows in the order of the list.
    EXPECT_EQ(m_packed, visible.mid(0, 50));
    // The payments register in the package covers the same 50 documents, not the whole store.
    EXPECT_EQ(m_ownPayments, m_payments->exportCsv(visible.mid(0, 50)));
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("Tinctoria-KSeF-TEST-zakupy.zip"));
    EXPECT_EQ(m_saved[0].extensions, QStringList{QStringLiteral("zip")});
    EXPECT_EQ(m_saved[0].bytes, QByteArrayLiteral("PK zip"));
    EXPECT_EQ(state.infoText(), QStringLiteral("Zapisano paczkę 50 faktur z widocznej listy."));
    // The error left by the refused package of 51 has to be gone after a successful one.
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_EQ(m_progressSeen.first(), QStringLiteral("Przygotowywanie dokumentów…"));
    EXPECT_EQ(m_progressSeen.last(), QStringLiteral("Przygotowano 50 z 50 faktur"));
    EXPECT_FALSE(state.busy());
    EXPECT_FALSE(state.zipPreparing());
    EXPECT_EQ(state.packageProgress(), std::nullopt);
}

TEST_F(TestPurchaseExports, ZipOfTheSelectedTakesOnlyTheVisibleOnes)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("10"), QStringLiteral("PLN"),
             QStringLiteral("Łódź Farby")),
         row(numberOf(2), QStringLiteral("2025-03-06"), QStringLiteral("10"), QStringLiteral("PLN"),
             QStringLiteral("Proszki Kraków"))});
    PurchasesState& state = openExporting();
    state.selectVisible();
    // Typed without Polish letters or capitals, this must still find "Łódź Farby". It hides the
    // second row but leaves it selected.
    state.setSearchText(QStringLiteral("lodz"));
    ASSERT_EQ(state.selection().size(), 2);

    runTask(state.savePurchasesZip(state.visibleSelected()));

    // The confirmation names the number of documents that will be packed, not the two that are
    // selected.
    EXPECT_EQ(m_asked, QList<int>{1});
    ASSERT_EQ(m_packed.size(), 1);
    EXPECT_EQ(m_packed[0].ksefNumber(), numberOf(1));
    EXPECT_EQ(state.infoText(), QStringLiteral("Zapisano paczkę 1 faktur z widocznej listy."));
}

TEST_F(TestPurchaseExports, ACancelledOrFailedPackageWritesNothing)
{
    putMany(3);
    PurchasesState& state = openExporting();
    const QList<PurchaseInvoiceMeta> visible = state.visibleRows();
    struct Case {
        const char* name;
        // Before the document of this index is packed.
        std::function<void(int)> during;
        bool buildFails;
        bool cancelSave;
        std::optional<QString> error;
        std::optional<QString> info;
    };
    const QList<Case> cases{
        {"cancelled while packing",
         [&](int i) {
             // The builder's next check, before index 2, throws, and its text is what the user
             // sees.
             if (i == 1)
                 state.cancelZip();
         },
         false,
         false,
         QStringLiteral("Anulowano eksport lub utracono dostęp do lakierni."),
         {}},
        {"cancelled after the last document",
         [&](int i) {
             // No check follows the last document, so the builder returns a complete package. The
             // state must still drop it without saving, and without a message.
             if (i == 2)
                 state.cancelZip();
         },
         false,
         false,
         {},
         {}},
        {"access lost while packing",
         [&](int i) {
             // The builder throws the same StateError as after a cancellation, yet no error is
             // expected: with access gone, the state keeps the text to itself.
             if (i == 1)
                 m_access = false;
         },
         false,
         false,
         {},
         {}},
        {"the builder fails",
         {},
         true,
         false,
         QStringLiteral("Nie przygotowano kompletnej paczki. Spróbuj ponownie."),
         {}},
        {"the save dialog is cancelled", {}, false, true, {}, QStringLiteral("Anulowano zapis ZIP.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The access-lost case leaves this false, which would stop the cases after it.
        m_access = true;
        m_saved.clear();
        m_duringBuild = c.during;
        m_buildFails = c.buildFails;
        m_cancelSave = c.cancelSave;

        // The same state runs all cases, so a cancellation or a message from one case must not
        // carry over into the next.
        runTask(state.savePurchasesZip(visible));

        // Only the cancelled dialog was opened at all; in the other cases the save callback must
        // not be reached.
        EXPECT_EQ(m_saved.size(), c.cancelSave ? 1 : 0);
        EXPECT_EQ(state.errorText(), c.error);
        EXPECT_EQ(state.infoText(), c.info);
        EXPECT_FALSE(state.busy());
        EXPECT_FALSE(state.zipPreparing());
        EXPECT_EQ(state.packageProgress(), std::nullopt);
    }
}

} // namespace test_purchase_exports
