// The workshop's paint demand from the store: who may see it, which orders the device's report counts, and how the
// backend's report is refused when the answer or the signed-in account no longer fit.

#include "support/ScriptedHttpServer.h"
#include "support/StoreFixture.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "records/CoatingRecord.h"
#include "records/PaintSupplier.h"
#include "stock/WorkshopPaintDemand.h"

namespace tinctoria::test {
namespace {

constexpr const char* companyId = "c0mpany-1";

// Builds the saved data of one workshop and loads it into a store, either the fixture's own
// m_store or a separate one that talks to a scripted server.
class TestWorkshopPaintDemand : public AppStoreFixture {
protected:
    void TearDown() override
    {
        // The fixed time is shared by the whole process and would leak into later tests. Clearing
        // it here also works when an ASSERT has ended the test early.
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    // One piece of 4 m² that reserves the powder "black". At 0.3 kg/m² it needs 1.2 kg, the figure
    // behind the expected totals.
    static Order accepted(const QString& id, bool internal = false)
    {
        Order order;
        order.id = id;
        order.number = QStringLiteral("ZL/2026/") + id;
        order.itemName = QStringLiteral("Brama");
        order.quantity = 1;
        order.areaM2 = 4.0;
        order.ralColor = QStringLiteral("RAL 9005");
        order.isInternal = internal;
        order.reservedPowderId = QStringLiteral("black");
        return order;
    }

    // Holds three orders that differ in one respect each: "own" is internal production, "coated"
    // already has a coating record and "customer" is a plain order. Which of them a report counts
    // shows which rule was applied.
    static Json workshop(const QString& role, bool inventory, bool internalProduction = false)
    {
        Powder black;
        black.id = QStringLiteral("black");
        black.name = QStringLiteral("Czarny mat");
        black.ralColor = QStringLiteral("RAL 9005");
        black.finish = QStringLiteral("Mat");
        black.quantityKg = 10.0;
        black.supplierId = QStringLiteral("s1");
        PaintSupplier supplier;
        supplier.id = QStringLiteral("s1");
        supplier.name = QStringLiteral("Proszki Polska");
        CoatingRecord run;
        // This link to the order is what marks it as painted and takes it out of the demand.
        run.orderId = QStringLiteral("coated");
        run.createdAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
        Json data = Json::object();
        data["companyId"] = companyId;
        data["memberUserId"] = "user-1";
        data["memberRole"] = json::utf8(role);
        data["canManageInventory"] = inventory;
        data["canManageInternalProduction"] = internalProduction;
        // Differs on purpose from the 0.25 in serverAnswer, so the grams in a report tell whose
        // rate was used.
        data["powderKgPerM2"] = 0.3;
        data["orders"] =
            Json::array({accepted(QStringLiteral("own"), true).toJson(), accepted(QStringLiteral("coated")).toJson(),
                         accepted(QStringLiteral("customer")).toJson()});
        data["powders"] = Json::array({black.toJson()});
        data["paintSuppliers"] = Json::array({supplier.toJson()});
        data["coatingRecords"] = Json::array({run.toJson()});
        return data;
    }

    // The store reads what writeData has put on disk, so the data must be written first.
    void load(const Json& data)
    {
        writeData(data);
        runTask(m_store->loadLocalData());
    }

    // Sorted, so the tests do not depend on the order of lines. An order counted on two lines
    // would appear twice.
    static QStringList countedOrders(const PaintDemandReport& report)
    {
        QStringList ids;
        for (const PaintDemandLine& line : report.summary.lines) {
            for (const PaintDemandEntry& entry : line.entries)
                ids.append(entry.orderId);
        }
        ids.sort();
        return ids;
    }

    // A store whose backend is the scripted server, signed in as user-1 of the workshop.
    std::unique_ptr<AppStore> storeAt(const ScriptedHttpServer& server, const Json& data)
    {
        writeData(data);
        // This store is separate from the fixture's m_store, so the tests that use it dispose of
        // it themselves while their server is still alive.
        auto store = std::make_unique<AppStore>(
            m_path, new BackendClient(BackendSettings{server.baseUrl(), QStringLiteral("test-key")}));
        runTask(store->loadLocalData());
        signIn(*store);
        return store;
    }

    // A well-formed answer without orders or paints. The company is a parameter so that a test can
    // make it the only thing that is wrong.
    static Json serverAnswer(const char* company)
    {
        return Json{{"company_id", company},      {"at", "2026-05-01T08:30:00+00:00"},
                    {"orders", Json::array()},    {"powders", Json::array()},
                    {"kg_per_m2", 0.25},          {"kg_per_wheel", 0},
                    {"suppliers", Json::object()}};
    }
};

TEST_F(TestWorkshopPaintDemand, InventoryRightNeedsACompanyAndTheOwnerOrTheFlag)
{
    struct Row {
        const char* role;
        bool flag;
        bool company;
        bool may;
    };
    // The owner needs no flag and the other roles do, but without a company even an owner with the
    // flag is refused.
    for (const Row row :
         {Row{"owner", false, true, true}, Row{"owner", true, false, false}, Row{"worker", false, true, false},
          Row{"worker", true, true, true}, Row{"manager", false, true, false}, Row{"manager", true, true, true}}) {
        // A new store for each row, so no right is carried over from the row before.
        m_store = makeStore();
        Json data = workshop(QString::fromLatin1(row.role), row.flag);
        if (!row.company)
            data.erase("companyId");
        load(data);
        EXPECT_EQ(m_store->canManageInventory(), row.may) << row.role << " " << row.flag << " " << row.company;
        if (!row.may) {
            // Both ways to a report are closed without the right: the one worked out on the device
            // and the one asked of the backend.
            try {
                buildPowderDemandSummary(*m_store);
                ADD_FAILURE() << "the report was built for " << row.role;
            } catch (const StateError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Brak dostępu do zestawienia farb."));
            }
            EXPECT_THROW(runTask(m_store->fetchPaintDemand()), StateError);
        }
    }
}

TEST_F(TestWorkshopPaintDemand, TheDevicesReportLeavesOutPaintedOrdersAndOwnProductionTheMemberMayNotSee)
{
    // The report's time is compared exactly below, and two readings of a running clock would
    // differ.
    Clock::setFixed(Instant::fromMicrosSinceEpoch(1777777777000000LL, true));
    load(workshop(QStringLiteral("owner"), false));
    const PaintDemandReport owners = buildPowderDemandSummary(*m_store);
    EXPECT_FALSE(owners.isServerReport);
    EXPECT_EQ(owners.companyId, QString::fromLatin1(companyId));
    EXPECT_EQ(owners.computedAt, Clock::nowUtc()); // never synchronised
    // Of the three orders only "coated" drops out. The owner sees internal production although its
    // flag is off.
    EXPECT_EQ(owners.summary.orderCount, 2);
    EXPECT_EQ(countedOrders(owners), (QStringList{QStringLiteral("customer"), QStringLiteral("own")}));
    // Both orders reserve the same powder, so their needs meet on one line: 2 × 4 m² × 0.3 kg/m²
    // is 2.4 kg, or 2400 g.
    ASSERT_EQ(owners.summary.lines.size(), 1);
    EXPECT_EQ(owners.summary.lines.first().supplierName, QStringLiteral("Proszki Polska"));
    EXPECT_EQ(owners.summary.lines.first().knownNeedGrams(), 2400); // the store's 0.3 kg/m²

    // A worker with the inventory right always gets "customer"; "own" is added only with the right
    // to internal production, which makes the count 1 or 2.
    for (const bool internalRight : {false, true}) {
        m_store = makeStore();
        load(workshop(QStringLiteral("worker"), true, internalRight));
        const PaintDemandReport report = buildPowderDemandSummary(*m_store);
        EXPECT_EQ(report.summary.orderCount, internalRight ? 2 : 1);
        EXPECT_EQ(countedOrders(report).contains(QStringLiteral("own")), internalRight);
    }
}

TEST_F(TestWorkshopPaintDemand, ChangesThatStillWaitStopTheBackendsReport)
{
    Json data = workshop(QStringLiteral("owner"), false);
    // The backend has not received this change, so a report it worked out now would be based on an
    // older state of the order.
    PendingOperation waiting;
    waiting.id = QStringLiteral("0f3c2a1e-5b6d-4c7e-8f90-1a2b3c4d5e6f");
    waiting.type = QStringLiteral("patch_order");
    waiting.payload = Json{{"order_id", "customer"}, {"changes", Json{{"notes", "x"}}}};
    waiting.createdAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
    data["pendingOperations"] = Json::array({waiting.toJson()});
    load(data);
    signIn(*m_store); // nothing answers at the backend's address, so the refresh cannot send it
    try {
        runTask(m_store->fetchPaintDemand());
        ADD_FAILURE() << "a report while changes wait";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Zmiany czekają na synchronizację."));
    }
    // The refusal must leave the change in the queue, or the user's edit would be lost.
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
}

TEST_F(TestWorkshopPaintDemand, TheBackendsAnswerMustBelongToTheCompanyAndTheAccountThatAsked)
{
    struct Row {
        const char* name;
        Json answer;
        bool switchUser;
        std::optional<QString> stateError; // none: a format error
    };
    // Each row spoils one thing. In the second the answer itself is good and only the account has
    // changed; the third wraps a good answer in a list; the last leaves out the orders.
    const Row rows[] = {
        {"AnotherCompany", serverAnswer("another-company"), false,
         QStringLiteral("Nieprawidłowe zestawienie lakierni.")},
        {"AccountChangedMeanwhile", serverAnswer(companyId), true, QStringLiteral("Dostęp do lakierni uległ zmianie.")},
        {"NotAnObject", Json::array({serverAnswer(companyId)}), false, std::nullopt},
        {"NoOrders", Json{{"company_id", companyId}, {"at", "2026-05-01T08:30:00Z"}}, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server;
        auto store = storeAt(server, workshop(QStringLiteral("owner"), false));
        AppStore* asking = store.get();
        // Set only after storeAt because it needs the store. The plain pointer and the reference
        // to the row both stay valid until the end of this round.
        server.responder = [&row, asking](const ReceivedRequest&) {
            if (row.switchUser) {
                // Another account signs in on this device while the backend is answering.
                Json session = Json{{"access_token", "other-token"},
                                    {"token_type", "bearer"},
                                    {"expires_in", 3600},
                                    {"expires_at", 4102444800LL},
                                    {"refresh_token", "other-refresh"},
                                    {"user", Json{{"id", "user-2"}}}};
                QCoro::Task<AuthSession> restoring =
                    asking->backend().auth().restoreSession(QString::fromStdString(session.dump()));
                // Waits for the switch to end before the reply goes out, so the answer to a
                // question from user-1 arrives when user-2 is signed in.
                runTask(std::move(restoring));
            }
            return ScriptedReply{200, QByteArray::fromStdString(row.answer.dump())};
        };
        try {
            runTask(store->fetchPaintDemand());
            ADD_FAILURE() << "the answer was taken";
        } catch (const StateError& error) {
            // Wrapped in an optional so that a StateError in a row that expects a format error
            // compares unequal to the empty value and fails.
            EXPECT_EQ(std::optional<QString>(error.message()), row.stateError);
        } catch (const FormatError&) {
            EXPECT_EQ(row.stateError, std::nullopt);
        }
        // A single request means that neither signing in nor switching accounts reached the
        // server, and that the refused answer was not asked for again.
        ASSERT_EQ(server.received().size(), 1);
        EXPECT_EQ(server.received().first().target, "/rest/v1/rpc/company_paint_demand");
        EXPECT_EQ(json::parse(server.received().first().body), Json({{"target_company_id", companyId}}));
        store->dispose();
    }
}

TEST_F(TestWorkshopPaintDemand, TheBackendsAnswerIsTheServerReport)
{
    ScriptedHttpServer server;
    Json answer = serverAnswer(companyId);
    // The answer names the paint "black" but lists no powders. The device's data does have that
    // powder, so the "missing" key below shows that the two sources are not mixed.
    answer["orders"] = Json::array({Json{{"id", "o1"},
                                         {"number", "ZL/2026/0001"},
                                         {"item", "Brama"},
                                         {"quantity", 1},
                                         {"area", 2},
                                         {"ral", "RAL 9005"},
                                         {"topcoat", true},
                                         {"topcoat_id", "black"}}});
    server.enqueue({200, QByteArray::fromStdString(answer.dump())});
    auto store = storeAt(server, workshop(QStringLiteral("owner"), false));
    const PaintDemandReport report = runTask(store->fetchPaintDemand());
    EXPECT_TRUE(report.isServerReport);
    EXPECT_EQ(report.companyId, QString::fromLatin1(companyId));
    EXPECT_EQ(report.summary.orderCount, 1);
    ASSERT_EQ(report.summary.lines.size(), 1);
    EXPECT_EQ(report.summary.lines.first().key, QStringLiteral("missing:topcoat:RAL 9005")); // no paints in the answer
    // 2 m² at the answer's 0.25 kg/m² is 0.5 kg, or 500 g; the store's own 0.3 would give 600 g.
    EXPECT_EQ(report.summary.lines.first().knownNeedGrams(), 500);
    store->dispose();
}

} // namespace
} // namespace tinctoria::test
