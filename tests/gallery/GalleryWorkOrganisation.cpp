// Work organisation: the workspace sheet on its three tabs and with a refusal, the release rules, the release review
// (and without access), the order card dialog, the work-organisation menu, the bulk actions with their question and
// without access, the measurements and the measurement form, the task lists of a manager and of a worker, and the
// assign sheet with a warning and with a team that could not be loaded.

#include "GalleryFixture.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "orders/ui/card/OrderCardDialog.h"
#include "orders/ui/tasks/TeamTasksScreen.h"
#include "orders/ui/workorg/BulkOrderActionsSheet.h"
#include "orders/ui/workorg/ReleaseReviewScreen.h"
#include "orders/ui/workorg/WorkOrganizationMenu.h"
#include "production/ui/AssignWorkSheet.h"
#include "shell/ui/ConfirmDialog.h"
#include "support/WidgetDriving.h"
#include "tracking/ui/CoatingMeasurementsDialog.h"
#include "tracking/ui/CoatingThicknessForm.h"
#include "tracking/ui/OrderWorkspaceSheet.h"
#include "tracking/ui/ReleaseRulesSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria::test {
namespace {

// Shared by the orders and by the one customer row, which is how the orders find their client.
const char* const workorgCustomer = "3b7e2f90-2222-4a8e-9a55-0c3f2b7d9e11";
// The id that ties the team member, his assignments and the signed-in worker of workerRights()
// together.
const char* const workorgWorker = "user-2";

// Derives a whole order from n, so the same n gives the same ids on each call. For n = 3 the id
// ends in 000000000003, the number is ZL/2026/0003, the quantity is 1 + 3 % 3 = 1 and the order
// was received three days before the clock's now.
Order workorgOrder(int n, const char* items, const char* ral, double area, int dueInDays,
                   OrderStatus status = OrderStatus::accepted)
{
    Order order;
    order.id = QStringLiteral("9c0d2a6e-4444-4a8e-9a55-%1").arg(n, 12, 10, QLatin1Char('0'));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    order.customerId = QString::fromLatin1(workorgCustomer);
    order.itemName = QString::fromUtf8(items);
    order.quantity = 1 + n % 3;
    order.areaM2 = area;
    order.ralColor = QString::fromUtf8(ral);
    const Instant now = Clock::nowUtc();
    order.receivedAt = now.addSecs(-qint64(n) * 86400).toLocal();
    // Zero means no due date at all, not due today. A negative value gives an overdue order: -1 is
    // a due time 24 hours ago.
    if (dueInDays != 0)
        order.dueAt = now.addSecs(qint64(dueInDays) * 86400).toLocal();
    // An order without an area gets no price per square metre, so it has to be priced in another
    // way or stay unpriced.
    order.paintingPricePerM2 = area > 0 ? 65.0 : 0.0;
    order.status = status;
    order.notes = n == 3 ? QStringLiteral("Klient odbiera osobiście, zadzwonić dzień wcześniej.") : QString();
    // One item that repeats the order's name, quantity, area and colour, with an id made of the
    // order's id and "-1".
    OrderItem item;
    item.id = order.id + QStringLiteral("-1");
    item.name = order.itemName;
    item.quantity = order.quantity;
    item.areaM2 = area;
    item.ralColor = order.ralColor;
    order.items = {item};
    return order;
}

// The measuring time lies n hours before the clock's now, so a higher n is an older measurement.
// The lower limit is always 60, while the upper one may be left out by passing nullopt.
CoatingMeasurement workorgMeasurement(int n, std::initializer_list<double> readings, std::optional<double> maximum)
{
    CoatingMeasurement measurement;
    measurement.id = QStringLiteral("7d1c1a52-5d0e-4a8e-9a55-%1").arg(n, 12, 10, QLatin1Char('0'));
    measurement.inspector = QStringLiteral("Anna Wiśniewska");
    measurement.device = QStringLiteral("Elcometer 456");
    measurement.measuredAt = Clock::nowUtc().addSecs(-3600 * n).toLocal();
    const char* places[] = {"Skrzydło lewe", "Skrzydło prawe", "Słupek", "Rama"};
    // Counts the readings to give each its place; the remainder by 4 wraps round, so a fifth
    // reading would be labelled like the first.
    int i = 0;
    for (const double microns : readings)
        measurement.points.append({QString::fromUtf8(places[i++ % 4]), microns});
    measurement.minimum = 60;
    measurement.maximum = maximum;
    measurement.notes = n == 1 ? QStringLiteral("Pomiar po utwardzeniu, temperatura 21 °C.") : QString();
    return measurement;
}

// Draws with the clock fixed, because ages, due dates and overdue marks would otherwise change
// from day to day.
class GalleryWorkOrganisation : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // Noon on 10 March 2026, local time. It must be set before any order is built, since
        // workorgOrder() and workorgMeasurement() count their dates from the clock.
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
    }
    void TearDown() override
    {
        // Open dialogs are closed while the store still exists, and the real clock is restored so
        // that the fixed time does not leak into later tests.
        closeOpenDialogs();
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    // Builds the list anew on each call; with the clock fixed the results agree, so tests may call
    // it again instead of keeping a copy. The tests pick orders by position: 0 is the held gate
    // and 2 the painted, measured balustrade, so the order of the list must not change.
    QList<Order> orders() const
    {
        Order gate = workorgOrder(1, "Brama przesuwna", "RAL 7016", 6.4, 3);
        Order fence = workorgOrder(2, "Przęsła ogrodzenia ×6", "RAL 9005", 0.0, -1);
        Order rail = workorgOrder(3, "Balustrada balkonowa", "RAL 6005", 3.2, 5, OrderStatus::painted);
        // In the first measurement the reading 91.5 lies above its maximum of 90, while the second
        // has no maximum, so the dialog shows a set with a reading out of range beside one that is
        // not.
        rail.coatingMeasurements = {workorgMeasurement(1, {78.5, 82.0, 91.5, 76.0}, 90),
                                    workorgMeasurement(2, {72.0, 75.5}, std::nullopt)};
        // The builder gives this order no area and hence a zero price per square metre, so billing
        // goes by item at 180 instead. The last argument, 0, leaves it without a due date.
        Order rims = workorgOrder(4, "Felgi aluminiowe 17\"", "RAL 9006", 0.0, 0);
        rims.isWheelRenovation = true;
        rims.quantity = 4;
        rims.paintingBillingMode = QStringLiteral("item");
        rims.paintingPricePerItem = 180;
        // Already collected and due five days ago, so the lists also contain a finished order with
        // a past date.
        Order collected = workorgOrder(5, "Wiata", "RAL 8017", 12.0, -5, OrderStatus::collected);
        return {gate, fence, rail, rims, collected};
    }

    // The workshop of the gallery with its team, assignments, one held order and the quality rule on.
    void loadOrganisedWorkshop(Json extra = Json::object())
    {
        // The rows below refer to orders through their ids in this list, so it has to match the
        // list written to the workshop data.
        const QList<Order> list = orders();
        Json data = Json::object();
        Customer client;
        client.id = QString::fromLatin1(workorgCustomer);
        client.name = QStringLiteral("Piotr Nowak");
        client.phone = QStringLiteral("601 202 303");
        data["customers"] = Json::array({client.toJson()});
        Json orderRows = Json::array();
        for (const Order& order : list)
            orderRows.push_back(order.toJson());
        data["orders"] = orderRows;
        data["orderAssignees"] = Json::array(
            {OrderAssignee{QStringLiteral("user-1"), QStringLiteral("Anna Wiśniewska"), true, true}.toJson(),
             OrderAssignee{QString::fromLatin1(workorgWorker), QStringLiteral("Tomasz Lis"), true, false}.toJson(),
             OrderAssignee{QStringLiteral("user-3"), QStringLiteral("Marek Zieliński"), false, false}.toJson()});
        const Instant assignedAt = *Instant::fromLocalFields(2026, 3, 8, 9);
        // The worker gets the gate and the balustrade; the other three orders stay unassigned, so
        // his task list can differ from the manager's.
        data["orderAssignments"] = Json::array(
            {OrderAssignment{list[0].id, QString::fromLatin1(workorgWorker), QStringLiteral("Tomasz Lis"), assignedAt}
                 .toJson(),
             OrderAssignment{list[2].id, QString::fromLatin1(workorgWorker), QStringLiteral("Tomasz Lis"), assignedAt}
                 .toJson()});
        // The gate is on hold with a reason and a place, which gives the sheets and the release
        // review a blocked order to show.
        OrderWorkspace held;
        held.orderId = list[0].id;
        held.workStatus = WorkProgress::hold;
        held.holdReason = QStringLiteral("Czekamy na brakujące skrzydło bramy od klienta.");
        held.location = QStringLiteral("Regał A, półka 2");
        held.revision = 2;
        held.updatedName = QStringLiteral("Tomasz Lis");
        held.updatedAt = Instant::parseIso(u"2026-03-09T14:20:00Z");
        // The balustrade is marked done, with colour and quantity confirmed. Together with its
        // measurements this makes it the counterpart of the held gate.
        OrderWorkspace checked;
        checked.orderId = list[2].id;
        checked.workStatus = WorkProgress::done;
        checked.location = QStringLiteral("Plac — strefa 2");
        checked.colorOk = true;
        checked.quantityOk = true;
        checked.revision = 4;
        checked.updatedName = QStringLiteral("Anna Wiśniewska");
        checked.updatedAt = Instant::parseIso(u"2026-03-10T08:05:00Z");
        data["orderWorkspace"] = Json::array({held.toJson(), checked.toJson()});
        // Both rules are switched on, so the review has to consider the quality check and the
        // measurement.
        data["orderReleasePolicy"] = Json{{"require_quality", true}, {"require_measurement", true}};
        // Applied last, so a key in extra replaces the sample value as a whole and is not merged
        // into it. An empty "orderAssignees" array, for example, removes all three team members.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        loadWorkshop(data);
    }

    // Passed as extra to loadOrganisedWorkshop(). The user id is that of the assigned worker, so
    // his own tasks are found; he may edit orders but may not see prices or manage employees.
    static Json workerRights()
    {
        return Json{{"memberRole", "worker"},
                    {"memberUserId", workorgWorker},
                    {"memberDisplayName", "Tomasz Lis"},
                    {"canEditOrders", true},
                    {"canViewPrices", false},
                    {"canManageEmployees", false},
                    {"canManageInternalProduction", false}};
    }

    // Size and missing-order text shared by both order card pictures, so they differ only in
    // whether the order exists.
    static OrderCardDialogOptions reviewOptions()
    {
        OrderCardDialogOptions options;
        options.width = 950;
        options.heightShare = 0.9;
        options.unavailableText = QStringLiteral("Zlecenie nie jest już dostępne.");
        return options;
    }
};

