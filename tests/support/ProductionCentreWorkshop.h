/*
 * Turns a CentreWorkshop into the JSON of a data file. A test or benchmark takes a workshop from
 * sampleCentreWorkshop() or largeCentreWorkshop(), changes its flags, orders or records, and
 * passes it to centreWorkshopData(). Records refer to orders and to one another by id, so the
 * builders take those ids from the same constants or formulas instead of generating random ones.
 * recordDataWith() stands apart: it makes the data of a single record and needs no workshop.
 */
#pragma once
// A workshop with a production centre for the centre's screen tests, its gallery and its benchmarks: orders of the
// central store and production records of every kind, as a refresh would leave them in the data file. The member is
// "user-1", the user the store fixture signs in.

#include "support/ProductionStoreFixture.h"

#include "base/Json.h"
#include "records/Order.h"
#include "records/ProductionFields.h"
#include "records/ProductionRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria::test {

// Written twice by centreWorkshopData(), as the file's company and as the company of the
// production workspace.
inline const QString centreCompany = QStringLiteral("8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11");

// The defaults give the widest access, an owner with every flag on, so a test only switches off
// what it wants to see refused.
struct CentreWorkshop {
    bool owner = true;
    // The access the backend last granted a member who is not the owner.
    bool readable = true;
    // This flag and `readable` are written inside the production workspace, whereas the two below
    // become canViewPrices and canEditOrders at the top of the file. All four are written whatever
    // the role is.
    bool editable = true;
    bool viewPrices = true;
    bool editOrders = true;
    QList<Order> orders;
    QList<ProductionRecord> records;
    // Copied as it stands into the workspace's "pending" list; both workshop builders leave it
    // empty.
    QStringList pending;
};

// Ids of the sample records, fixed so tests and the gallery can name them.
namespace centreIds {
// The line has run 1240 hours and was last serviced at 1000 with an interval of 250, so 240 hours
// are used and 10 remain.
inline const QString line = QStringLiteral("a0000000-0000-4000-8000-000000000001");
// The contrast to the line: no controller, no endpoint, and zeros for its running hours and
// service interval.
inline const QString booth = QStringLiteral("a0000000-0000-4000-8000-000000000002");
// Starts at 07:00 and is planned for 300 minutes, so it ends at 12:00, just when the released
// batch begins on the same line. Together they plan 540 minutes against the line's capacity of
// 480.
inline const QString batch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
// A batch with its results filled in: all 6 pieces good and released, 250 minutes taken for 240
// planned, and 4.0 kg of powder used out of 4.2.
inline const QString releasedBatch = QStringLiteral("b0000000-0000-4000-8000-000000000002");
inline const QString recipe = QStringLiteral("c0000000-0000-4000-8000-000000000001");
// Its due date in 2099 keeps it from falling overdue by the real clock. Its due hours are 1500,
// which is 260 more than the line has run.
inline const QString plan = QStringLiteral("d0000000-0000-4000-8000-000000000001");
// Due on 1 May and completed on 4 May, so it is both finished and three days late.
inline const QString donePlan = QStringLiteral("d0000000-0000-4000-8000-000000000002");
// Belongs to the released batch; its readings of 78, 82.5 and 85 all lie within the target of 70
// to 90.
inline const QString check = QStringLiteral("e0000000-0000-4000-8000-000000000001");
inline const QString shift = QStringLiteral("f0000000-0000-4000-8000-000000000001");
// Lasts 45 minutes, from 10:00 to 10:45, inside the time planned for the running batch on the same
// line.
inline const QString stop = QStringLiteral("f0000000-0000-4000-8000-000000000002");
// Belongs to the running batch and exceeds its plan by 15.5 (135.5 against 120).
inline const QString cost = QStringLiteral("f0000000-0000-4000-8000-000000000003");
} // namespace centreIds

