// The paint demand against the local backend: the backend's company-wide report and the device's own report of the
// same workshop agree line by line, a fetch first sends what waits on the device, and members without the inventory
// right or of another company get nothing, on the device and from the backend alike.

#include "support/TwoSidedStoreTest.h"

#include "base/Errors.h"
#include "stock/WorkshopPaintDemand.h"

namespace tinctoria::test {
namespace {

// The workshop that every test here starts from. Of its seven orders five count for the owner:
// 0001, 0002, 0003, 0006 and 0007. Order 0004 is already painted and 0005 already has a coating
// run. A change to an order or a powder in SetUp therefore moves the counts, keys and grams
// expected in several tests below.
class TestBackendPaintDemand : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        // The base goes first, as the statements below need its server and company.
        TwoSidedStoreTest::SetUp();
        m_supplier = newId();
        m_black = newId();
        m_primer = newId();
        m_clear = newId();
        // These rates turn area and wheels into the expected grams, so they are set here and not
        // left to a default.
        server().sql(QStringLiteral("update public.companies set powder_kg_per_m2 = 0.3, powder_kg_per_wheel = 0.4 "
                                    "where id = $1::uuid"),
                     {utf8(m_companyId)});
        server().sql(QStringLiteral("insert into public.paint_suppliers (id, company_id, name) values ($1::uuid, "
                                    "$2::uuid, 'Proszki Polska')"),
                     {utf8(m_supplier), utf8(m_companyId)});
        // The 10 kg in stock matter later: a delivery of 5 kg has to bring them to 15000 g.
        insertPowder(m_black, "Czarny mat", "RAL 9005", "10", "false", "powder", m_supplier);
        insertPowder(m_primer, "Podkład epoksydowy", "RAL 7035", "0.5", "true", "powder", {});
        insertPowder(m_clear, "Klar połysk", "", "2", "false", "clearcoat", {});
        // A sample picture the report has no use for.
        server().sql(QStringLiteral("update public.powders set sample_image_base64 = repeat('QUJD', 1000) where "
                                    "id = $1::uuid"),
                     {utf8(m_black)});

        m_gate = insertOrder("0001", "accepted", {{"reserved_powder_id", m_black}}, "2026-05-04T10:00:00Z");
        // Two items, 3.3 + 1.2 = 4.5 m², which also lets the entry's name say that there is one
        // more.
        insertItem(m_gate, "Brama", 1, "3.3", "RAL 9005");
        insertItem(m_gate, "Furtka", 1, "1.2", "RAL 9005");
        // A primer with its paint, no top coat paint yet, a clear coat, and an element still without its area.
        const QString fence = insertOrder("0002", "accepted",
                                          {{"requires_primer", "true"},
                                           {"primer_powder_id", m_primer},
                                           {"requires_clearcoat", "true"},
                                           {"clearcoat_powder_id", m_clear}},
                                          "2026-05-02T07:00:00Z");
        // The two items differ in colour, so the line for the missing top coat paint has to name
        // both RAL 7016 and RAL 9005.
        insertItem(fence, "Przęsło", 4, "2.5", "RAL 7016");
        insertItem(fence, "Słupek", 6, "0", "RAL 9005");
        // Own production is counted for the owner, but not for a member without access to it.
        m_ownProduction = insertOrder("0003", "accepted", {{"is_internal", "true"}, {"reserved_powder_id", m_black}});
        insertItem(m_ownProduction, "Regał", 1, "2", "RAL 9005");
        insertItem(insertOrder("0004", "painted", {{"reserved_powder_id", m_black}}), "Krata", 1, "1", "RAL 9005");
        const QString coated = insertOrder("0005", "accepted", {{"reserved_powder_id", m_black}});
        insertItem(coated, "Balustrada", 1, "1", "RAL 9005");
        // The status stays accepted, so it is the coating run alone that takes this order out.
        server().sql(QStringLiteral("insert into public.coating_runs (company_id, order_id) values ($1::uuid, "
                                    "$2::uuid)"),
                     {utf8(m_companyId), utf8(coated)});
        const QString rims =
            insertOrder("0006", "accepted", {{"is_wheel_renovation", "true"}, {"reserved_powder_id", m_black}});
        // Wheels have no area here and are counted by the piece: 4 × 0.4 kg = 1600 g.
        insertItem(rims, "Felga 17\"", 4, "0", "RAL 9005");
        // A primer does not count as a top coat, so this order ends in the missing paint line, and
        // without items that line has no colour to name.
        insertOrder("0007", "accepted", {{"reserved_powder_id", m_primer}}); // no items, a primer as top coat
    }