TEST_F(GalleryWorkOrganisation, WorkspaceSheet)
{
    loadOrganisedWorkshop();
    // Kept outside the lambdas, which capture it by reference, so it must live until the last
    // render() of the test.
    const QList<Order> list = orders();
    const std::pair<const char*, WorkspaceTab> tabs[] = {{"workspace-sheet-work", WorkspaceTab::work},
                                                         {"workspace-sheet-place", WorkspaceTab::place},
                                                         {"workspace-sheet-quality", WorkspaceTab::quality}};
    for (const auto& [name, tab] : tabs)
        render(QString::fromLatin1(name), [&] { return new OrderWorkspaceSheet(*m_store, list[0], tab); });
    render(QStringLiteral("workspace-sheet-refused"), [&] {
        auto* sheet = new OrderWorkspaceSheet(*m_store, list[2], WorkspaceTab::work);
        // The enum value is used as the index, so the combo box must list the statuses in the
        // order of WorkProgress. This order's workspace holds no hold reason and none is entered,
        // which leads to the refusal.
        sheet->findChild<QComboBox*>(QStringLiteral("workspace-status"))->setCurrentIndex(int(WorkProgress::hold));
        // save() is a coroutine, so it is started without waiting for it, tied to the sheet.
        // Processing the pending events lets its outcome appear before the sheet is drawn.
        startDetached(sheet->save(), sheet);
        processPendingEvents();
        return sheet;
    });
}

