// "Czynności zbiorcze" offscreen: who may use it, its ticks, the question before a run and the labels it prints.

#include "support/FakePrinting.h"
#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "orders/ui/workorg/BulkOrderActionsSheet.h"
#include "orders/ui/workorg/BulkOrderList.h"
#include "shell/ui/ConfirmDialog.h"
#include "store/AppStore.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Drives the bulk actions sheet over a local store and a fake printer. Each test loads orders,
// opens a sheet for their ids, works its controls by object name and reads back the labels, the
// row model or the recorded print job. The orders differ by a number that goes into both id and
// order number, so 3 gives ZL/2026/0003. The print test holds the fake print dialog open with a
// timer, which lets it look at the sheet in the middle of a run.
Order bulkOrder(int n)
{
    Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    return order;
}

// Holds the printer and the window that the sheets are opened on. The store comes from the base
// fixture, and a test may replace it between two sheets.
class TestBulkOrderActionsSheet : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        m_window.resize(1280, 900);
        m_window.show();
    }
    // The sheets work on the store of the base fixture, so they are closed before its own
    // teardown.
    void TearDown() override
    {
        closeOpenDialogs();
        OrdersFixture::TearDown();
    }

    // The sheet receives the ids of the orders, not the orders, and finds their details in the
    // store. The orders must therefore be loaded first.
    BulkOrderActionsSheet* openSheet(const QList<Order>& orders)
    {
        QList<QString> ids;
        for (const Order& order : orders)
            ids.append(order.id);
        LabelServices labels;
        labels.printing = &m_printing;
        auto* sheet = new BulkOrderActionsSheet(*m_store, ids, labels, &m_window);
        sheet->show();
        processPendingEvents();
        return sheet;
    }

    static QStringList actionTexts(BulkOrderActionsSheet& sheet)
    {
        auto* box = control<QComboBox>(&sheet, "bulk-action");
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    // Sets the check state through the model, as the view would, so the row need not be visible or
    // hit by a click.
    static void tick(BulkOrderActionsSheet& sheet, int row)
    {
        sheet.rows().setData(sheet.rows().index(row), Qt::Checked, Qt::CheckStateRole);
        processPendingEvents();
    }

    // Declared before the window, so it is destroyed after the window and after any sheet that
    // still belongs to it.
    FakePrinting m_printing;
    QWidget m_window;
};

// Access has three levels here: a worker without the right to edit orders sees just the notice,
// one with it gets two actions, and the owner can also assign an employee.
TEST_F(TestBulkOrderActionsSheet, OnlyMembersWhoEditOrdersMayUseItAndOnlyManagersMayAssign)
{
    Json worker = baseData();
    worker["memberRole"] = "worker";
    worker["canEditOrders"] = false;
    loadWithOrders({bulkOrder(1)}, worker);
    BulkOrderActionsSheet* denied = openSheet({bulkOrder(1)});
    auto* noAccess = control<QLabel>(denied, "bulk-no-access");
    EXPECT_TRUE(noAccess->isVisibleTo(denied));
    EXPECT_EQ(noAccess->text(), QStringLiteral("Brak dostępu do czynności zbiorczych."));
    EXPECT_FALSE(control<QPushButton>(denied, "bulk-run")->isVisibleTo(denied));
    denied->finish();

    worker["canEditOrders"] = true;
    // With this right off, "Przydziel pracownika" is missing from the list while the other two
    // actions stay.
    worker["canManageEmployees"] = false;
    // The sheet on the former store has been finished by now, so the store can be replaced and
    // loaded with the changed rights.
    m_store = makeStore();
    loadWithOrders({bulkOrder(1)}, worker);
    BulkOrderActionsSheet* editor = openSheet({bulkOrder(1)});
    EXPECT_EQ(actionTexts(*editor), (QStringList{"Zmień termin", "Drukuj etykiety QR"}));
    editor->finish();

    m_store = makeStore();
    // Loaded without overrides, the data is that of an owner, who gets all three actions.
    loadWithOrders({bulkOrder(1)});
    BulkOrderActionsSheet* owner = openSheet({bulkOrder(1)});
    EXPECT_EQ(actionTexts(*owner), (QStringList{"Zmień termin", "Przydziel pracownika", "Drukuj etykiety QR"}));
    EXPECT_EQ(control<QPushButton>(owner, "bulk-due")->text(), QStringLiteral("Wybierz termin"));
    owner->finish();
}