    // Numbers and flags are passed as text and cast in the statement. The finish is always Mat,
    // which is why each powder's title ends with it. An empty supplier becomes null, because empty
    // text is not a uuid.
    void insertPowder(const QString& id, const char* name, const char* ral, const char* kg, const char* primer,
                      const char* category, const QString& supplier)
    {
        server().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, finish, "
                                    "quantity_kg, minimum_kg, is_primer, category, supplier_id) values ($1::uuid, "
                                    "$2::uuid, $3, $4, 'Mat', $5::numeric, 1, $6::boolean, $7, $8::uuid)"),
                     {utf8(id), utf8(m_companyId), name, ral, kg, primer, category,
                      supplier.isEmpty() ? Json() : Json(utf8(supplier))});
    }

    // Columns set beyond the defaults, by name; the names come from this file only.
    QString insertOrder(const char* number, const char* status, const std::map<std::string, QString>& columns,
                        const char* due = nullptr)
    {
        // The number also sets the time of receipt: 0003 gives "0003 minutes", so 08:03, and the
        // orders are received in the order of their numbers. Without a due date the column stays
        // null.
        const QString id = newId();
        server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number, status, due_at, "
                                    "received_at) values ($1::uuid, $2::uuid, $3, $4, $5::timestamptz, "
                                    "'2026-04-01T08:00:00Z'::timestamptz + $6::interval)"),
                     {utf8(id), utf8(m_companyId), std::string("ZL/2026/") + number, status, due ? Json(due) : Json(),
                      std::string(number) + " minutes"});
        for (const auto& [column, value] : columns) {
            const QString name = QString::fromStdString(column);
            // The prefix picks the cast: is_ and requires_ mean boolean, everything else uuid. A
            // column of another type would need a branch of its own.
            const bool flag = name.startsWith(QStringLiteral("is_")) || name.startsWith(QStringLiteral("requires_"));
            // A column name or a type cannot be a bound parameter, so both go into the text of the
            // statement, while the values stay bound.
            server().sql(QStringLiteral("update public.orders set %1 = $2::%2 where id = $1::uuid")
                             .arg(name, flag ? QStringLiteral("boolean") : QStringLiteral("uuid")),
                         {utf8(id), utf8(value)});
        }
        return id;
    }

    // The area travels as text, so 3.3 reaches the numeric column exactly, with no binary rounding
    // on the way.
    void insertItem(const QString& order, const char* name, int quantity, const char* area, const char* ral)
    {
        server().sql(QStringLiteral("insert into public.order_items (company_id, order_id, name, quantity, area_m2, "
                                    "ral_color) values ($1::uuid, $2::uuid, $3, $4::int, $5::numeric, $6)"),
                     {utf8(m_companyId), utf8(order), name, std::to_string(quantity), area, ral});
    }

    // A store of the person, synchronised with the backend.
    AppStore& syncedStore(const Person& person)
    {
        // The sequence counts: the data file is prepared and the person signed in before the
        // synchronisation, which needs both.
        AppStore& store = keep(makeStore());
        seedDataFile(store);
        signIn(store, person);
        syncOnce(store);
        return store;
    }

    // The paints as the report holds them, without their sample pictures (the backend's answer has none).
    static PaintDemandSummary withoutSamples(PaintDemandSummary summary)
    {
        // The summary is a copy, so the caller's report keeps its pictures. Lines for a missing
        // paint have no powder, hence the check.
        for (PaintDemandLine& line : summary.lines) {
            if (line.powder)
                line.powder->sampleImageBase64.clear();
        }
        return summary;
    }

    // Calls the backend's function directly, past the checks that fetchPaintDemand makes on the
    // device, and for any company asked. A refusal seen through it is thus the backend's own.
    Json rawAnswer(AppStore& store, const QString& company)
    {
        Json params = Json::object();
        params["target_company_id"] = utf8(company);
        return runTask(store.backend().rpc(QStringLiteral("company_paint_demand"), params));
    }

    // Gives the bare code only for an error from the backend. Another application error gets a
    // prefix, so it cannot pass for a code, and a call that returns gives "no refusal". Other
    // exceptions are not caught and fail the test.
    static QString refusalCode(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const BackendError& error) {
            return error.code();
        } catch (const AppError& error) {
            return QStringLiteral("other: ") + error.message();
        }
        return QStringLiteral("no refusal");
    }

    // New for each test; the powder ids are kept because the expected line keys are built from
    // them.
    QString m_supplier;
    QString m_black;
    QString m_primer;
    QString m_clear;
    QString m_gate;
    QString m_ownProduction;
};

