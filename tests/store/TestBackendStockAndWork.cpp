// Stock and work-organisation operations against the local backend: a purchase recorded offline arrives once, a
// movement the server refuses leaves the device as it was, layout settings are the owner's on both sides, and every
// operation ends with the store's lists equal to the server's rows.

#include "support/TwoSidedStoreTest.h"

#include "backend/RestQuery.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <map>

namespace tinctoria::test {
namespace {

// Gives the device and the server the same powder card, then runs store operations and compares
// both sides. A test either works through a signed-in store from onlineStore or builds its own
// with makeStore, to be offline or to act for another member. Server state is read by direct SQL
// in serverCard and serverNames, past the store, so a wrong list in the store cannot confirm
// itself. syncOnce then exchanges data with the server, and what comes back is compared with what
// the store already held.
class TestBackendStockAndWork : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the insert below needs its server and
        // m_companyId.
        TwoSidedStoreTest::SetUp();
        m_card.id = newId();
        m_card.name = QStringLiteral("Czarny mat");
        m_card.ralColor = QStringLiteral("RAL 9005");
        m_card.quantityKg = 10.0;
        m_card.minimumKg = 1.0;
        m_card.unitCost = 30.0;
        // The quantity, minimum and cost are written out in the statement and must match the
        // values given to m_card above. If only one place is changed, the two sides start out
        // different.
        server().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, quantity_kg, "
                                    "minimum_kg, unit_cost) values ($1::uuid, $2::uuid, $3, $4, 10, 1, 30)"),
                     {utf8(m_card.id), utf8(m_companyId), utf8(m_card.name), utf8(m_card.ralColor)});
    }

    // Content for the data file of a device that already knows the card, so it can be used before
    // any refresh.
    Json workshop() const { return Json{{"powders", Json::array({m_card.toJson()})}}; }

    // The file is seeded before the sign-in, so the store signs in as a device that already has
    // local data. The caller owns the store.
    std::unique_ptr<AppStore> onlineStore()
    {
        auto store = makeStore();
        seedDataFile(*store, workshop());
        signIn(*store);
        return store;
    }

    // (quantity, unit cost, movements) of the card on the server.
    std::tuple<double, double, int> serverCard(const QString& id)
    {
        // Quantity, cost and movement count come from one statement and so belong to the same
        // moment. at(0) throws when the card does not exist, which ends the test instead of
        // comparing made-up figures.
        const Json row = server()
                             .sql(QStringLiteral("select quantity_kg::float8 as kg, unit_cost::float8 as cost, "
                                                 "(select count(*)::int from public.inventory_movements m where "
                                                 "m.powder_id = p.id) as moves from public.powders p where "
                                                 "p.id = $1::uuid"),
                                  {utf8(id)})
                             .at(0);
        return {row.at("kg").get<double>(), row.at("cost").get<double>(), row.at("moves").get<int>()};
    }

    // The names of a table's rows of the owner's company, sorted, and the names the store holds, sorted.
    QStringList serverNames(const char* table, const char* column = "name")
    {
        // Table and column are put into the text of the statement, not bound as values, so they
        // have to be names written in the test. The column may also be an expression such as
        // "id::text", used for rows that are compared by id.
        QStringList names;
        for (const Json& row :
             server().sql(QStringLiteral("select %1 as name from public.%2 where company_id = $1::uuid order by 1")
                              .arg(QLatin1String(column), QLatin1String(table)),
                          {utf8(m_companyId)}))
            names.append(text(row.at("name")));
        return names;
    }
    // The field is a pointer to a member, so the same helper serves names and ids of different
    // record types. Sorting makes the comparison independent of the order in which the store keeps
    // its records.
    template<typename Record, typename Field>
    static QStringList storeNames(const QList<Record>& records, Field field)
    {
        QStringList names;
        for (const Record& record : records)
            names.append(record.*field);
        names.sort();
        return names;
    }

    // Stays as SetUp made it, 10 kg at 30, because the tests pass it on or copy it but do not
    // change it. Current figures have to be read from the store or the server.
    Powder m_card;
};

