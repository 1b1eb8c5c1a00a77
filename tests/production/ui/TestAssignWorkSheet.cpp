// "Przydziel pracownika" over a store that works offline with a stored team.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "production/ui/AssignWorkSheet.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Opens the assignment sheet on one order with a three-person team in the store, picks a person in
// its combo box, saves, and checks the queued payload and the stored assignment. The usual path is
// loadTeam(), openSheet(), a change of the box, then save(), which tells whether the sheet closed.
// The team must be loaded before the sheet opens, because the sheet reads it on opening.
const OrderAssignee sheetAla{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false};
const OrderAssignee sheetJan{QStringLiteral("u-jan"), QStringLiteral("Jan"), true, true};
// The third value set to false makes Ewa appear as view only; the fourth, false for Ala alone,
// keeps a person off the list for own production.
const OrderAssignee sheetEwa{QStringLiteral("u-ewa"), QStringLiteral("Ewa"), false, true};

class TestAssignWorkSheet : public OrdersFixture {
protected:
    static Order ownProduction()
    {
        Order order = gateOrder();
        order.isInternal = true;
        order.customerId.clear();
        return order;
    }
    // Left out, data is a null Json and the base data is used; a test passes its own to change the
    // role or rights. Without an assignee no assignment row is added.
    void loadTeam(const Order& order, const std::optional<OrderAssignee>& assignee, Json data = Json())
    {
        if (data.is_null())
            data = baseData();
        data["orderAssignees"] = Json::array({sheetAla.toJson(), sheetJan.toJson(), sheetEwa.toJson()});
        if (assignee)
            data["orderAssignments"] = Json::array(
                {OrderAssignment{order.id, assignee->id, assignee->name, *Instant::fromLocalFields(2026, 3, 1, 8)}
                     .toJson()});
        loadWithOrders({order}, data);
    }
    // The box is usable only once loading has ended, so the wait comes before the sheet is handed
    // out. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<AssignWorkSheet> openSheet(const Order& order)
    {
        auto sheet = std::make_unique<AssignWorkSheet>(*m_store, order);
        sheet->open();
        EXPECT_TRUE(waitUntil([&] { return !sheet->loading(); }));
        processPendingEvents();
        return sheet;
    }
    static QStringList entries(AssignWorkSheet& sheet)
    {
        auto* box = control<QComboBox>(&sheet, "order-assignee");
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
    // A hidden line counts as no error, so text left in it is not reported.
    static QString errorOf(AssignWorkSheet& sheet)
    {
        auto* line = control<QLabel>(&sheet, "assign-error");
        return line && !line->isHidden() ? line->text() : QString();
    }
    // True means the sheet closed, which is how success shows; a refusal ends the saving too but
    // leaves the sheet visible.
    static bool save(AssignWorkSheet& sheet)
    {
        press(&sheet, "assign-save");
        EXPECT_TRUE(waitUntil([&] { return !sheet.saving(); }));
        processPendingEvents();
        return !sheet.isVisible();
    }
};

TEST_F(TestAssignWorkSheet, ACustomerOrderOffersTheWholeTeamAndSavesTheChoice)
{
    loadTeam(gateOrder(), sheetAla);
    auto sheet = openSheet(gateOrder());
    EXPECT_EQ(control<QLabel>(sheet.get(), "assign-order")->text(), QStringLiteral("ZL/2026/0001 • Brama"));
    EXPECT_EQ(entries(*sheet), (QStringList{QStringLiteral("Nieprzydzielone"), QStringLiteral("Ala"),
                                            QStringLiteral("Jan"), QStringLiteral("Ewa — tylko podgląd")}));
    auto* box = control<QComboBox>(sheet.get(), "order-assignee");
    // The sheet opens on the present assignee, so saving without a change would keep Ala.
    EXPECT_EQ(box->currentData().toString(), sheetAla.id);
    EXPECT_TRUE(control<QLabel>(sheet.get(), "assign-previous-unavailable")->isHidden());
    box->setCurrentIndex(box->findData(sheetJan.id));
    ASSERT_TRUE(save(*sheet)) << errorOf(*sheet).toStdString();
    EXPECT_EQ(lastPayload()["assignee_user_id"], "u-jan");
    // The payload carries the previous assignee beside the new one, so the change states which
    // assignment it was based on.
    EXPECT_EQ(lastPayload()["expected_assignee_user_id"], "u-ala");
    EXPECT_EQ(m_store->assignmentForOrder(gateOrder().id)->assignedName, QStringLiteral("Jan"));
}

TEST_F(TestAssignWorkSheet, AnOwnProductionAssigneeWithoutTheRightIsReplacedByUnassigned)
{
    loadTeam(ownProduction(), sheetAla);
    auto sheet = openSheet(ownProduction());
    // Ala lacks the own production right and is missing from the list although the order is
    // assigned to her. The box falls back to the unassigned entry, whose data is empty, and the
    // warning explains the change.
    EXPECT_EQ(entries(*sheet), (QStringList{QStringLiteral("Nieprzydzielone"), QStringLiteral("Jan"),
                                            QStringLiteral("Ewa — tylko podgląd")}));
    EXPECT_EQ(control<QComboBox>(sheet.get(), "order-assignee")->currentData().toString(), QString());
    auto* warning = control<QLabel>(sheet.get(), "assign-previous-unavailable");
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->text(), QStringLiteral("Poprzednia osoba nie jest dostępna. Wybierz nowy przydział."));
    ASSERT_TRUE(save(*sheet));
    // Unassigning is sent as an explicit null, not as an empty string or a left-out key.
    EXPECT_EQ(lastPayload()["assignee_user_id"], nullptr);
    EXPECT_FALSE(m_store->assignmentForOrder(ownProduction().id).has_value());
}