TEST_F(GalleryWorkOrganisation, ReleaseRulesAndReview)
{
    loadOrganisedWorkshop();
    render(QStringLiteral("release-rules"), [this] { return new ReleaseRulesSheet(*m_store); });
    render(QStringLiteral("release-review"),
           [this] { return new ReleaseReviewScreen(*m_store, WorkOrganizationServices{}, nullptr); });
    render(QStringLiteral("release-review-searched"), [this] {
        auto* review = new ReleaseReviewScreen(*m_store, WorkOrganizationServices{}, nullptr);
        // Only the beginning of a word is typed, so the picture shows the list narrowed by a
        // partial match.
        review->findChild<QLineEdit*>(QStringLiteral("order-blockers-search"))->setText(QStringLiteral("wstrzym"));
        return review;
    });
    // The menu as it drops down under its button, drawn inside a page.
    render(QStringLiteral("work-organization-menu"), [this] {
        auto* page = new QWidget;
        auto* menu = new WorkOrganizationMenu(*m_store, orders(), {}, page);
        // A menu is normally a popup window of its own. As a plain widget it becomes part of the
        // page, and it then needs a position and a size set by hand, because no popup call places
        // it.
        menu->setWindowFlags(Qt::Widget);
        menu->move(24, 24);
        menu->resize(menu->sizeHint());
        return page;
    });
    render(QStringLiteral("order-card-dialog"),
           [this] { return new OrderCardDialog(*m_store, orders()[2].id, reviewOptions(), ContactServices{}, {}); });
    // No order has the id "brak", so the dialog has to fall back on the text for an unavailable
    // order.
    render(QStringLiteral("order-card-dialog-gone"), [this] {
        return new OrderCardDialog(*m_store, QStringLiteral("brak"), reviewOptions(), ContactServices{}, {});
    });

    // The rest of the test is seen by a worker, so the store is replaced before his rights are
    // loaded. The lambdas read m_store when they run and so get the new one.
    m_store = makeStore();
    loadOrganisedWorkshop(workerRights());
    render(QStringLiteral("release-review-no-access"),
           [this] { return new ReleaseReviewScreen(*m_store, WorkOrganizationServices{}, nullptr); });
    render(QStringLiteral("release-rules-refused"), [this] {
        auto* sheet = new ReleaseRulesSheet(*m_store);
        // The save is attempted with the worker's rights, and the events are processed so that the
        // refusal is on the sheet when it is drawn.
        startDetached(sheet->save(), sheet);
        processPendingEvents();
        return sheet;
    });
}