TEST_F(TestBackendStockAndWork, PurchaseRecordedOfflineArrivesOnceWithItsAveragedPrice)
{
    // The session is obtained while the server can be reached. The offline store can only restore
    // it, since signing in would need an answer.
    const QString session = savedSession();
    {
        // The address leads to a closed port, so each request fails to connect. That counts as
        // being offline and not as a refusal, which decides whether the change is queued.
        auto offline = makeStore(server().closedPortUrl());
        seedDataFile(*offline, workshop());
        runTask(offline->backend().auth().restoreSession(session));
        EXPECT_EQ(runTask(offline->recordPowderPurchase(m_card, 10.0, 20.0, QStringLiteral("Hurtownia"),
                                                        QStringLiteral("FV/7"), QStringLiteral("fv7.pdf"))),
                  std::nullopt);
        EXPECT_DOUBLE_EQ(offline->powderById(m_card.id)->quantityKg, 20.0);
        // The price is averaged by weight: 10 kg at 30 and 10 kg at 20 make 500 for 20 kg, which
        // is 25. The device works this out without the server.
        EXPECT_DOUBLE_EQ(offline->powderById(m_card.id)->unitCost, 25.0);
        EXPECT_EQ(offline->syncStatus(), AppStore::queuedChangesNotice);
        // Ends the offline store before the next one opens the same data file, where the queued
        // purchase is waiting.
        offline->dispose();
    }
    // Still the figures from SetUp with no movement, so the purchase exists only on the device at
    // this point.
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(10.0, 30.0, 0));

    // Back online, the first replay is booked but its answer is lost; the second replay of the same entry must not
    // book it again.
    auto online = makeStore();
    // Brings the queued purchase back from the file. Without it the online store would have
    // nothing to replay.
    runTask(online->loadLocalData());
    signIn(*online);
    // The server carries out the purchase and only the answer is cut off, so the device cannot
    // tell this from a request that never arrived.
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/record_powder_purchase"));
    syncOnce(*online);
    // The entry must stay in the queue, because no confirmation came. Removing it here would lose
    // the purchase in the case where the server had not booked it.
    EXPECT_EQ(online->data().pendingOperations.size(), 1);
    syncOnce(*online);
    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());

    // One movement, 20 kg at 25, the same as the device worked out. Booking it twice would give 30
    // kg and two movements.
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(20.0, 25.0, 1));
    const std::optional<Powder> held = online->powderById(m_card.id);
    ASSERT_TRUE(held.has_value());
    // The card on the device carries no number of movements, so the expected 1 is filled in to
    // compare the quantity and the price with the server in one go.
    EXPECT_EQ(std::make_tuple(held->quantityKg, held->unitCost, 1), serverCard(m_card.id));
    const Json note = server().sql(
        QStringLiteral("select note from public.inventory_movements where powder_id = $1::uuid"), {utf8(m_card.id)});
    // The supplier, the document number and the file name are joined in this order into the note
    // of the movement.
    EXPECT_EQ(note.at(0).at("note"), "Hurtownia · FV/7 · fv7.pdf");
}

TEST_F(TestBackendStockAndWork, MovementRefusedByTheServerLeavesTheDeviceAsItWasWithTheServersWord)
{
    auto store = onlineStore();
    // Another device took most of the paint: the device still sees 10 kg, the server holds 1 kg.
    server().sql(QStringLiteral("update public.powders set quantity_kg = 1 where id = $1::uuid"), {utf8(m_card.id)});

    // Taking 5 kg from the 10 kg the device sees leaves 5, so nothing on the device stands against
    // it. The server has 1 kg and refuses, and its own word is returned unchanged.
    EXPECT_EQ(runTask(store->adjustPowderStock(m_card, -5.0, QStringLiteral("loss"), QStringLiteral("Rozsypane"))),
              QStringLiteral("not_enough_stock"));
    EXPECT_DOUBLE_EQ(store->powderById(m_card.id)->quantityKg, 10.0);
    // A refusal is final and must not be queued like a lost connection; repeating it would fail in
    // the same way at every sync.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_EQ(store->actionError(), QStringLiteral("not_enough_stock"));
    // The quantity is still 1 kg and no movement was written, so the refused call left no trace on
    // the server.
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(1.0, 30.0, 0));

    // The next refresh shows what the server holds.
    syncOnce(*store);
    // The refusal restored the old 10 kg but did not correct it. The true figure arrives only with
    // this sync.
    EXPECT_DOUBLE_EQ(store->powderById(m_card.id)->quantityKg, 1.0);
}

