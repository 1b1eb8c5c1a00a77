// Own marks set from the purchases list: the selection, bulk marking and how far it gets when a document fails, and
// mark conflicts kept in the saved archive and settled either way.

#include "PurchasesFixture.h"
#include "support/ThrownMessage.h"

#include <QDir>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_marks {

// The helpers install prompts that answer at once and record each question, so a test can check
// what was asked as well as what was stored. Results are read back from m_invoices, and in two
// tests also through a second store opened on the same folder. Prompts must be installed after
// openState() and before the action that asks.
class TestPurchaseMarks : public test::PurchasesFixture {
protected:
    // Gives numberOf(1) to numberOf(3) with the same gross amount. The rows exist in memory until
    // a test hands them to put(), which lets a test archive just some of them.
    QList<PurchaseInvoiceMeta> threeRows()
    {
        QList<PurchaseInvoiceMeta> rows;
        // Counting starts at 1 because i completes the day: 1 gives 2025-03-11 and 3 gives
        // 2025-03-13. An i of 10 would produce 2025-03-110, so the pattern holds for a single
        // digit.
        for (int i = 1; i <= 3; ++i)
            rows.append(row(numberOf(i), QStringLiteral("2025-03-1%1").arg(i), QStringLiteral("100.00")));
        return rows;
    }

    // Answers every bulk question with `answer` and remembers what was asked.
    void answerBulk(PurchasesState& state, bool answer)
    {
        PurchasesState::Prompts prompts;
        // The answer is captured by value: the callback runs later, inside bulkMark, when this
        // function and its parameter are gone.
        prompts.confirmBulkMark = [this, answer](int count, PurchaseStatus status) -> QCoro::Task<bool> {
            m_asked.append({count, status});
            co_return answer;
        };
        state.setPrompts(prompts);
    }

    // Answers the comparison of two marks: true takes the server's version, false keeps the
    // device's, and nullopt stands for a question closed without a choice.
    void answerConflict(PurchasesState& state, std::optional<bool> useServer)
    {
        PurchasesState::Prompts prompts;
        prompts.compareMarks = [this, useServer](PurchaseInvoiceMeta document, PurchaseInvoiceMark device,
                                                 PurchaseInvoiceMarkRecord server) -> QCoro::Task<std::optional<bool>> {
            m_compared.append({document.ksefNumber(), device, server});
            co_return std::optional<bool>(useServer);
        };
        state.setPrompts(prompts);
    }

    // One comparison question as it was put. The document is reduced to its number, while both
    // marks are kept whole so they can be compared with the seeded ones.
    struct Compared {
        QString number;
        PurchaseInvoiceMark device;
        PurchaseInvoiceMarkRecord server;
    };
    // One pair per bulk question, so its size also tells how many times the user was asked.
    QList<std::pair<int, PurchaseStatus>> m_asked;
    QList<Compared> m_compared;
};

// Bulk marking may change the status alone. The three rows start differently: one read with a
// note, one without a mark, one unread with a note. Afterwards they share the accountant status
// but keep their own flag and note.
TEST_F(TestPurchaseMarks, BulkMarkingKeepsEachReadFlagAndNoteAndEmptiesTheSelection)
{
    const QList<PurchaseInvoiceMeta> rows = threeRows();
    put(rows);
    // These marks go straight to the store before the state is opened. rows[1] is left out on
    // purpose, so it must end with the default flag and an empty note.
    runTask(m_invoices->setMark(rows[0].ksefNumber(), {true, PurchaseStatus::accepted, QStringLiteral("cena ok")}));
    runTask(m_invoices->setMark(rows[2].ksefNumber(), {false, PurchaseStatus::disputed, QStringLiteral("rabat?")}));
    PurchasesState& state = openState();
    answerBulk(state, true);
    state.selectVisible();
    ASSERT_EQ(state.visibleSelected().size(), 3);

    runTask(state.bulkMark(state.visibleSelected(), PurchaseStatus::accountant));

    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0], std::pair(3, PurchaseStatus::accountant));
    EXPECT_EQ(m_invoices->markOf(rows[0].ksefNumber()),
              (PurchaseInvoiceMark{true, PurchaseStatus::accountant, QStringLiteral("cena ok")}));
    EXPECT_EQ(m_invoices->markOf(rows[1].ksefNumber()),
              (PurchaseInvoiceMark{false, PurchaseStatus::accountant, QString()}));
    EXPECT_EQ(m_invoices->markOf(rows[2].ksefNumber()),
              (PurchaseInvoiceMark{false, PurchaseStatus::accountant, QStringLiteral("rabat?")}));
    EXPECT_TRUE(state.selection().isEmpty());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_EQ(state.infoText(), QStringLiteral("Zapisano oznaczenia: 3. Nie wysłano wiadomości ani dokumentów."));
    // The marks are in the file, not only in memory.
    PurchaseInvoiceStore reread(m_dir.path(), QStringLiteral("firma-1"), QString::fromLatin1(workshopNip));
    runTask(reread.load());
    // rows[1] had no mark before the run, so this status can have come from nowhere but the bulk
    // save.
    EXPECT_EQ(reread.markOf(rows[1].ksefNumber()).status, PurchaseStatus::accountant);
}