TEST_F(TestBackendPaintDemand, TheBackendsReportAndTheDevicesReportAgree)
{
    AppStore& store = syncedStore(m_owner);
    const PaintDemandReport local = buildPowderDemandSummary(store);
    const PaintDemandReport remote = runTask(store.fetchPaintDemand());
    // Shows that the second report really came from the backend; otherwise the comparison below
    // could be the device's report against itself.
    EXPECT_TRUE(remote.isServerReport);
    EXPECT_FALSE(local.isServerReport);
    EXPECT_EQ(remote.companyId, m_companyId);
    // Only the local side is stripped. A picture in the remote summary would therefore break the
    // equality.
    EXPECT_EQ(withoutSamples(local.summary), remote.summary);

    // What both count: the accepted, unpainted orders, own production included for the owner.
    EXPECT_EQ(remote.summary.orderCount, 5);
    // Comparing whole maps finds a line too many as well as one too few, but leaves the order of
    // the lines unchecked.
    QMap<QString, QString> titles;
    for (const PaintDemandLine& line : remote.summary.lines)
        titles.insert(line.key, line.title());
    EXPECT_EQ(titles,
              (QMap<QString, QString>{
                  {QStringLiteral("powder:") + m_black, QStringLiteral("RAL 9005 • Czarny mat • Mat")},
                  {QStringLiteral("powder:") + m_primer, QStringLiteral("RAL 7035 • Podkład epoksydowy • Mat")},
                  {QStringLiteral("powder:") + m_clear, QStringLiteral("Klar połysk • Mat")},
                  {QStringLiteral("missing:topcoat:RAL 7016, RAL 9005"), QStringLiteral("Kolor — RAL 7016, RAL 9005")},
                  {QStringLiteral("missing:topcoat:"), QStringLiteral("Kolor — farba do przypisania")}}));
    // Black paint is the line shared by several orders. The titles compared above already prove
    // that it is there, so the loop cannot pass by finding nothing.
    for (const PaintDemandLine& line : remote.summary.lines) {
        if (line.key != QStringLiteral("powder:") + m_black)
            continue;
        EXPECT_EQ(line.supplierName, QStringLiteral("Proszki Polska"));
        QMap<QString, std::optional<qint64>> grams;
        for (const PaintDemandEntry& entry : line.entries)
            grams.insert(entry.orderNumber, entry.neededGrams);
        // 4.5 m² and 2 m² at 0.3 kg/m², four rims at 0.4 kg.
        EXPECT_EQ(grams, (QMap<QString, std::optional<qint64>>{{QStringLiteral("ZL/2026/0001"), 1350},
                                                               {QStringLiteral("ZL/2026/0003"), 600},
                                                               {QStringLiteral("ZL/2026/0006"), 1600}}));
        // The gate's order is expected first; of the three it is the only one with a due date.
        EXPECT_EQ(line.entries.first().itemName, QStringLiteral("Brama i 1 więcej"));
    }

    // The answer carries no sample pictures.
    const Json answer = rawAnswer(store, m_companyId);
    // The raw answer is read because a parsed report could drop the field unnoticed. The black
    // paint does have a picture in the database, so its absence here means something.
    ASSERT_EQ(answer.at("powders").size(), 3u);
    for (const Json& powder : answer.at("powders"))
        EXPECT_FALSE(powder.contains("sampleImageBase64"));
}