TEST_F(TestAssignWorkSheet, AValueWithoutAMemberIsRefusedInsteadOfUnassigning)
{
    loadTeam(gateOrder(), sheetAla);
    auto sheet = openSheet(gateOrder());
    auto* box = control<QComboBox>(sheet.get(), "order-assignee");
    // What a list that changed under the sheet would leave chosen.
    box->addItem(QStringLiteral("Ktoś"), QStringLiteral("u-gone"));
    box->setCurrentIndex(box->count() - 1);
    EXPECT_FALSE(save(*sheet));
    EXPECT_EQ(errorOf(*sheet), QStringLiteral("Wybierz osobę z zespołu lakierni."));
    // The refusal comes before anything is queued, so the earlier assignment to Ala stands.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(m_store->assignmentForOrder(gateOrder().id)->assignedUserId, sheetAla.id);
}

TEST_F(TestAssignWorkSheet, ARefusalKeepsTheSheetOpenWithTheButtonEnabledAgain)
{
    loadTeam(gateOrder(), std::nullopt);
    auto sheet = openSheet(gateOrder());
    // The order goes from the store while the sheet is open.
    EXPECT_EQ(runTask(m_store->deleteOrder(gateOrder())), std::nullopt);
    auto* box = control<QComboBox>(sheet.get(), "order-assignee");
    // Ala is still a valid choice, so the refusal can come only from the deleted order.
    box->setCurrentIndex(box->findData(sheetAla.id));
    EXPECT_FALSE(save(*sheet));
    EXPECT_EQ(errorOf(*sheet), QStringLiteral("Zlecenie nie jest dostępne."));
    // The button must work again after a refusal, or the user could not retry without reopening
    // the sheet.
    EXPECT_TRUE(control<QPushButton>(sheet.get(), "assign-save")->isEnabled());
    EXPECT_EQ(control<QPushButton>(sheet.get(), "assign-save")->text(), QStringLiteral("Zapisz przydział"));
}

TEST_F(TestAssignWorkSheet, ATeamThatCannotBeLoadedLeavesOnlyCancel)
{
    Json data = baseData();
    // The team is stored as in the other tests, so it is this worker's missing right to manage
    // employees that makes loading fail.
    data["memberRole"] = "worker";
    data["canManageEmployees"] = false;
    loadTeam(gateOrder(), std::nullopt, data);
    auto sheet = openSheet(gateOrder());
    auto* failure = control<QLabel>(sheet.get(), "assign-load-failure");
    EXPECT_TRUE(failure->isVisibleTo(sheet.get()));
    EXPECT_EQ(failure->text(), QStringLiteral("Nie udało się pobrać zespołu. Sprawdź połączenie i uprawnienia."));
    // isVisibleTo asks whether the control would show within the sheet, whatever the state of the
    // sheet itself.
    EXPECT_FALSE(control<QPushButton>(sheet.get(), "assign-save")->isVisibleTo(sheet.get()));
    EXPECT_FALSE(control<QComboBox>(sheet.get(), "order-assignee")->isVisibleTo(sheet.get()));
    press(sheet.get(), "assign-cancel");
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace tinctoria::test
