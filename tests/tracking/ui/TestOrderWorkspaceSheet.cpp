// "Organizacja pracy" over a store that works offline: what it starts from, what each tab sends and keeps, and the
// refusals that keep it open.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "store/AppStore.h"
#include "tracking/ui/OrderWorkspaceSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

class TestOrderWorkspaceSheet : public OrdersFixture {
protected:
    std::unique_ptr<OrderWorkspaceSheet> openSheet(const Order& order, WorkspaceTab tab)
    {
        auto sheet = std::make_unique<OrderWorkspaceSheet>(*m_store, order, tab);
        sheet->open();
        processPendingEvents();
        return sheet;
    }

    // Presses "Zapisz" and waits until the save has ended; true when it closed the sheet.
    static bool save(OrderWorkspaceSheet& sheet)
    {
        press(&sheet, "workspace-save");
        EXPECT_TRUE(waitUntil([&] { return !sheet.saving(); }));
        processPendingEvents();
        return !sheet.isVisible();
    }

    static QString errorOf(OrderWorkspaceSheet& sheet)
    {
        auto* line = control<QLabel>(&sheet, "workspace-error");
        return line && !line->isHidden() ? line->text() : QString();
    }

    static void chooseStatus(OrderWorkspaceSheet& sheet, WorkProgress progress)
    {
        control<QComboBox>(&sheet, "workspace-status")->setCurrentIndex(int(progress));
        processPendingEvents();
    }

    static void typeReason(OrderWorkspaceSheet& sheet, const QString& text)
    {
        control<QPlainTextEdit>(&sheet, "work-hold-reason")->setPlainText(text);
    }

    void loadWithWorkspace(const Order& order, const OrderWorkspace& workspace)
    {
        Json data = baseData();
        data["memberDisplayName"] = "Ola";
        data["orderWorkspace"] = Json::array({workspace.toJson()});
        loadWithOrders({order}, data);
    }
};

TEST_F(TestOrderWorkspaceSheet, AnOrderWithoutWorkspaceStartsPendingAndItsFirstSaveSendsRevisionZero)
{
    Json data = baseData();
    data["memberDisplayName"] = "Ola";
    loadWithOrders({gateOrder()}, data);
    auto sheet = openSheet(gateOrder(), WorkspaceTab::work);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("ZL/2026/0001 • Organizacja pracy"));
    EXPECT_EQ(control<QComboBox>(sheet.get(), "workspace-status")->currentText(), QStringLiteral("Do rozpoczęcia"));
    EXPECT_FALSE(control<QPlainTextEdit>(sheet.get(), "work-hold-reason")->isVisibleTo(sheet.get()));
    EXPECT_TRUE(control<QPushButton>(sheet.get(), "workspace-tab-work")->isChecked());
    EXPECT_EQ(control<QLineEdit>(sheet.get(), "order-location")->text(), QString());
    for (const char* check : {"workspace-color-ok", "workspace-quantity-ok", "workspace-packing-ok"})
        EXPECT_FALSE(control<QCheckBox>(sheet.get(), check)->isChecked()) << check;

    chooseStatus(*sheet, WorkProgress::running);
    ASSERT_TRUE(save(*sheet));
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("order_workspace")});
    EXPECT_EQ(lastPayload()["revision"], 0);
    EXPECT_EQ(lastPayload()["changes"], (Json{{"work_status", "running"}, {"hold_reason", ""}}));
    const OrderWorkspace stored = m_store->workspaceForOrder(gateOrder().id);
    EXPECT_EQ(stored.revision, 1);
    EXPECT_EQ(stored.workStatus, WorkProgress::running);
    EXPECT_EQ(stored.updatedName, QStringLiteral("Ola"));
    EXPECT_TRUE(stored.updatedAt.has_value());
}