TEST_F(TestBackendStockAndWork, LayoutSettingsAreRefusedToAWorkerByTheDeviceAndByTheServer)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    // The worker holds all three of these rights, so the refusals below can only be due to the
    // role and not to a missing right.
    addMember(m_companyId, worker, QStringLiteral("worker"),
              Json{{"can_edit_orders", true}, {"can_manage_inventory", true}, {"can_manage_employees", true}});
    auto store = makeStore();
    seedDataFile(*store, Json{{"memberRole", "worker"}, {"memberUserId", utf8(worker.id)}});
    signIn(*store, worker);

    MenuPreferences menu;
    // Takes a page from the list of those that may be hidden, so the preferences are valid and are
    // not refused for their content.
    menu.hiddenPages = {hideableMenuPages().first().id};
    OrderFormPreferences form;
    form.pricing = false;
    EXPECT_EQ(runTask(store->saveMenuPreferences(menu)),
              QStringLiteral("Tylko właściciel może zmieniać menu lakierni."));
    EXPECT_EQ(runTask(store->saveOrderFormPreferences(form)),
              QStringLiteral("Tylko właściciel może zmieniać wygląd zleceń."));
    // The device refused before anything was sent, so there must be no trace in the queue either.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());

    // The same writes sent straight to the server with the worker's session change nothing there.
    const std::optional<Json> updated =
        runTask(store->backend()
                    .from(QStringLiteral("companies"))
                    .update(Json{{"menu_preferences", menu.toJson()}, {"order_form_preferences", form.toJson()}})
                    .eq(QStringLiteral("id"), m_companyId)
                    .select(QStringLiteral("id"))
                    .maybeSingle());
    // An update that matches no permitted row is not an error: it just returns no row. This is why
    // the caller has to look at the result, while the upsert below is refused with an exception.
    EXPECT_FALSE(updated.has_value());
    const Json row = server().sql(QStringLiteral("select menu_preferences, order_form_preferences from "
                                                 "public.companies where id = $1::uuid"),
                                  {utf8(m_companyId)});
    EXPECT_NE(row.at(0).at("menu_preferences"), menu.toJson());
    EXPECT_NE(row.at(0).at("order_form_preferences"), form.toJson());
    // The row is complete and belongs to the right company, so what stands in its way is the
    // worker's lack of permission.
    Json templateRow = Json{
        {"id", utf8(newId())}, {"company_id", utf8(m_companyId)}, {"name", "Brama"}, {"configuration", Json::object()}};
    EXPECT_THROW(runTask(store->backend().from(QStringLiteral("order_templates")).upsert(templateRow).execute()),
                 BackendError);

    // A device that believes its member is the owner sends the write; the server's refusal leaves it unchanged.
    auto believer = makeStore();
    // Same worker, but the file claims the role of owner. The device's own check then lets the
    // write through and the server has to stop it.
    seedDataFile(*believer, Json{{"memberRole", "owner"}, {"memberUserId", utf8(worker.id)}});
    signIn(*believer, worker);
    // The wording differs from the message of the device's own check above, which shows that this
    // refusal came after the server was asked.
    EXPECT_EQ(runTask(believer->saveMenuPreferences(menu)), QStringLiteral("Brak uprawnień do zmiany menu lakierni."));
    // The new menu must be undone in memory. A default-made MenuPreferences is what the store had
    // before, as the seeded file names none.
    EXPECT_EQ(believer->data().menuPreferences, MenuPreferences{});
    EXPECT_TRUE(believer->data().pendingOperations.isEmpty());
}