TEST_F(TestBackendPaintDemand, AMemberWithoutOwnProductionSeesItInNeitherReport)
{
    const Person manager = createPerson(QStringLiteral("manager"));
    addMember(m_companyId, manager, QStringLiteral("manager"), Json{{"can_manage_inventory", true}});
    AppStore& store = syncedStore(manager);
    // Both rights are checked first: the manager may see the report, yet not own production. With
    // any other mix the count below would prove nothing.
    ASSERT_TRUE(store.canManageInventory());
    ASSERT_FALSE(store.canAccessInternalProduction());
    const PaintDemandReport local = buildPowderDemandSummary(store);
    const PaintDemandReport remote = runTask(store.fetchPaintDemand());
    EXPECT_EQ(withoutSamples(local.summary), remote.summary);
    // The owner's five orders less 0003, the workshop's own production.
    EXPECT_EQ(remote.summary.orderCount, 4);
    for (const PaintDemandLine& line : remote.summary.lines) {
        for (const PaintDemandEntry& entry : line.entries)
            EXPECT_NE(entry.orderId, m_ownProduction);
    }
}

// Three stores take turns on the same data: the first fills it, the second changes it offline, the
// third has to deliver that change.
TEST_F(TestBackendPaintDemand, AFetchSendsWhatWaitsOnTheDeviceFirst)
{
    {
        AppStore& online = syncedStore(m_owner);
        // Disposed before the next store opens the same data.
        online.dispose();
    }
    const QString session = savedSession();
    {
        // Nothing listens at this address, so the stock change can only wait in the queue. The
        // saved session is restored because signing in would need the backend.
        auto offline = makeStore(server().closedPortUrl());
        runTask(offline->loadLocalData());
        runTask(offline->backend().auth().restoreSession(session));
        const std::optional<Powder> black = offline->powderById(m_black);
        ASSERT_TRUE(black.has_value());
        EXPECT_EQ(runTask(offline->adjustPowderStock(*black, 5.0, QStringLiteral("delivery"), QStringLiteral("FV/1"))),
                  std::nullopt);
        // The waiting change has to outlive this store, since the next one learns of it only by
        // loading the local data.
        EXPECT_EQ(offline->data().pendingOperations.size(), 1);
        offline->dispose();
    }

    AppStore& store = keep(makeStore());
    runTask(store.loadLocalData());
    signIn(store);
    // No synchronisation is asked for here; the report is simply fetched, and the queue must be
    // empty afterwards.
    const PaintDemandReport remote = runTask(store.fetchPaintDemand());
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    for (const PaintDemandLine& line : remote.summary.lines) {
        if (line.key == QStringLiteral("powder:") + m_black) {
            // 10 kg and the delivered 5 kg: the backend had the delivery before it worked out the
            // report.
            EXPECT_EQ(line.stockGrams(), 15000);
        }
    }
    EXPECT_EQ(withoutSamples(buildPowderDemandSummary(store).summary), remote.summary);
}

TEST_F(TestBackendPaintDemand, NoReportWithoutTheInventoryRightOrForAnotherCompany)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workers = syncedStore(worker);
    // The worker does belong to the company, so the refusals below are about the right and not
    // about membership.
    ASSERT_EQ(workers.data().companyId, m_companyId);
    try {
        runTask(workers.fetchPaintDemand());
        // Without this line a fetch that succeeds would let the test pass.
        ADD_FAILURE() << "the worker got a report";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Brak dostępu do zestawienia farb."));
    }
    // The same question put straight to the backend: 42501 is PostgreSQL's code for insufficient
    // privilege.
    EXPECT_EQ(refusalCode([&] { rawAnswer(workers, m_companyId); }), QStringLiteral("42501"));

    const Person stranger = createPerson(QStringLiteral("stranger"));
    const QString strangersCompany = createCompany(stranger, QStringLiteral("Inna lakiernia"));
    AppStore& strangers = syncedStore(stranger);
    ASSERT_EQ(strangers.data().companyId, strangersCompany);
    // Being signed in, with a company of one's own, gives no access to another company's report.
    EXPECT_EQ(refusalCode([&] { rawAnswer(strangers, m_companyId); }), QStringLiteral("42501"));
    const PaintDemandReport own = runTask(strangers.fetchPaintDemand());
    EXPECT_EQ(own.companyId, strangersCompany);
    // The stranger's new company has no orders, so an allowed fetch gives an empty summary, with
    // nothing of the first workshop in it.
    EXPECT_EQ(own.summary, PaintDemandSummary{});
}

} // namespace
} // namespace tinctoria::test