TEST_F(TestOrderWorkspaceSheet, AHoldNeedsAReasonWhichIsStoredTrimmed)
{
    loadWithOrders({gateOrder()});
    auto sheet = openSheet(gateOrder(), WorkspaceTab::work);
    chooseStatus(*sheet, WorkProgress::hold);
    EXPECT_TRUE(control<QPlainTextEdit>(sheet.get(), "work-hold-reason")->isVisibleTo(sheet.get()));
    typeReason(*sheet, QStringLiteral("   "));
    EXPECT_FALSE(save(*sheet));
    EXPECT_EQ(errorOf(*sheet), QStringLiteral("Podaj przyczynę wstrzymania."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(m_store->workspaceForOrder(gateOrder().id).revision, 0);

    typeReason(*sheet, QStringLiteral("  Brak klucza do bramy  "));
    ASSERT_TRUE(save(*sheet));
    const OrderWorkspace stored = m_store->workspaceForOrder(gateOrder().id);
    EXPECT_EQ(stored.workStatus, WorkProgress::hold);
    EXPECT_EQ(stored.holdReason, QStringLiteral("Brak klucza do bramy"));
    EXPECT_EQ(stored.updatedName, QStringLiteral("Właściciel"));
}

TEST_F(TestOrderWorkspaceSheet, GoingFromHoldToRunningEmptiesTheReasonTheHiddenFieldStillHolds)
{
    OrderWorkspace held;
    held.orderId = gateOrder().id;
    held.workStatus = WorkProgress::hold;
    held.holdReason = QStringLiteral("Czeka na klienta");
    held.location = QStringLiteral("Regał B");
    held.revision = 3;
    loadWithWorkspace(gateOrder(), held);
    auto sheet = openSheet(gateOrder(), WorkspaceTab::work);
    EXPECT_EQ(control<QComboBox>(sheet.get(), "workspace-status")->currentText(), QStringLiteral("Wstrzymane"));
    EXPECT_EQ(control<QPlainTextEdit>(sheet.get(), "work-hold-reason")->toPlainText(),
              QStringLiteral("Czeka na klienta"));
    chooseStatus(*sheet, WorkProgress::running);
    EXPECT_FALSE(control<QPlainTextEdit>(sheet.get(), "work-hold-reason")->isVisibleTo(sheet.get()));
    ASSERT_TRUE(save(*sheet));
    EXPECT_EQ(lastPayload()["revision"], 3);
    const OrderWorkspace stored = m_store->workspaceForOrder(gateOrder().id);
    EXPECT_EQ(stored.holdReason, QString());
    EXPECT_EQ(stored.location, QStringLiteral("Regał B"));
    EXPECT_EQ(stored.revision, 4);
}

TEST_F(TestOrderWorkspaceSheet, APaintedOrdersWorkIsRefusedButItsPlaceAndCheckAreSaved)
{
    Order painted = gateOrder();
    painted.status = OrderStatus::painted;
    OrderWorkspace start;
    start.orderId = painted.id;
    start.workStatus = WorkProgress::done;
    start.location = QStringLiteral("Wózek 4");
    start.revision = 1;
    loadWithWorkspace(painted, start);
    auto sheet = openSheet(painted, WorkspaceTab::work);
    chooseStatus(*sheet, WorkProgress::running);
    EXPECT_FALSE(save(*sheet));
    EXPECT_EQ(errorOf(*sheet), QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // The place tab sends the place alone: the status chosen on the hidden tab goes nowhere.
    press(sheet.get(), "workspace-tab-place");
    typeInto(control<QLineEdit>(sheet.get(), "order-location"), QStringLiteral("Regał A"));
    ASSERT_TRUE(save(*sheet));
    EXPECT_EQ(lastPayload()["changes"], (Json{{"location", "Regał A"}}));
    OrderWorkspace stored = m_store->workspaceForOrder(painted.id);
    EXPECT_EQ(stored.location, QStringLiteral("Regał A"));
    EXPECT_EQ(stored.workStatus, WorkProgress::done);

    auto quality = openSheet(painted, WorkspaceTab::quality);
    EXPECT_EQ(control<QLabel>(quality.get(), "workspace-measurements")->text(),
              QStringLiteral("Pomiary zapisane w zleceniu: 0"));
    control<QCheckBox>(quality.get(), "workspace-color-ok")->setChecked(true);
    control<QCheckBox>(quality.get(), "workspace-packing-ok")->setChecked(true);
    control<QPlainTextEdit>(quality.get(), "workspace-quality-note")->setPlainText(QStringLiteral("Rysa na słupku"));
    ASSERT_TRUE(save(*quality));
    EXPECT_EQ(
        lastPayload()["changes"],
        (Json{{"color_ok", true}, {"quantity_ok", false}, {"packing_ok", true}, {"quality_note", "Rysa na słupku"}}));
    stored = m_store->workspaceForOrder(painted.id);
    EXPECT_TRUE(stored.colorOk && stored.packingOk && !stored.quantityOk);
    EXPECT_EQ(stored.location, QStringLiteral("Regał A"));
    EXPECT_EQ(stored.revision, 3);
}

TEST_F(TestOrderWorkspaceSheet, ASecondSheetOpenedBeforeTheFirstSavedIsRefusedItsSave)
{
    loadWithOrders({gateOrder()});
    auto first = openSheet(gateOrder(), WorkspaceTab::place);
    auto second = openSheet(gateOrder(), WorkspaceTab::place);
    typeInto(control<QLineEdit>(first.get(), "order-location"), QStringLiteral("Regał A"));
    ASSERT_TRUE(save(*first));
    typeInto(control<QLineEdit>(second.get(), "order-location"), QStringLiteral("Plac"));
    EXPECT_FALSE(save(*second));
    EXPECT_EQ(errorOf(*second),
              QStringLiteral("Dane zmieniono na innym urządzeniu. Zamknij i otwórz ponownie okno zlecenia."));
    EXPECT_EQ(control<QLineEdit>(second.get(), "order-location")->text(), QStringLiteral("Plac"));
    EXPECT_EQ(m_store->workspaceForOrder(gateOrder().id).location, QStringLiteral("Regał A"));
    EXPECT_EQ(queuedTypes().size(), 1);
}

TEST_F(TestOrderWorkspaceSheet, WhileSavingItStaysOpenWithItsControlsDisabled)
{
    loadWithOrders({gateOrder()});
    auto sheet = openSheet(gateOrder(), WorkspaceTab::place);
    typeInto(control<QLineEdit>(sheet.get(), "order-location"), QStringLiteral("Regał C"));
    control<QPushButton>(sheet.get(), "workspace-save")->click();
    ASSERT_TRUE(sheet->saving());
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(control<QPushButton>(sheet.get(), "workspace-save")->text(), QStringLiteral("Zapisywanie…"));
    for (const char* name : {"workspace-save", "workspace-cancel", "workspace-tab-work"})
        EXPECT_FALSE(control<QPushButton>(sheet.get(), name)->isEnabled()) << name;
    EXPECT_TRUE(control<QLineEdit>(sheet.get(), "order-location")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(m_store->workspaceForOrder(gateOrder().id).location, QStringLiteral("Regał C"));
}

} // namespace
} // namespace tinctoria::test