TEST_F(TestBackendStockAndWork, StockOperationsLeaveTheStoreEqualToTheServer)
{
    auto store = onlineStore();
    PaintSupplier tiger{newId(), QStringLiteral(" Tiger "), QStringLiteral("Anna")};
    PaintSupplier akzo{newId(), QStringLiteral("Akzo")};
    WorkshopSupplier gas;
    gas.id = newId();
    gas.name = QStringLiteral("Gazownia");
    gas.preferred = true;
    // A copy of the first supplier that gets its own id and name but stays preferred, so the two
    // records differ in nothing else.
    WorkshopSupplier sand = gas;
    sand.id = newId();
    sand.name = QStringLiteral("Piasek");
    // The name " Tiger " is passed with its blanks and the local variable keeps them, so the
    // comparison with the server's names further down expects the trimmed text.
    for (const PaintSupplier& supplier : {tiger, akzo})
        EXPECT_EQ(runTask(store->savePaintSupplier(supplier)), std::nullopt);
    for (const WorkshopSupplier& supplier : {gas, sand})
        EXPECT_EQ(runTask(store->saveWorkshopSupplier(supplier)), std::nullopt);
    PowderPurchaseOrder order;
    order.id = newId();
    order.supplierId = tiger.id;
    order.powderId = m_card.id;
    order.ralColor = m_card.ralColor;
    order.quantityKg = 25;
    order.createdAt = *Instant::parseIso(u"2026-02-01T09:30:00.000Z");
    EXPECT_EQ(runTask(store->savePowderPurchaseOrder(order)), std::nullopt);

    Powder white = m_card;
    // The copy needs an id of its own, or it would stand for the card that already exists. It
    // keeps the 10 kg at 30 of the original as its opening stock.
    white.id = newId();
    white.name = QStringLiteral("Biały połysk");
    white.ralColor = QStringLiteral("RAL 9010");
    white.supplierId = tiger.id;
    EXPECT_EQ(runTask(store->addPowder(white)), std::nullopt);
    white.minimumKg = 4;
    EXPECT_EQ(runTask(store->updatePowder(white)), std::nullopt);
    // A delivery entered as a stock movement adds to the quantity, 10 + 2.5 = 12.5, but leaves the
    // unit cost at 30. Only a purchase averages the price.
    EXPECT_EQ(runTask(store->adjustPowderStock(m_card, 2.5, QStringLiteral("delivery"), QStringLiteral("dostawa"))),
              std::nullopt);
    // The same sum as in the offline test, 10 kg at 30 plus 10 kg at 20, gives 20 kg at 25 on the
    // new card.
    EXPECT_EQ(runTask(store->recordPowderPurchase(white, 10, 20, {}, {}, {})), std::nullopt);
    EXPECT_EQ(runTask(store->deletePaintSupplier(akzo)), std::nullopt);
    EXPECT_EQ(runTask(store->deleteWorkshopSupplier(sand)), std::nullopt);
    // Everything was confirmed at once. A waiting entry would mean that the store shows something
    // the server does not have yet.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());

    // What the store holds after its own writes ...
    const QList<Powder> heldPowders = store->data().powders;
    EXPECT_EQ(serverNames("paint_suppliers"), QStringList{QStringLiteral("Tiger")}); // sent trimmed
    EXPECT_EQ(serverNames("workshop_suppliers"), storeNames(store->data().workshopSuppliers, &WorkshopSupplier::name));
    EXPECT_EQ(serverNames("powder_purchase_orders", "id::text"),
              storeNames(store->data().powderPurchaseOrders, &PowderPurchaseOrder::id));
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(12.5, 30.0, 1));
    // There is one movement, that of the purchase: adding the card with its opening stock and then
    // editing it wrote none.
    EXPECT_EQ(serverCard(white.id), std::make_tuple(20.0, 25.0, 1));
    const Json whiteRow = server().sql(QStringLiteral("select minimum_kg::float8 as min, supplier_id::text as s from "
                                                      "public.powders where id = $1::uuid"),
                                       {utf8(white.id)});
    // The minimum set by updatePowder is still 4 after the purchase, so booking stock does not put
    // the earlier value back.
    EXPECT_EQ(whiteRow.at(0).at("min"), 4.0);
    EXPECT_EQ(whiteRow.at(0).at("s"), utf8(tiger.id));

    // ... is what a refresh reads back, and deleting the card removes it on both sides.
    syncOnce(*store);
    // The lists are compared whole, with each field and in order, so the store's own calculations
    // must equal the values the server sends.
    EXPECT_EQ(store->data().powders, heldPowders);
    EXPECT_EQ(runTask(store->deletePowder(white)), std::nullopt);
    syncOnce(*store);
    EXPECT_EQ(serverNames("powders", "product_name"), storeNames(store->data().powders, &Powder::name));
    EXPECT_EQ(serverNames("paint_suppliers"), storeNames(store->data().paintSuppliers, &PaintSupplier::name));
}

