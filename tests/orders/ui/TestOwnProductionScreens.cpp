// The own-production entry and the deadlines panel over a local workshop whose backend cannot be reached.

#include "OrdersUiFixture.h"

#include "base/Clock.h"
#include "orders/ui/ownproduction/DeadlinesPanel.h"
#include "orders/ui/ownproduction/OwnProductionDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tinctoria::test {
namespace {

// Exercises the entry dialog for own production and the panel of late and ready orders against a
// store loaded from JSON. The entry tests type into the dialog with fill, press save and wait
// through save, then look at the stored order, the queued operation and the message shown. The
// panel test builds orders with due dates relative to the current time and compares the listed
// rows as text. Where a test needs different data a second time, it makes a new store before
// loading.
class TestOwnProductionScreens : public OrdersUiFixture {
protected:
    // Types the values as a user would, without choosing a paint, so the tests depend on what the
    // dialog preselects. The pieces field is cleared first so that the typed number replaces its
    // content; the other two fields are typed into as they stand.
    static void fill(QWidget& dialog, const QString& product, const QString& pieces, const QString& area)
    {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("own-production-product")), product);
        auto* piecesField = dialog.findChild<QLineEdit*>(QStringLiteral("own-production-pieces"));
        piecesField->clear();
        QTest::keyClicks(piecesField, pieces);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("own-production-area")), area);
    }

    // Presses "Dodaj produkcję" and waits until the save has finished, one way or the other.
    static void save(OwnProductionDialog& dialog)
    {
        dialog.findChild<QPushButton*>(QStringLiteral("own-production-save"))->click();
        // Thirty seconds is an upper limit, not a delay: the wait ends as soon as saving() turns
        // false. After that the caller checks whether the order was stored.
        ASSERT_TRUE(waitUntil([&] { return !dialog.saving(); }, std::chrono::seconds(30)));
        processPendingEvents();
    }
};

TEST_F(TestOwnProductionScreens, SavesAnInternalOrderWithPlannedPaintInWholeGrams)
{
    load();
    auto page = showPage();
    // The task runs as far as the open dialog before it is awaited. It is finished with runTask
    // only after the save has closed the dialog.
    QCoro::Task<void> entry = showOwnProductionEntry(page.get(), *m_store);
    auto* dialog = openDialog<OwnProductionDialog>();
    ASSERT_NE(dialog, nullptr);
    // A single paint is offered, which is why the order can be checked for that paint without
    // choosing one.
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("own-production-paint"))->count(), 1);
    // The spaces around the product name are there to be trimmed, and the area uses a decimal
    // comma.
    fill(*dialog, QStringLiteral(" Stojak na rowery "), QStringLiteral("3"), QStringLiteral("1,75"));
    save(*dialog);
    runTask(std::move(entry));

    ASSERT_EQ(m_store->data().orders.size(), 1);
    const Order& order = m_store->data().orders.first();
    EXPECT_TRUE(order.isInternal);
    EXPECT_EQ(order.paymentStatus, QStringLiteral("not_applicable"));
    EXPECT_EQ(order.itemName, QStringLiteral("Stojak na rowery"));
    EXPECT_EQ(order.quantity, 3);
    EXPECT_EQ(order.reservedPowderId, topcoatCard);
    // 0.25 kg/m² × 1.75 m² = 0.4375 kg, kept in whole grams like every other planned use.
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 0.438);
    EXPECT_TRUE(order.number.startsWith(QStringLiteral("ZL/")));
    EXPECT_EQ(order.items.size(), 1);
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("create_order")});
    // The message appears on the page that opened the dialog, since the dialog itself is closed by
    // then.
    EXPECT_EQ(snackText(*page), QStringLiteral("Produkcja własna została zapisana."));
}

TEST_F(TestOwnProductionScreens, WithoutATopCoatInStockNothingCanBeSaved)
{
    Json data = baseData();
    Json powders = Json::array();
    // Rebuilds the stock without the top coat. Whatever other powders the base data has stay in,
    // and the check for an empty list below shows that they are not offered as paint.
    for (const Json& powder : data["powders"]) {
        if (powder.at("id") != topcoatCard.toStdString())
            powders.push_back(powder);
    }
    data["powders"] = powders;
    load(data);
    OwnProductionDialog dialog(*m_store);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("own-production-paint"))->count(), 0);
    fill(dialog, QStringLiteral("Stojak"), QStringLiteral("3"), QStringLiteral("1,75"));
    save(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // The form itself is filled in properly, so the refusal is due to the missing paint alone; one
    // message covers all four required entries.
    EXPECT_EQ(snackText(dialog), QStringLiteral("Uzupełnij produkt, liczbę sztuk, powierzchnię i farbę."));
    EXPECT_TRUE(m_store->data().orders.isEmpty());
}