TEST_F(GalleryWorkOrganisation, BulkActions)
{
    loadOrganisedWorkshop();
    // Ids do not depend on the store, so the same list also serves the sheet without access after
    // the store is replaced.
    QList<QString> ids;
    for (const Order& order : orders())
        ids.append(order.id);
    render(QStringLiteral("bulk-actions"), [&] {
        auto* sheet = new BulkOrderActionsSheet(*m_store, ids, {}, nullptr);
        // The choices are made on the sheet's state instead of through its widgets: the gate and
        // the balustrade are ticked and the due day is set ten days after the fixed date.
        sheet->state().setTicked(ids[0], true);
        sheet->state().setTicked(ids[2], true);
        sheet->state().setDueDay(QDate(2026, 3, 20));
        return sheet;
    });
    render(QStringLiteral("bulk-actions-assign"), [&] {
        auto* sheet = new BulkOrderActionsSheet(*m_store, ids, {}, nullptr);
        auto* action = sheet->findChild<QComboBox*>(QStringLiteral("bulk-action"));
        action->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so it is emitted by hand. The events are processed before the assignee is chosen,
        // so that the sheet has switched to the new action.
        Q_EMIT action->activated(1);
        processPendingEvents();
        sheet->state().setAssignee(QString::fromLatin1(workorgWorker));
        sheet->state().selectFirstHundred();
        return sheet;
    });
    render(QStringLiteral("bulk-actions-question"), [&] {
        // A state without a sheet is enough to make the question's text. It is local to the
        // lambda, and the dialog is given the finished text, not the state.
        BulkOrderActionsState state(*m_store, ids);
        state.selectFirstHundred();
        state.setDueDay(QDate(2026, 3, 20));
        ConfirmAnswers answers;
        answers.confirmText = QStringLiteral("Zatwierdź");
        return new ConfirmDialog(nullptr, QStringLiteral("bulk-confirm-dialog"),
                                 QStringLiteral("Sprawdź wybrane zlecenia"), QString(),
                                 state.confirmationText(state.candidates()), answers);
    });
    // The new store belongs to a worker who may not edit orders, so the sheet shows its view
    // without access.
    m_store = makeStore();
    loadOrganisedWorkshop(Json{{"memberRole", "worker"}, {"canEditOrders", false}});
    render(QStringLiteral("bulk-actions-no-access"),
           [&] { return new BulkOrderActionsSheet(*m_store, ids, {}, nullptr); });
}