TEST_F(TestBackendStockAndWork, WorkOrganisationOperationsLeaveTheStoreEqualToTheServer)
{
    auto store = onlineStore();
    const QString customerId = newId();
    server().sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, 'K')"),
                 {utf8(customerId), utf8(m_companyId)});
    // The customer was inserted behind the store's back. The refresh makes it known to the store
    // before an order refers to it.
    runTask(store->refreshAll());
    Order order;
    order.id = newId();
    order.number = QStringLiteral("ZL/2026/0100");
    order.customerId = customerId;
    order.itemName = QStringLiteral("Brama");
    order.quantity = 1;
    order.areaM2 = 4.0;
    // The time is given in microseconds since the epoch and stands for midnight UTC on 1 January
    // 2026. A fixed value keeps the test independent of the clock.
    order.receivedAt = Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true);
    runTask(store->createOrder(order));

    MenuPreferences menu;
    menu.hiddenPages = {hideableMenuPages().first().id};
    OrderFormPreferences form;
    form.qrLabel = false;
    EXPECT_EQ(runTask(store->saveMenuPreferences(menu)), std::nullopt);
    EXPECT_EQ(runTask(store->saveOrderFormPreferences(form)), std::nullopt);

    const QList<OrderAssignee> team = runTask(store->loadAssignableMembers());
    // The company has no members besides the owner here, so the first entry of the team is the
    // owner, as the checks of assignedUserId expect.
    ASSERT_EQ(team.size(), 1);
    EXPECT_EQ(runTask(store->assignOrder(order, team.first())), std::nullopt);

    OrderTemplate gate;
    gate.id = newId();
    gate.name = QStringLiteral("Brama");
    OrderItem line;
    line.name = QStringLiteral("Brama");
    line.quantity = 1;
    line.areaM2 = 4;
    gate.items = {line};
    gate.topcoat = true;
    gate.paintingMode = gate.primerMode = gate.clearcoatMode = QStringLiteral("m2");
    gate.sandblastingMode = gate.preparationMode = QStringLiteral("m2");
    // The copy needs its own id, otherwise saving it would overwrite the first template instead of
    // adding a second.
    OrderTemplate archived = gate;
    archived.id = newId();
    archived.name = QStringLiteral("Stary");
    EXPECT_EQ(runTask(store->saveOrderTemplate(gate)), std::nullopt);
    EXPECT_EQ(runTask(store->saveOrderTemplate(archived)), std::nullopt);
    // The template is saved a second time with the archive flag. It then leaves the store's list,
    // but its row stays on the server.
    EXPECT_EQ(runTask(store->saveOrderTemplate(archived, true)), std::nullopt);

    CoatingMeasurement measurement;
    measurement.id = newId();
    measurement.inspector = QStringLiteral("Ola");
    measurement.measuredAt = Instant::fromMicrosSinceEpoch(1'767'229'200'000'000LL, true);
    measurement.points = {CoatingMeasurementPoint{QStringLiteral("Rama"), 82.5}};
    EXPECT_EQ(runTask(store->appendCoatingMeasurement(order, measurement)), std::nullopt);

    // The last argument is the revision the caller last saw. A workspace that was not saved before
    // has 0, and this save raises it to 1.
    EXPECT_EQ(runTask(store->saveOrderWorkspace(order, Json{{"work_status", "hold"}, {"hold_reason", "Czeka"}}, 0)),
              std::nullopt);
    // The caller still names revision 0 although the workspace is now at 1, so the save is
    // refused. This keeps one device from overwriting what another has changed in the meantime.
    EXPECT_EQ(runTask(store->saveOrderWorkspace(order, Json{{"location", "Regał A"}}, 0)),
              QStringLiteral("Dane zmieniono na innym urządzeniu. Zamknij i otwórz ponownie okno zlecenia."));

    Applicator gun{newId(), QStringLiteral("Pistolet 1"), QStringLiteral("Gema OptiFlex")};
    Applicator spare{newId(), QStringLiteral("Zapasowy"), QStringLiteral("Wagner")};
    EXPECT_EQ(runTask(store->addApplicator(gun)), std::nullopt);
    EXPECT_EQ(runTask(store->addApplicator(spare)), std::nullopt);
    // The local record is changed first and then sent whole. The comparison with gun near the end
    // therefore covers the new notes as well.
    gun.notes = QStringLiteral("serwis w marcu");
    EXPECT_EQ(runTask(store->updateApplicator(gun)), std::nullopt);
    EXPECT_EQ(runTask(store->deleteApplicator(spare)), std::nullopt);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());

    // What the store holds after its own writes is what a refresh reads back from the server.
    const WorkshopData before = store->data();
    // The earlier state was copied on purpose, because the sync changes the store's data in place.
    // With a reference both sides of the comparisons would be the same object.
    syncOnce(*store);
    const WorkshopData& after = store->data();
    EXPECT_EQ(after.menuPreferences, menu);
    EXPECT_EQ(after.orderFormPreferences, form);
    EXPECT_EQ(after.orderTemplates, before.orderTemplates);
    ASSERT_EQ(after.orderTemplates.size(), 1);
    EXPECT_EQ(after.orderTemplates.first().id, gate.id);
    EXPECT_EQ(serverNames("order_templates"), (QStringList{"Brama", "Stary"})); // the archived one stays there
    EXPECT_EQ(after.applicators, before.applicators);
    // Only the edited applicator remains, so the deletion of the spare one holds after reading
    // back too.
    EXPECT_EQ(after.applicators, QList<Applicator>{gun});
    ASSERT_EQ(after.orderAssignments.size(), 1);
    EXPECT_EQ(after.orderAssignments.first().assignedUserId, m_ownerId);
    EXPECT_EQ(before.orderAssignments.first().assignedUserId, m_ownerId);
    const QList<CoatingMeasurement> measured = store->orderById(order.id)->coatingMeasurements;
    ASSERT_EQ(measured.size(), 1);
    // Comparing the JSON text covers the id, the inspector, the time and the points at once, in
    // the form in which the record is exchanged.
    EXPECT_EQ(json::dump(measured.first().toJson()), json::dump(measurement.toJson()));
    const OrderWorkspace workspace = store->workspaceForOrder(order.id);
    // Still 1 after two attempts: the refused save neither raised the revision nor changed the
    // hold and its reason.
    EXPECT_EQ(workspace.revision, 1);
    EXPECT_EQ(workspace.workStatus, WorkProgress::hold);
    EXPECT_EQ(workspace.holdReason, QStringLiteral("Czeka"));
    // What the store held right after its own save already equals what was read back, including
    // the revision, so a following edit can go on from it without a refresh.
    EXPECT_EQ(before.orderWorkspace.value(order.id), workspace);
}

} // namespace
} // namespace tinctoria::test