// The run goes in list order: rows[0] is saved and leaves the selection, rows[1] fails, and
// rows[2] is not tried. The selection left over is exactly what a retry has to cover.
TEST_F(TestPurchaseMarks, AFailingDocumentStopsTheRunAndItAndTheRestStaySelected)
{
    const QList<PurchaseInvoiceMeta> rows = threeRows();
    // The second document is no longer in the archive: storing its mark fails.
    put({rows[0], rows[2]});
    PurchasesState& state = openState();
    answerBulk(state, true);
    // Selected by number, and the list is later passed by hand, because rows[1] is not in the
    // archive and cannot be picked from the visible list.
    for (const PurchaseInvoiceMeta& meta : rows)
        state.setSelected(meta.ksefNumber(), true);

    runTask(state.bulkMark(rows, PurchaseStatus::accepted));

    EXPECT_EQ(m_invoices->markOf(rows[0].ksefNumber()).status, PurchaseStatus::accepted);
    // This document is archived and could have taken the mark. Its default mark shows that the run
    // stops at the failure instead of skipping over it.
    EXPECT_EQ(m_invoices->markOf(rows[2].ksefNumber()), PurchaseInvoiceMark());
    EXPECT_EQ(state.selection(), (QSet<QString>{rows[1].ksefNumber(), rows[2].ksefNumber()}));
    // After a partial run both texts are set: the error gives 1 of 3, and the information below
    // counts the one mark that was saved.
    EXPECT_EQ(state.errorText(), QStringLiteral("Zapisano 1 z 3 oznaczeń. Pozostałe pozostają zaznaczone; sprawdź "
                                                "wynik przed ponowieniem."));
    EXPECT_EQ(state.infoText(), QStringLiteral("Zapisano oznaczenia: 1. Nie wysłano wiadomości ani dokumentów."));
    EXPECT_FALSE(state.busy());
}

TEST_F(TestPurchaseMarks, NothingIsMarkedWithoutAYesOrWithoutAccess)
{
    const QList<PurchaseInvoiceMeta> rows = threeRows();
    put(rows);
    PurchasesState& state = openState();
    answerBulk(state, false);
    runTask(state.bulkMark(rows, PurchaseStatus::disputed));
    // Proves that the run reached the question, so the missing marks come from the refusal and not
    // from an earlier exit.
    EXPECT_EQ(m_asked.size(), 1);

    // Access went while the question was open.
    PurchasesState::Prompts prompts;
    // Access is dropped inside the prompt, after any check made before asking. A yes is therefore
    // not enough: access has to be checked again once the answer is in.
    prompts.confirmBulkMark = [this](int, PurchaseStatus) -> QCoro::Task<bool> {
        m_access = false;
        co_return true;
    };
    state.setPrompts(prompts);
    runTask(state.bulkMark(rows, PurchaseStatus::disputed));

    // Looks at the outcome of both runs together: neither the refusal nor the lost access may
    // leave a mark behind.
    for (const PurchaseInvoiceMeta& meta : rows)
        EXPECT_FALSE(m_invoices->hasMark(meta.ksefNumber()));
    EXPECT_EQ(state.infoText(), std::nullopt);
    EXPECT_FALSE(state.busy());
}

TEST_F(TestPurchaseMarks, TheSelectionKeepsHiddenDocumentsUntilItIsCleared)
{
    const QList<PurchaseInvoiceMeta> rows = threeRows();
    put(rows);
    PurchasesState& state = openState();
    state.selectVisible();
    // The search narrows the list to one document, so visibleSelected() falls to 1 while
    // selection() still holds all 3.
    state.setSearchText(rows[0].ksefNumber());
    EXPECT_EQ(state.visibleSelected().size(), 1);
    EXPECT_EQ(state.selection().size(), 3);
    state.setSelected(rows[0].ksefNumber(), false);
    EXPECT_TRUE(state.visibleSelected().isEmpty());
    // By now no selected document is visible; clearing has to reach the hidden ones as well.
    state.clearSelection();
    EXPECT_TRUE(state.selection().isEmpty());
}