TEST_F(TestOwnProductionScreens, WeightIsCheckedOnlyAfterTheFirstSaveAndOnlyWhileShown)
{
    load();
    OwnProductionDialog dialog(*m_store);
    dialog.show();
    fill(dialog, QStringLiteral("Stojak"), QStringLiteral("2"), QStringLiteral("4"));
    auto* weight = dialog.findChild<QLineEdit*>(QStringLiteral("order-weight-kg"));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("order-weight-error"));
    // Four decimal places, one more than the field allows. No error may show yet, because nothing
    // has been saved.
    QTest::keyClicks(weight, QStringLiteral("12,3456"));
    EXPECT_FALSE(message->isVisibleTo(&dialog));
    save(dialog);
    EXPECT_TRUE(message->isVisibleTo(&dialog));
    EXPECT_EQ(message->text(), QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku."));
    EXPECT_TRUE(m_store->data().orders.isEmpty());

    // The owner hides the weight while the dialog is open.
    ASSERT_EQ(runTask(m_store->saveOrderFormPreferences(OrderFormPreferences{}.copyWith({.weight = false}))),
              std::nullopt);
    processPendingEvents();
    EXPECT_FALSE(weight->isVisibleTo(&dialog));
    // The bad weight was never corrected, yet this save succeeds: a hidden field is not checked,
    // and its text is not stored either.
    save(dialog);
    ASSERT_EQ(m_store->data().orders.size(), 1);
    EXPECT_EQ(m_store->data().orders.first().weightKg, std::nullopt);
}

TEST_F(TestOwnProductionScreens, MembersWithoutBothRightsGetNoDialog)
{
    // Takes away one right at a time, so each of them is shown to be needed by itself.
    for (const char* missing : {"canManageInternalProduction", "canEditOrders"}) {
        Json data = baseData();
        data["memberRole"] = "worker";
        data[missing] = false;
        // A fresh store for each pass keeps the data of the previous one out.
        m_store = makeStore();
        load(data);
        auto page = showPage();
        // No dialog waits for input, so the task has to finish without any click.
        runTask(showOwnProductionEntry(page.get(), *m_store));
        EXPECT_EQ(openDialog<OwnProductionDialog>(), nullptr) << missing;
    }
}

TEST_F(TestOwnProductionScreens, DeadlinesPanelListsLateAndReadyOrdersWithTheirCustomers)
{
    // Due dates are set relative to this moment and lie whole days away, so the time the test
    // itself takes cannot move an order across its deadline.
    const Instant now = Clock::nowLocal();
    Order ready = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444441"));
    ready.number = QStringLiteral("ZL/2026/0001");
    ready.status = OrderStatus::painted;
    ready.dueAt = now.addSecs(5 * 86400);
    Order ownLate = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    ownLate.number = QStringLiteral("ZL/2026/0002");
    // Without a customer and marked internal, this order is listed under the plain word "Klient".
    ownLate.customerId.clear();
    ownLate.isInternal = true;
    ownLate.dueAt = now.addSecs(-3 * 86400);
    Order walkInLate = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444443"));
    walkInLate.number = QStringLiteral("ZL/2026/0003");
    walkInLate.customerId.clear();
    walkInLate.walkInName = QStringLiteral("Piotr Nowak");
    walkInLate.walkInPhone = QStringLiteral("600100200");
    // Painted and also past its due date, so it qualifies as both ready and late.
    walkInLate.status = OrderStatus::painted;
    walkInLate.dueAt = now.addSecs(-4 * 86400);
    // Nine days overdue, it would lead the list if collected orders were not left out.
    Order collectedLate = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444444"));
    collectedLate.number = QStringLiteral("ZL/2026/0004");
    collectedLate.status = OrderStatus::collected;
    collectedLate.dueAt = now.addSecs(-9 * 86400);
    loadWithOrders({ready, ownLate, walkInLate, collectedLate});

    DeadlinesPanel panel(*m_store);
    QStringList lines;
    for (QWidget* row : panel.findChildren<QWidget*>(QStringLiteral("deadlineRow")))
        lines.append(row->findChild<QLabel*>(QStringLiteral("deadlineNumber"))->text() + QStringLiteral(" | ")
                     + row->findChild<QLabel*>(QStringLiteral("deadlineCustomer"))->text() + QStringLiteral(" | ")
                     + row->findChild<QLabel*>(QStringLiteral("deadlineState"))->text());
    // Rows run from the earliest due date: four days late, three days late, then five days ahead.
    // The painted walk-in order reads as late, so lateness wins over readiness, and only the
    // painted order still in time reads as ready.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ZL/2026/0003 | Piotr Nowak | Opóźnione"),
                                  QStringLiteral("ZL/2026/0002 | Klient | Opóźnione"),
                                  QStringLiteral("ZL/2026/0001 | Jan Kowalski | Gotowe")}));
    // The label for an empty list is not created while there are rows, so the check is for a null
    // pointer rather than for a hidden widget.
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("deadlinesEmpty")), nullptr);

    m_store = makeStore();
    // The only order here is collected, so the panel has nothing to list although the store is not
    // empty.
    loadWithOrders({collectedLate});
    DeadlinesPanel empty(*m_store);
    ASSERT_NE(empty.findChild<QLabel*>(QStringLiteral("deadlinesEmpty")), nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("deadlinesEmpty"))->text(),
              QStringLiteral("Brak opóźnionych i gotowych zleceń."));
    EXPECT_TRUE(empty.findChildren<QWidget*>(QStringLiteral("deadlineRow")).isEmpty());
}

} // namespace
} // namespace tinctoria::test