// The gate and the fence share RAL 7016, while the rims take the default colour of
// productionOrder(). Keep the gate first: centreRecords() picks it by position.
inline QList<Order> centreOrders()
{
    Order gate =
        productionOrder(QStringLiteral("0c000000-0000-4000-8000-000000000001"), 20, QStringLiteral("RAL 7016"));
    gate.number = QStringLiteral("ZL/2026/0412");
    gate.itemName = QStringLiteral("Brama przesuwna");
    Order fence =
        productionOrder(QStringLiteral("0c000000-0000-4000-8000-000000000002"), 5, QStringLiteral("RAL 7016"));
    fence.number = QStringLiteral("ZL/2026/0413");
    fence.itemName = QStringLiteral("Przęsła ogrodzenia");
    Order rims = productionOrder(QStringLiteral("0c000000-0000-4000-8000-000000000003"), 4);
    rims.number = QStringLiteral("ZL/2026/0414");
    rims.itemName = QStringLiteral("Felgi aluminiowe");
    return {gate, fence, rims};
}

// The kind is read as Latin-1, so pass plain ASCII names. The last two arguments are the same for
// each record made here.
inline ProductionRecord centreRecord(const QString& id, const char* kind, Json data)
{
    return ProductionRecord(id, QString::fromLatin1(kind), std::move(data), 1, 1);
}

// Two stations, two batches (one released), a recipe, two maintenance plans (one done), a check, a shift report,
// a stoppage and a cost, all on 4 May 2026.
inline QList<ProductionRecord> centreRecords()
{
    // Both batches are made for this order. Taking the id from centreOrders() keeps them attached
    // to it if the id is ever changed there.
    const QString gate = centreOrders()[0].id;
    // The order of this list is the order in the data file. The links between records run by id:
    // both batches to the line, the running one also to the recipe, the check to the released
    // batch, the cost to the running one, and the plans to the line and the booth. Removing a
    // record therefore means looking for others that name it.
    return {
        centreRecord(centreIds::line, "resource",
                     Json{{"name", "Linia proszkowa 1"},
                          {"type", "line"},
                          {"manufacturer", "Wagner"},
                          {"model", "SuperCenter"},
                          {"controller", "S7-1500"},
                          {"protocol", "OPC UA"},
                          {"endpoint", "opc.tcp://192.168.1.20:4840"},
                          {"capacityMinutes", 480},
                          {"currentHours", 1240},
                          {"serviceEveryHours", 250},
                          {"lastServiceHours", 1000},
                          {"notes", ""}}),
        centreRecord(centreIds::booth, "resource",
                     Json{{"name", "Kabina ręczna"},
                          {"type", "booth"},
                          {"manufacturer", ""},
                          {"model", ""},
                          {"controller", ""},
                          {"protocol", "Niepodłączona"},
                          {"endpoint", ""},
                          {"capacityMinutes", 420},
                          {"currentHours", 0},
                          {"serviceEveryHours", 0},
                          {"lastServiceHours", 0},
                          {"notes", ""}}),
        centreRecord(centreIds::recipe, "recipe",
                     Json{{"name", "Antracyt struktura"},
                          {"color", "7016"},
                          {"version", "3"},
                          {"instructions", "Wygrzewanie 190 °C przez 12 min, grubość 70–90 µm."},
                          {"approvedBy", "Anna Wiśniewska"},
                          {"approvedAt", "2026-04-20T08:00:00.000"}}),
        centreRecord(centreIds::batch, "batch",
                     Json{{"code", "P-4412345"},
                          {"orderId", json::utf8(gate)},
                          {"resourceId", json::utf8(centreIds::line)},
                          {"quantity", 6},
                          {"areaM2", 14.5},
                          {"plannedStart", "2026-05-04T07:00:00.000"},
                          {"plannedMinutes", 300},
                          {"status", "running"},
                          {"plannedPowderKg", 4.2},
                          {"actualPowderKg", 0},
                          {"actualMinutes", 0},
                          {"goodQty", 0},
                          {"reworkQty", 0},
                          {"scrapQty", 0},
                          {"releasedQty", 0},
                          {"recipeId", json::utf8(centreIds::recipe)},
                          {"recipeSnapshot", ""},
                          {"notes", "Najpierw skrzydła bramy."}}),
        centreRecord(centreIds::releasedBatch, "batch",
                     Json{{"code", "P-4419876"},
                          {"orderId", json::utf8(gate)},
                          {"resourceId", json::utf8(centreIds::line)},
                          {"quantity", 6},
                          {"areaM2", 14.5},
                          {"plannedStart", "2026-05-04T12:00:00.000"},
                          {"plannedMinutes", 240},
                          {"status", "released"},
                          {"plannedPowderKg", 4.2},
                          {"actualPowderKg", 4.0},
                          {"actualMinutes", 250},
                          {"goodQty", 6},
                          {"reworkQty", 0},
                          {"scrapQty", 0},
                          {"releasedQty", 6},
                          {"recipeId", ""},
                          {"recipeSnapshot", ""},
                          {"notes", ""}}),
        centreRecord(centreIds::plan, "maintenance",
                     Json{{"resourceId", json::utf8(centreIds::line)},
                          {"name", "Przegląd palników pieca"},
                          {"dueAt", "2099-06-01T08:00:00.000"},
                          {"dueHours", 1500},
                          {"completedAt", ""},
                          {"notes", "Zamówić uszczelki."}}),
        centreRecord(centreIds::donePlan, "maintenance",
                     Json{{"resourceId", json::utf8(centreIds::booth)},
                          {"name", "Wymiana filtrów kabiny"},
                          {"dueAt", "2026-05-01T08:00:00.000"},
                          {"dueHours", 0},
                          {"completedAt", "2026-05-04T10:00:00.000"},
                          {"notes", ""}}),
        centreRecord(centreIds::check, "quality",
                     Json{{"batchId", json::utf8(centreIds::releasedBatch)},
                          {"inspector", "Marek Zając"},
                          {"checkedAt", "2026-05-04T13:30:00.000"},
                          {"measurements", Json::array({78, 82.5, 85})},
                          {"targetMin", 70},
                          {"targetMax", 90},
                          {"outcome", "accepted"},
                          {"powderLot", "L-2026-118"},
                          {"photoPath", ""},
                          {"notes", ""}}),
        centreRecord(centreIds::shift, "shift",
                     Json{{"day", "2026-05-04T06:00:00.000"},
                          {"name", "Ranna"},
                          {"author", "Marek Zając"},
                          {"notes", "Linia pracowała bez zakłóceń."},
                          {"issues", "Brak"},
                          {"nextShift", "Dokończyć partię P-4412345."}}),
        centreRecord(centreIds::stop, "downtime",
                     Json{{"resourceId", json::utf8(centreIds::line)},
                          {"start", "2026-05-04T10:00:00.000"},
                          {"end", "2026-05-04T10:45:00.000"},
                          {"reason", "Zmiana koloru"},
                          {"notes", ""}}),
        centreRecord(
            centreIds::cost, "cost",
            Json{
                {"batchId", json::utf8(centreIds::batch)}, {"plannedCost", 120}, {"actualCost", 135.5}, {"notes", ""}}),
    };
}