TEST_F(GalleryWorkOrganisation, Measurements)
{
    loadOrganisedWorkshop();
    render(QStringLiteral("coating-measurements"), [this] {
        auto* dialog = new CoatingMeasurementsDialog(*m_store, orders()[2]);
        // Expands the first measurement, so its points are visible in the picture as well as its
        // summary row.
        dialog->findChild<QToolButton*>(QStringLiteral("measurement-toggle-0"))->click();
        return dialog;
    });
    // The gate has no measurements, so it gives the empty state.
    render(QStringLiteral("coating-measurements-empty"),
           [this] { return new CoatingMeasurementsDialog(*m_store, orders()[0]); });
    // Collects several mistakes in one picture: "82,5" is a valid reading with a decimal comma,
    // "abc" is not a number, and the minimum of 90 is above the maximum of 80.
    render(QStringLiteral("coating-thickness-form"), [this] {
        auto* form = new CoatingThicknessForm(*m_store, orders()[0]);
        // A second point has to exist before its reading field, measurement-reading-1, can be
        // looked up.
        form->addPoint();
        form->findChild<QLineEdit*>(QStringLiteral("measurement-reading-0"))->setText(QStringLiteral("82,5"));
        form->findChild<QLineEdit*>(QStringLiteral("measurement-reading-1"))->setText(QStringLiteral("abc"));
        form->findChild<QLineEdit*>(QStringLiteral("measurement-minimum"))->setText(QStringLiteral("90"));
        form->findChild<QLineEdit*>(QStringLiteral("measurement-maximum"))->setText(QStringLiteral("80"));
        startDetached(form->save(), form);
        return form;
    });
}

// Goes through three workshops in turn: a manager's, a worker's, and a manager's with no team.
// Each change of view needs a new store, and the pictures made in between use whichever store is
// current.
TEST_F(GalleryWorkOrganisation, TeamTasks)
{
    loadOrganisedWorkshop();
    render(QStringLiteral("team-tasks-manager"), [this] {
        auto* screen = new TeamTasksScreen(*m_store, ContactServices{}, {});
        screen->findChild<QPushButton*>(QStringLiteral("task-filter-all"))->click();
        return screen;
    });
    render(QStringLiteral("assign-work-sheet"), [this] {
        // A changed copy of the balustrade order; the store's own order stays as it was loaded, so
        // the later pictures are not affected.
        Order internal = orders()[2];
        internal.isInternal = true;
        return new AssignWorkSheet(*m_store, internal);
    });

    m_store = makeStore();
    loadOrganisedWorkshop(workerRights());
    render(QStringLiteral("team-tasks-worker"), [this] {
        auto* screen = new TeamTasksScreen(*m_store, ContactServices{}, {});
        // The filter is opened to all tasks first, then the scope toggle is clicked, so the
        // worker's picture shows the switched scope without a filter hiding rows.
        screen->findChild<QPushButton*>(QStringLiteral("task-filter-all"))->click();
        screen->findChild<QToolButton*>(QStringLiteral("task-scope-toggle"))->click();
        return screen;
    });
    render(QStringLiteral("team-tasks-empty"), [this] {
        auto* screen = new TeamTasksScreen(*m_store, ContactServices{}, {});
        // The text matches none of the sample orders, which empties the list although the worker
        // has tasks.
        screen->findChild<QLineEdit*>(QStringLiteral("task-search"))->setText(QStringLiteral("nikogo"));
        return screen;
    });

    // A manager whose team could not be loaded: signed in, the server out of reach, nothing stored.
    m_store = makeStore();
    // The empty array replaces the three sample members, so the sheet has no stored team to fall
    // back on.
    loadOrganisedWorkshop(Json{{"orderAssignees", Json::array()}});
    signIn(*m_store);
    render(QStringLiteral("assign-work-sheet-failed"), [this] {
        auto* sheet = new AssignWorkSheet(*m_store, orders()[0]);
        // The sheet loads its team by itself, so the picture has to wait for that to end; drawn
        // earlier, it would show the loading state and not the failure.
        waitUntil([sheet] { return !sheet->loading(); });
        return sheet;
    });
}

} // namespace
} // namespace tinctoria::test
