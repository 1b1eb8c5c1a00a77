// The settlements ledger page offscreen: opened from the register's office menu and the desk's command, the schedule's
// bucket buttons, the due chips, the empty list, the narrow filters and a sales row's settlement through the
// register's payment dialog.

#include "support/RegisterScreenFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/StartDetached.h"
#include "register/ui/ledger/SettlementsLedgerScreen.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::shownControl;

// Every buyer is named Klient, so only the tax number tells counterparties apart. The document
// number takes the first four characters of the id: "a001" becomes FV/a001/2026. The due date
// stays text, so a test can pass one that is not in the calendar.
Invoice issuedDocument(const QString& id, const QString& due, const char* nip)
{
    Invoice document = test::sampleInvoice(id, QStringLiteral("invoice"), test::invoiceCompany);
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/") + id.left(4) + QStringLiteral("/2026");
    document.dueDate = due;
    document.buyer = test::partyMap("Klient", "Długa 1", nip);
    return document;
}

class TestSettlementsLedgerScreen : public test::RegisterScreenFixture {
protected:
    SettlementsLedgerScreen* openedLedger()
    {
        // The page may not exist yet when the waiting begins, so each poll looks it up again. A
        // timeout only records a failure and may leave the pointer null, which is why the callers
        // assert on the result before using it.
        SettlementsLedgerScreen* ledger = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            ledger = m_screen->window()->findChild<SettlementsLedgerScreen*>();
            return ledger && ledger->isVisible() && !ledger->state().busy() && ledger->state().data();
        }));
        test::processPendingEvents();
        return ledger;
    }

    // A page over rows handed in directly, on 2025-03-20.
    SettlementsLedgerScreen* standalone(QList<Invoice> documents, bool schedule)
    {
        SettlementsSource::Inputs source;
        source.canRead = [] { return true; };
        // The closure holds its own list, so the rows can still be loaded after this function has
        // returned.
        source.loadInvoices = [documents]() -> QCoro::Task<QList<Invoice>> {
            QList<Invoice> copy = documents;
            co_return copy;
        };
        SettlementsLedgerState::Inputs inputs;
        inputs.source = std::make_shared<SettlementsSource>(source);
        inputs.scheduleMode = schedule;
        // The fixed day decides the buckets whatever the real clock says: 2025-03-19 is overdue,
        // 2025-03-20 is today and 2025-03-24 lies within the next seven days.
        inputs.today = [] { return QDate(2025, 3, 20); };
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 900);
        m_window->show();
        auto* page = new SettlementsLedgerScreen(m_window.get(), inputs);
        // The plain window has no layout, so the page does not follow its size. Whoever resizes
        // the window later must resize the page too.
        page->resize(m_window->size());
        page->show();
        EXPECT_TRUE(test::waitUntil([page] { return page->state().data().has_value(); }));
        test::processPendingEvents();
        return page;
    }

    // Keeps the window alive for as long as the test uses the page returned by standalone. It
    // stays null in the tests that reach the ledger through the register.
    std::unique_ptr<QWidget> m_window;
};