// Both answers end the conflict and take over the server's revision, 7 in place of the seeded 3.
// They differ in the mark that survives and in whether it still waits: the server's mark leaves
// nothing pending, the device's stays in pending().
TEST_F(TestPurchaseMarks, AConflictIsSettledWithTheServersVersionOrTheDevicesOne)
{
    const PurchaseInvoiceMark device{true, PurchaseStatus::accepted, QStringLiteral("moja")};
    const PurchaseInvoiceMarkRecord server{{true, PurchaseStatus::disputed, QStringLiteral("z serwera")}, 7};
    struct Case {
        bool useServer;
        PurchaseInvoiceMark mark;
        bool waiting;
    };
    for (const Case& c : {Case{true, server.mark, false}, Case{false, device, true}}) {
        SCOPED_TRACE(c.useServer);
        // A number of its own for each case, so the mark settled in the first pass cannot colour
        // the second.
        const QString number = numberOf(c.useServer ? 1 : 2);
        put({row(number, QStringLiteral("2025-03-11"), QStringLiteral("100.00"))});
        seedConflict(number, device, server, 3);
        ASSERT_TRUE(m_invoices->conflicts().contains(number));
        PurchasesState& state = openState();
        answerConflict(state, c.useServer);

        runTask(state.compareConflict(m_invoices->rows().at(number)));

        ASSERT_EQ(m_compared.size(), 1);
        EXPECT_EQ(m_compared[0].device, device);
        EXPECT_EQ(m_compared[0].server, server);
        EXPECT_EQ(m_invoices->markOf(number), c.mark);
        EXPECT_EQ(m_invoices->pending().contains(number), c.waiting);
        EXPECT_EQ(m_invoices->revisions().value(number), 7);
        EXPECT_FALSE(m_invoices->conflicts().contains(number));
        EXPECT_FALSE(state.busy());
        // Settled for good: the saved file has no conflict left.
        PurchaseInvoiceStore reread(m_dir.path(), QStringLiteral("firma-1"), QString::fromLatin1(workshopNip));
        runTask(reread.load());
        EXPECT_FALSE(reread.conflicts().contains(number));
        EXPECT_EQ(reread.markOf(number), c.mark);
        // Each pass asserts exactly one comparison, so the record must be emptied before the next.
        m_compared.clear();
    }
}

// First the question is closed without a choice, then a choice is made but cannot be saved. In
// both the conflict must survive, and after the failed save the mark, the revision and the pending
// entry must be the old ones too.
TEST_F(TestPurchaseMarks, AConflictWithoutAnAnswerOrAFailedSaveStaysAsItWas)
{
    const QString number = numberOf(4);
    const PurchaseInvoiceMark device{false, PurchaseStatus::review, QString()};
    const PurchaseInvoiceMarkRecord server{{true, PurchaseStatus::accountant, QString()}, 9};
    put({row(number, QStringLiteral("2025-03-11"), QStringLiteral("100.00"))});
    seedConflict(number, device, server, 2);
    PurchasesState& state = openState();
    answerConflict(state, std::nullopt);
    runTask(state.compareConflict(m_invoices->rows().at(number)));
    EXPECT_TRUE(m_invoices->conflicts().contains(number));

    // A folder where the index file should be: the save fails and everything is put back.
    QFile::remove(m_invoices->indexFile());
    QDir().mkpath(m_invoices->indexFile() + QStringLiteral("/blocked"));
    // Taking the server's version would change every value checked below, for example the revision
    // from 2 to 9, so a change left in memory after the failed save would show.
    answerConflict(state, true);
    runTask(state.compareConflict(m_invoices->rows().at(number)));
    EXPECT_EQ(m_invoices->markOf(number), device);
    EXPECT_EQ(m_invoices->revisions().value(number), 2);
    EXPECT_TRUE(m_invoices->pending().contains(number));
    EXPECT_EQ(m_invoices->conflicts().value(number), server);
    EXPECT_EQ(state.errorText(), QStringLiteral("Nie odczytano faktur. Sprawdź połączenie i spróbuj ponownie."));
    EXPECT_FALSE(state.busy());
}

} // namespace test_purchase_marks