TEST_F(TestBulkOrderActionsSheet, TicksCountAndTheRunNeedsOne)
{
    QList<Order> orders;
    for (int n = 1; n <= 3; ++n)
        orders.append(bulkOrder(n));
    loadWithOrders(orders);
    BulkOrderActionsSheet* sheet = openSheet(orders);
    EXPECT_EQ(sheet->rows().rowCount(), 3);
    // A row shows the order number and element on its first line and the status on the second.
    EXPECT_EQ(sheet->rows().data(sheet->rows().index(0), Qt::DisplayRole).toString(),
              QStringLiteral("ZL/2026/0001 • Brama\nPrzyjęte"));
    // Nothing is ticked when the sheet opens, so there is nothing to run on.
    EXPECT_FALSE(control<QPushButton>(sheet, "bulk-run")->isEnabled());
    tick(*sheet, 1);
    EXPECT_EQ(control<QLabel>(sheet, "bulk-selected")->text(), QStringLiteral("Zaznaczone: 1"));
    EXPECT_EQ(sheet->rows().data(sheet->rows().index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(control<QPushButton>(sheet, "bulk-run")->isEnabled());
    // There are fewer than 100 orders, so the button ticks all three, including the one ticked
    // already.
    press(sheet, "bulk-select-100");
    EXPECT_EQ(control<QLabel>(sheet, "bulk-selected")->text(), QStringLiteral("Zaznaczone: 3"));
    press(sheet, "bulk-clear");
    EXPECT_EQ(control<QLabel>(sheet, "bulk-selected")->text(), QStringLiteral("Zaznaczone: 0"));
    sheet->finish();
}

TEST_F(TestBulkOrderActionsSheet, LabelsPrintOnePagePerOrderThroughThePrintDialogAndChangeNoOrder)
{
    QList<Order> orders;
    for (int n = 1; n <= 3; ++n)
        orders.append(bulkOrder(n));
    loadWithOrders(orders);
    BulkOrderActionsSheet* sheet = openSheet(orders);
    auto* action = control<QComboBox>(sheet, "bulk-action");
    action->setCurrentIndex(action->findText(QStringLiteral("Drukuj etykiety QR")));
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // tell the sheet about the new action.
    Q_EMIT action->activated(action->currentIndex());
    // The first and the third order are ticked. The gap shows that question and print job follow
    // the ticks and not the whole list.
    tick(*sheet, 0);
    tick(*sheet, 2);
    // The timer stands for the user in front of the print dialog. It is not started yet, so the
    // fake print dialog stays open after the job has been recorded.
    QTimer gate;
    gate.setSingleShot(true);
    m_printing.gate = &gate;
    press(sheet, "bulk-run");

    auto* question = waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Sprawdź wybrane zlecenia"));
    // The question lists the ticked orders in list order. Order 0002 is missing from it.
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("ZL/2026/0001 • Brama\nZL/2026/0003 • Brama\n\nZmiany są wykonywane osobno. Ewentualne "
                             "niepowodzenia pokażemy przy każdym zleceniu."));
    question->confirmButton()->click();
    // The job is recorded while the gate is still closed, so the checks below see the sheet during
    // the run.
    ASSERT_TRUE(waitUntil([&] { return m_printing.jobs.size() == 1; }));
    // While the print dialog is open the run goes on: the page cannot be left and nothing can be changed.
    EXPECT_TRUE(sheet->state().running());
    EXPECT_FALSE(control<QAbstractButton>(sheet, "overlay-back")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(sheet, "bulk-run")->isEnabled());
    EXPECT_EQ(control<QPushButton>(sheet, "bulk-run")->text(), QStringLiteral("Wykonuję…"));
    // Zero milliseconds fires on the next turn of the event loop, which closes the dialog and lets
    // the run finish.
    gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return !sheet->state().running(); }));
    EXPECT_TRUE(control<QAbstractButton>(sheet, "overlay-back")->isEnabled());

    const engine::PrintJob& job = m_printing.jobs.first();
    EXPECT_EQ(job.jobName, QStringLiteral("Etykiety zleceń"));
    EXPECT_EQ(job.pageSizeMm, QSizeF(40, 30));
    EXPECT_EQ(job.marginsMm, QMarginsF(1, 1, 1, 1));
    QBuffer buffer;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData while open.
    // The buffer is also declared before the document that reads from it, so it outlives it.
    buffer.setData(job.pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Two ticked orders give two pages, one label each.
    EXPECT_EQ(document.pageCount(), 2);
    // Printing is not an edit: the orders are equal to those loaded, and nothing waits for
    // synchronisation.
    EXPECT_EQ(m_store->data().orders, orders);
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(sheet->state().selection().size(), 2) << "labels leave the ticks as they were";
    sheet->finish();
}

} // namespace
} // namespace tinctoria::test