// The data of a new record of the kind with every field present, the given values laid over it.
inline Json recordDataWith(const char* kind, const Json& values)
{
    NewProductionRecordInputs inputs;
    // A fixed moment, 4 May 2026 at 09:30 local time, so that the dates in the new record do not
    // follow the machine's clock.
    inputs.now = *Instant::fromLocalFields(2026, 5, 4, 9, 30);
    inputs.memberName = QStringLiteral("Ola");
    Json data = newProductionRecordData(QString::fromLatin1(kind), inputs);
    // Only top-level keys are laid over: a nested array or object in `values` replaces the default
    // whole, and a key the kind does not have is added. `values` has to be an object, since its
    // keys are read.
    for (auto it = values.begin(); it != values.end(); ++it)
        data[it.key()] = it.value();
    return data;
}

// The data file of the workshop.
inline Json centreWorkshopData(const CentreWorkshop& workshop)
{
    Json data = Json::object();
    data["companyId"] = json::utf8(centreCompany);
    data["companyName"] = "Lakiernia Proszkowa Orzeł";
    // The same user is named again in the workspace below; change both together, along with the
    // user the store fixture signs in.
    data["memberUserId"] = "user-1";
    data["memberRole"] = workshop.owner ? "owner" : "worker";
    data["memberDisplayName"] = "Anna Wiśniewska";
    data["canViewPrices"] = workshop.viewPrices;
    data["canEditOrders"] = workshop.editOrders;
    data["orders"] = json::recordList(workshop.orders);
    Json records = Json::array();
    for (const ProductionRecord& record : workshop.records)
        records.push_back(record.toJson());
    // Company and user repeat those at the top of the file. "flight" is null for every workshop,
    // even one with pending entries.
    data["productionWorkspace"] = Json{{"company", json::utf8(centreCompany)},
                                       {"user", "user-1"},
                                       {"records", records},
                                       {"pending", json::value(workshop.pending)},
                                       {"flight", nullptr},
                                       {"readable", workshop.readable},
                                       {"editable", workshop.editable}};
    return data;
}