TEST_F(TestSettlementsLedgerScreen, TheScheduleCountsEveryLoadedRowAndFiltersByItsBucket)
{
    // Two rows are a day late, one is due today, one in four days, and 30 February is no date at
    // all. That gives the counts 2, 1, 1 and 0, with the fifth row in none of the four buttons.
    SettlementsLedgerScreen* page =
        standalone({issuedDocument(QStringLiteral("a001"), QStringLiteral("2025-03-19"), "1"),
                    issuedDocument(QStringLiteral("b002"), QStringLiteral("2025-03-19"), "2"),
                    issuedDocument(QStringLiteral("c003"), QStringLiteral("2025-03-20"), "1"),
                    issuedDocument(QStringLiteral("d004"), QStringLiteral("2025-03-24"), "1"),
                    issuedDocument(QStringLiteral("e005"), QStringLiteral("2025-02-30"), "1")},
                   true);
    // Only b002 belongs to this buyer, yet the overdue button must still say 2, because the counts
    // ignore the filters.
    page->state().setCounterpartyFilter(QStringLiteral("nip:2"));
    test::processPendingEvents();
    const QStringList expected{QStringLiteral("Po terminie (2)"), QStringLiteral("Dzisiaj (1)"),
                               QStringLiteral("Najbliższe 7 dni (1)"), QStringLiteral("Późniejsze (0)")};
    for (int at = 0; at < 4; ++at)
        EXPECT_EQ(
            shownControl<QPushButton>(page, QStringLiteral("ledger-bucket-%1").arg(at).toLatin1().constData())->text(),
            expected.at(at));
    // The one row due today, c003, belongs to buyer 1, so the filter on buyer 2 is lifted before
    // the bucket is expected to show a row.
    page->state().setCounterpartyFilter(std::nullopt);
    test::press(page, "ledger-bucket-1");
    EXPECT_EQ(page->state().stateFilter(), QStringLiteral("Dzisiaj"));
    EXPECT_EQ(page->state().visibleRows().size(), 1);
    EXPECT_TRUE(shownControl<QLabel>(page, "ledger-count")->text().startsWith(QStringLiteral("1 dokumentów · ")));

    // The bucket chosen above would hide the undated row, so all rows are shown again before it is
    // looked up.
    page->state().showAll();
    test::processPendingEvents();
    auto* undated = shownControl<QWidget>(page, "ledger-row-s-e005");
    ASSERT_NE(undated, nullptr);
    EXPECT_EQ(undated->findChild<QLabel*>(QStringLiteral("ledger-chip"))->text(), QStringLiteral("Termin nieustalony"));
    // A due date that cannot be parsed does not drop the row: it is counted in a bucket of its
    // own, which has no button among the four checked above.
    EXPECT_EQ(page->state().bucketCount(QStringLiteral("Bez terminu")), 1);

    page->state().setSearch(QStringLiteral("nic takiego"));
    test::processPendingEvents();
    auto* empty = shownControl<QLabel>(page, "ledger-empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("Brak dokumentów dla wybranych filtrów."));
    EXPECT_EQ(shownControl<QLabel>(page, "ledger-total-none")->text(),
              QStringLiteral("Brak potwierdzonych otwartych rozrachunków."));
}

TEST_F(TestSettlementsLedgerScreen, TheNarrowPageFoldsItsFiltersAndTellsWhenTheyAreActive)
{
    SettlementsLedgerScreen* page =
        standalone({issuedDocument(QStringLiteral("a001"), QStringLiteral("2025-03-25"), "1")}, false);
    m_window->resize(420, 860);
    page->resize(420, 860);
    test::processPendingEvents();
    // The folded filters exist only in the narrow layout, so a page that still counts as wide ends
    // the test here.
    ASSERT_FALSE(page->isWide());
    auto* toggle = shownControl<QToolButton>(page, "ledger-filters-toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("Filtry i kontrahent"));
    // The lookup gives null for a control that is not shown. The same call before and after the
    // click therefore tells folded from unfolded.
    EXPECT_EQ(shownControl<QWidget>(page, "ledger-filters"), nullptr);
    // The text occurs in the number FV/a001/2026, so the filter becomes active while the row stays
    // visible for the checks on its button.
    page->state().setSearch(QStringLiteral("FV"));
    test::processPendingEvents();
    // The pointer from before the search is used again, so the page has to change the text of the
    // same button rather than build a new one.
    EXPECT_EQ(toggle->text(), QStringLiteral("Filtry i kontrahent · aktywne"));
    toggle->click();
    EXPECT_NE(shownControl<QWidget>(page, "ledger-filters"), nullptr);
    EXPECT_NE(shownControl<QPushButton>(page, "ledger-settle-s-a001"), nullptr);
    EXPECT_EQ(shownControl<QPushButton>(page, "ledger-settle-s-a001")->text(), QStringLiteral("Rozlicz"));
}

TEST_F(TestSettlementsLedgerScreen, TheOfficeMenuOpensTheScheduleWhereARowIsSettledInThePaymentDialog)
{
    const Invoice document = issuedDocument(QStringLiteral("7c1e2f3a-4b5c-4d6e-8f7a-9b0c1d2e3f4a"),
                                            QStringLiteral("2026-03-29"), "5260250995");
    keepOnDevice({document});
    InvoiceRegisterScreen& screen = showRegister(services());
    // The action is triggered directly, without opening the menu it belongs to.
    screen.findChild<QAction*>(QStringLiteral("office-calendar"))->trigger();
    SettlementsLedgerScreen* ledger = openedLedger();
    ASSERT_NE(ledger, nullptr);
    EXPECT_TRUE(ledger->state().scheduleMode());
    // The workshop has no tax number here: its purchases cannot be read, and the ledger says so.
    EXPECT_EQ(shownControl<QLabel>(ledger, "ledger-warning")->text(),
              QStringLiteral("Pokazano sprzedaż. Nie odczytano zakupów — sprawdź NIP i zakładkę Zakupy. To nie jest "
                             "pełny bilans lakierni."));
    const char* settle = "ledger-settle-s-7c1e2f3a-4b5c-4d6e-8f7a-9b0c1d2e3f4a";
    auto* button = shownControl<QAbstractButton>(ledger, settle);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Dodaj płatność / rozliczenie"));
    button->click();
    // The click must return before the dialog can be answered here. A dialog run in a blocking
    // loop inside the click would hang the test.
    QDialog* dialog = test::waitForDialog("payment-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Rejecting the dialog lets the pending settlement end. The page is finished only once it is
    // no longer busy, so no work is left running on it.
    EXPECT_TRUE(test::waitUntil([ledger] { return !ledger->state().busy(); }));
    ledger->finish();
    test::processPendingEvents();
}

TEST_F(TestSettlementsLedgerScreen, TheDesksCommandOpensTheLedgerOfTheSelectedBuyer)
{
    // The tax number is written with a space and dashes on purpose. The filter expected below is
    // its compact form: "PL 526-025-09-95" becomes "nip:PL5260250995", with the country prefix
    // kept.
    const Invoice mine = issuedDocument(QStringLiteral("1a2b3c4d-0000-4000-8000-000000000001"),
                                        QStringLiteral("2026-03-29"), "PL 526-025-09-95");
    // Both ids begin with 1a2b, so both invoices carry the number FV/1a2b/2026. Only the id and
    // the buyer's tax number distinguish them, hence the check on the document id at the end.
    const Invoice other = issuedDocument(QStringLiteral("1a2b3c4d-0000-4000-8000-000000000002"),
                                         QStringLiteral("2026-03-29"), "1111111111");
    keepOnDevice({mine, other});
    InvoiceRegisterScreen& screen = showRegister(services());
    // The desk stands beside the wide table.
    screen.resize(1280, 860);
    test::processPendingEvents();
    screen.state().select(mine.id);
    test::processPendingEvents();
    auto* command = shownControl<QPushButton>(&screen, "desk-command-ledger");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    EXPECT_EQ(command->text(), QStringLiteral("Rozrachunki klienta"));
    command->click();
    SettlementsLedgerScreen* ledger = openedLedger();
    ASSERT_NE(ledger, nullptr);
    EXPECT_FALSE(ledger->state().scheduleMode());
    EXPECT_EQ(ledger->state().counterpartyFilter(), std::optional<QString>(QStringLiteral("nip:PL5260250995")));
    const LedgerRows rows = ledger->state().visibleRows();
    // A hard stop, because the next line reads the first row and an empty list has none.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0)->entry.documentId, mine.id);
    ledger->finish();
    test::processPendingEvents();
}

} // namespace
} // namespace tinctoria