// The sample workshop: its orders and records, nothing pending.
inline CentreWorkshop sampleCentreWorkshop()
{
    // Returned by value, so a test can change its copy without affecting another.
    CentreWorkshop workshop;
    workshop.orders = centreOrders();
    workshop.records = centreRecords();
    return workshop;
}

// A busy workshop for the benchmarks: 200 orders and `count` records over 60 days from 1 May 2026 — 20 stations, 6 in
// 10 of the rest batches, the others checks, shifts, stoppages, recipes, maintenance plans and costs.
inline CentreWorkshop largeCentreWorkshop(int count)
{
    // `count` includes the stations: 1000 gives 20 stations and 980 others, of which 588 are
    // batches. A count of 20 or less still gives the 20 stations and nothing else.
    CentreWorkshop workshop;
    for (int i = 0; i < 200; ++i) {
        // The index is padded to the 12 digits of the last id group. Every third order gets an
        // empty colour; the others spread over RAL 7000 to 7039, so order 41 is RAL 7001.
        Order order = productionOrder(QStringLiteral("0d000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
                                      1000, i % 3 ? QStringLiteral("RAL %1").arg(7000 + i % 40) : QString());
        order.number = QStringLiteral("ZL/2026/%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        order.itemName = QStringLiteral("Element %1").arg(i);
        // Every fourth order, starting with the first, is painted: 50 of the 200.
        order.status = i % 4 ? OrderStatus::accepted : OrderStatus::painted;
        workshop.orders.append(order);
    }
    // The kind fills the first group in hexadecimal and the index the last one in decimal: id(2,
    // 25) is 10000002-0000-4000-8000-000000000025. The kind keeps records of different groups
    // apart even at the same index, and a reference can be computed without searching the list.
    const auto id = [](int kind, int i) {
        return QStringLiteral("%1-0000-4000-8000-%2").arg(0x10000000 + kind, 8, 16).arg(i, 12, 10, QLatin1Char('0'));
    };
    const int stations = 20;
    for (int i = 0; i < stations; ++i) {
        workshop.records.append(centreRecord(id(1, i), "resource",
                                             Json{{"name", json::utf8(QStringLiteral("Stanowisko %1").arg(i + 1))},
                                                  {"type", "manual"},
                                                  {"capacityMinutes", 480},
                                                  {"currentHours", 100 + i}}));
    }
    // Chosen below by i % 7, so the divisor must follow the length of this array. As 7 and 10
    // share no factor, any 70 records in a row hold 6 batches at each stage.
    const char* const stages[] = {"planned", "running", "done", "hold", "rework", "released", "cancelled"};
    // The index carries on from the stations, so it is unique over all records and the first one
    // here falls on slot 0.
    for (int i = stations; i < count; ++i) {
        // Remainders 0 to 30 give 1 to 31 May, and 31 to 59 give 1 to 29 June. For i = 97 the
        // remainder is 37, hence 7 June, and the hour is 6 + 7 = 13. Since 60 is a multiple of 10
        // and 20, records on the same date also share their hour, slot and station number.
        const QString day = QStringLiteral("2026-%1-%2T%3:00:00.000")
                                .arg(5 + (i % 60) / 31, 2, 10, QLatin1Char('0'))
                                .arg(1 + (i % 60) % 31, 2, 10, QLatin1Char('0'))
                                .arg(6 + i % 10, 2, 10, QLatin1Char('0'));
        // Names the second record of the current ten, which is always a batch: for i = 26 it is
        // id(2, 21). Only slots 6 and 8 use it, and by then that batch has been added.
        const std::string batchOf = json::utf8(id(2, i - i % 10 + 1));
        const int slot = i % 10;
        if (slot < 6) {
            // The amounts do not depend on the stage: 4 good pieces and 1 for rework make up the
            // 5, even in a batch that is only planned. Slots 0 to 5 reach stations 0 to 5 and 10
            // to 15, so the other eight have no batches.
            workshop.records.append(centreRecord(id(2, i), "batch",
                                                 Json{{"code", json::utf8(QStringLiteral("P-%1").arg(4400000 + i))},
                                                      {"orderId", json::utf8(workshop.orders[i % 200].id)},
                                                      {"resourceId", json::utf8(id(1, i % stations))},
                                                      {"quantity", 5},
                                                      {"areaM2", 3.5},
                                                      {"plannedStart", json::utf8(day)},
                                                      {"plannedMinutes", 45},
                                                      {"status", stages[i % 7]},
                                                      {"plannedPowderKg", 1.2},
                                                      {"actualPowderKg", 1.1},
                                                      {"actualMinutes", 50},
                                                      {"goodQty", 4},
                                                      {"reworkQty", 1},
                                                      {"scrapQty", 0},
                                                      {"releasedQty", 0},
                                                      {"recipeId", ""},
                                                      {"recipeSnapshot", ""},
                                                      {"notes", ""}}));
        } else if (slot == 6) {
            // Unlike the sample check, this one has no target range, powder lot or notes.
            workshop.records.append(centreRecord(id(3, i), "quality",
                                                 Json{{"batchId", batchOf},
                                                      {"inspector", "Marek"},
                                                      {"checkedAt", json::utf8(day)},
                                                      {"measurements", Json::array({70, 80})},
                                                      {"outcome", "accepted"},
                                                      {"photoPath", ""}}));
        } else if (slot == 7) {
            // Shifts and stoppages alternate: 27 is a shift, 37 a stoppage. left(11) keeps the
            // date with its "T", so a stoppage ends at 23:00 on the day it starts; slot 7 always
            // starts at 13:00, which makes it ten hours long.
            workshop.records.append(
                centreRecord(id(4, i), i % 20 == 7 ? "shift" : "downtime",
                             i % 20 == 7 ? Json{{"day", json::utf8(day)}, {"name", "Ranna"}, {"author", "Ola"}}
                                         : Json{{"resourceId", json::utf8(id(1, i % stations))},
                                                {"start", json::utf8(day)},
                                                {"end", json::utf8(day.left(11) + QStringLiteral("23:00:00.000"))},
                                                {"reason", "Awaria"}}));
        } else if (slot == 8) {
            // Uses the same batch as the check two places earlier, so one batch in each full ten
            // has both.
            workshop.records.append(
                centreRecord(id(5, i), "cost", Json{{"batchId", batchOf}, {"plannedCost", 100}, {"actualCost", 90}}));
        } else {
            // Recipes and maintenance plans alternate likewise: 29 is a recipe, 39 a plan. The
            // plans all fall on station 19 and are left uncompleted.
            const bool recipe = i % 20 == 9;
            workshop.records.append(centreRecord(id(6, i), recipe ? "recipe" : "maintenance",
                                                 recipe ? Json{{"name", "Receptura"},
                                                               {"color", "7016"},
                                                               {"version", "1"},
                                                               {"instructions", "180 °C"},
                                                               {"approvedBy", "Anna"}}
                                                        : Json{{"resourceId", json::utf8(id(1, i % stations))},
                                                               {"name", "Przegląd"},
                                                               {"dueAt", json::utf8(day)},
                                                               {"dueHours", 0},
                                                               {"completedAt", ""}}));
        }
    }
    return workshop;
}

} // namespace tinctoria::test
