/*
 * Checks what the store does with customers and order services: lookups, refusals, estimates,
 * numbering, release rules and message texts. Most tests load JSON data into the fixture's store,
 * run one operation to its end with runTask, then compare its outcome with the local lists and the
 * queued operations. An operation reports a refusal in one of two ways, a returned text or a
 * thrown error, and each test expects the one its operation uses. The aliases give one fixture two
 * suite names. Paint planning and the built-in templates are plain functions, so their tests build
 * their input directly and use no store.
 */
#include "support/OrdersFixture.h"
#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"

#include "base/Clock.h"
#include "records/BuiltInTemplates.h"
#include "records/OrderEdits.h"
#include "records/PaintConsumption.h"
#include "store/AppStore.h"
#include "store/SmsTemplate.h"

#include <limits>

namespace tinctoria::test {
namespace {

using TestAppStoreCustomers = OrdersFixture;
using TestAppStoreOrderServices = OrdersFixture;

// Builds a customer with just the fields these tests compare; the tax number stays empty unless
// given, and the other fields keep their defaults.
Customer customerNamed(const QString& id, const QString& name, const QString& taxId = {})
{
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.taxId = taxId;
    return customer;
}

// Follows one customer through an add and a rename. Both must leave the list in name order, so the
// row moves from first to second place when its name changes.
TEST_F(TestAppStoreCustomers, AddAndUpdateQueueTheRowAndKeepTheListSorted)
{
    load();
    const Customer added = customerNamed(QStringLiteral("c-2"), QStringLiteral("anna Nowak"), QStringLiteral("555"));
    EXPECT_EQ(runTask(m_store->addCustomer(added)), std::nullopt);

    ASSERT_EQ(m_store->data().customers.size(), 2);
    // The lower-case "anna" comes before "Jan". A plain comparison of character codes would put it
    // last, because capitals have the lower codes, so this line pins an ordering that ignores
    // case.
    EXPECT_EQ(m_store->data().customers[0].name, QStringLiteral("anna Nowak"));
    EXPECT_EQ(m_store->data().customers[1].name, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")});
    EXPECT_EQ(lastPayload()["table"], "customers");
    // The queued payload must equal the customer's own row form for this company, so a field added
    // to toRow is covered here without a change to the test.
    EXPECT_EQ(lastPayload()["data"], added.toRow(companyA));
    EXPECT_EQ(m_store->syncStatus(), AppStore::queuedChangesNotice);

    Customer renamed = added;
    renamed.name = QStringLiteral("Zofia Nowak");
    EXPECT_EQ(runTask(m_store->updateCustomer(renamed)), std::nullopt); // its own tax number is no duplicate
    EXPECT_EQ(m_store->data().customers.size(), 2);
    EXPECT_EQ(m_store->data().customers[1].name, QStringLiteral("Zofia Nowak"));
    EXPECT_EQ(readData()["customers"].size(), 2u);
}

TEST_F(TestAppStoreCustomers, EditOfACustomerDeletedElsewhereDoesNotBringItBack)
{
    load();
    // Another device deleted it and a refresh took it away while its editor stayed open.
    const Customer added = customerNamed(QStringLiteral("c-2"), QStringLiteral("Anna Nowak"));
    // The customer was built but never added, which leaves the store in the same state as after a
    // remote deletion. The assertion keeps the test meaningful: if the id were held, the update
    // below would be an ordinary edit.
    ASSERT_FALSE(m_store->customerById(added.id).has_value());

    Customer renamed = added;
    renamed.name = QStringLiteral("Anna Nowak-Kowalska");
    EXPECT_EQ(runTask(m_store->updateCustomer(renamed)),
              QStringLiteral("Ten klient został usunięty na innym urządzeniu. Zamknij okno i odśwież listę klientów."));
    EXPECT_FALSE(m_store->customerById(added.id).has_value());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty()) << "nothing would upsert it back on the server";
}

TEST_F(TestAppStoreCustomers, LookupRefusedWithAnErrorStatusKeepsTheServersText)
{
    // Replies are used in the order they are queued: the first lookup gets the 404 with a JSON
    // error text, the second gets the 502 with plain text. Swapping them would swap the expected
    // messages.
    ScriptedHttpServer server;
    server.enqueue({404, R"({"error":"Nie znaleziono firmy o numerze NIP 9512345675 w rejestrze."})"});
    server.enqueue({502, "Bad gateway", "text/plain"});
    // Replaces the fixture's store with one whose client talks to the scripted server. This has to
    // happen before load and signIn, which act on the store held at that moment.
    m_store = std::make_unique<AppStore>(
        m_path, new BackendClient(BackendSettings{server.baseUrl(), QStringLiteral("test-key")}));
    load();
    signIn(*m_store);
    // Runs one lookup and returns the text of its error. A lookup that succeeds gives an empty
    // string, which matches neither expected message, so a missing error also fails the test.
    const auto failureText = [this] {
        try {
            runTask(m_store->lookupCompanyByNip(QStringLiteral("9512345675")));
        } catch (const AppError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(failureText(), QStringLiteral("Nie znaleziono firmy o numerze NIP 9512345675 w rejestrze."));
    // Without a text of its own the refusal keeps the general one.
    EXPECT_EQ(failureText(),
              QStringLiteral("Nie udało się pobrać danych firmy (błąd serwera 502). Spróbuj ponownie później."));
}

// Covers the two refusals that depend on other held data: a tax number already in the list and a
// customer that an order refers to. The second half shows that the same calls pass once neither
// applies.
TEST_F(TestAppStoreCustomers, DuplicateTaxNumberAndCustomerInUseAreRefused)
{
    loadWithOrders({gateOrder()});
    const QString duplicate = QStringLiteral("Klient o tym numerze NIP jest już zapisany.");
    EXPECT_EQ(runTask(m_store->addCustomer(
                  customerNamed(QStringLiteral("c-2"), QStringLiteral("B"), QStringLiteral("123-456-78-90")))),
              duplicate);
    EXPECT_EQ(runTask(m_store->deleteCustomer(*m_store->customerById(customerA))),
              QStringLiteral("Nie można usunąć klienta, który ma zlecenia."));
    // Checked before the valid customer is added, since that add queues an operation of its own
    // and makes the list longer.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(m_store->data().customers.size(), 1);

    const Customer unused = customerNamed(QStringLiteral("c-3"), QStringLiteral("Bez zleceń"));
    EXPECT_EQ(runTask(m_store->addCustomer(unused)), std::nullopt);
    EXPECT_EQ(runTask(m_store->deleteCustomer(unused)), std::nullopt);
    EXPECT_FALSE(m_store->customerById(unused.id).has_value());
    // A deletion sends only the table and the id, not the whole row as an upsert does.
    EXPECT_EQ(lastPayload(), (Json{{"table", "customers"}, {"id", "c-3"}}));
}

// Feeds each saving call a value out of range and expects a refusal before anything is stored or
// queued. The checks at the end cover all the calls together, so one that let its value through
// would show up there.
TEST_F(TestAppStoreOrderServices, ValuesTheServerRefusesNeverEnterTheQueue)
{
    loadWithOrders({gateOrder()});
    const QString pieces = QStringLiteral("Liczba sztuk musi wynosić od 1 do 2147483647.");
    const QString tooLarge =
        QStringLiteral("Wpisane kwoty lub ilości są za duże, aby je zapisać. Sprawdź wpisane wartości.");
    // Turns a thrown StateError into its text so that it can be compared in one line. If the task
    // finishes normally the result is empty and the comparison fails; another kind of exception is
    // not caught here. The calls further down that return their text do not need it.
    const auto refusal = [](QCoro::Task<void> task) {
        try {
            runTask(std::move(task));
        } catch (const StateError& error) {
            return error.message();
        }
        return QString();
    };

    Order huge = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    // Three billion fits the 64-bit field but exceeds 2147483647, the upper limit named in the
    // refusal.
    huge.quantity = 3000000000LL;
    EXPECT_EQ(refusal(m_store->createOrder(huge)), pieces);
    // The quantity goes back to a valid 1 so that the infinite revenue is the only reason left to
    // refuse.
    huge.quantity = 1;
    huge.revenueGross = std::numeric_limits<double>::infinity();
    EXPECT_EQ(refusal(m_store->createOrder(huge)), tooLarge);

    OrderItem element;
    element.name = QStringLiteral("Wkręty");
    element.quantity = 3000000000LL;
    EXPECT_EQ(refusal(m_store->addOrderItem(gateOrder(), element)), pieces);
    // With an id the same element goes through the save path for items, which must apply the same
    // piece limit as the add path.
    element.id = QStringLiteral("item-1");
    EXPECT_EQ(refusal(m_store->saveOrderItem(gateOrder(), element)), pieces);

    // The reservation calls an edit queues refuse a negative amount of paint.
    for (const bool primer : {false, true}) {
        SCOPED_TRACE(primer ? "primer" : "top coat");
        OrderEdits edits;
        edits.topcoatPowderId = topcoatCard;
        // Just one amount is negative in each pass: -0.5 for the top coat in the first, -0.5 for
        // the primer in the second, where the top coat gets a valid 1.0. This shows that each
        // layer is checked by itself.
        edits.topcoatPowderKg = primer ? 1.0 : -0.5;
        edits.requiresPrimer = primer;
        edits.primerPowderId = primer ? std::optional<QString>(primerCard) : std::nullopt;
        edits.primerPowderKg = primer ? -0.5 : 0.0;
        EXPECT_EQ(runTask(m_store->saveOrderEdits(gateOrder(), edits)), tooLarge);
    }

    Customer customer;
    customer.id = QStringLiteral("c-9");
    customer.name = QStringLiteral("Nowy");
    // NaN compares false with every number, so a check written only as "less than" or "greater
    // than" a limit would let it pass.
    customer.defaultRateM2 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(runTask(m_store->addCustomer(customer)), tooLarge);
    EXPECT_EQ(runTask(m_store->saveOrderPayment(gateOrder(), 1e300, std::nullopt)),
              QStringLiteral("Podaj nieujemną kwotę płatności, maksymalnie z dwoma miejscami po przecinku."));

    EXPECT_EQ(m_store->data().orders.size(), 1);
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

// Wheel orders multiply the number of pieces by the norm per wheel and ignore the area; other
// orders multiply the area by the norm per square metre and ignore the pieces. The result is
// rounded to three decimals of a kilogram.
TEST_F(TestAppStoreOrderServices, EstimateUsesTheNormOfTheOrderKindInWholeGrams)
{
    Json data = baseData();
    data["powderKgPerWheel"] = 0.3333;
    data["powderKgPerM2"] = 0.25;
    load(data);
    struct Row {
        qint64 quantity;
        bool wheels;
        double area;
        double kg;
    };
    // Worked through: 4 × 0.3333 = 1.3332 gives 1.333, and 3 × 0.3333 = 0.9999 gives 1.0. For
    // areas, 0.0021 × 0.25 = 0.000525 rounds up to 0.001, while 0.0019 × 0.25 = 0.000475 rounds
    // down to 0. No wheels give 0 even with an area of 5.
    const Row rows[] = {{4, true, 9.0, 1.333},     {3, true, 0.0, 1.0},     {1, false, 4.0, 1.0},
                        {7, false, 0.0021, 0.001}, {7, false, 0.0019, 0.0}, {0, true, 5.0, 0.0}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(m_store->estimatePowderKg(row.quantity, row.wheels, row.area), row.kg) << row.area;
}

TEST_F(TestAppStoreOrderServices, NextNumberFollowsTheHighestOfTheYearWithoutTheServer)
{
    // Fixes the current year, which selects the numbers that count. The fixed time does not end
    // with this test by itself, so the last line has to clear it for the tests that follow.
    Clock::setFixed(Instant::fromLocalFields(2026, 6, 1, 12));
    Order a = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444441"));
    a.number = QStringLiteral("ZL/2026/0007");
    Order b = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    // Written without padding on purpose: 12 must beat 0007 as a number, and the next one is
    // padded again to 0013. The 0999 belongs to 2025 and the 0500 has a lower-case prefix, so
    // neither raises the result.
    b.number = QStringLiteral("ZL/2026/12");
    Order c = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444443"));
    c.number = QStringLiteral("ZL/2025/0999");
    Order d = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444444"));
    d.number = QStringLiteral("zl/2026/0500");
    loadWithOrders({a, b, c, d});
    signIn(*m_store); // the server cannot be reached: the held orders decide
    EXPECT_EQ(runTask(m_store->nextOrderNumber()), QStringLiteral("ZL/2026/0013"));
    // Midnight on the first day of 2027: no held order carries that year, so counting starts again
    // at 0001.
    Clock::setFixed(Instant::fromLocalFields(2027, 1, 1, 0));
    EXPECT_EQ(runTask(m_store->nextOrderNumber()), QStringLiteral("ZL/2027/0001"));
    Clock::setFixed(std::nullopt);
}

TEST_F(TestAppStoreOrderServices, ReleaseBlockerAndRightsFollowTheCompanyRules)
{
    Order order = gateOrder();
    Json data = baseData();
    data["memberRole"] = "worker";
    data["canManageEmployees"] = false;
    // All three rules are on, and the quality text is the one reported, so it takes precedence
    // over the missing measurement.
    data["orderReleasePolicy"] =
        Json{{"require_quality", true}, {"require_photo", true}, {"require_measurement", true}};
    data["orderWorkspace"] = Json::array(
        {Json{{"order_id", order.id.toStdString()}, {"color_ok", true}, {"quantity_ok", true}, {"packing_ok", false}}});
    loadWithOrders({order}, data);
    EXPECT_EQ(m_store->releaseBlocker(order),
              QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem."));
    // This order has no workspace row at all. Missing approvals count as not given, so it is
    // blocked just like the order whose packing is not approved.
    Order other = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    EXPECT_EQ(m_store->releaseBlocker(other),
              QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem."));
    EXPECT_FALSE(m_store->mayManageEmployees());
    EXPECT_THROW(runTask(m_store->loadAssignableMembers()), StateError);
    EXPECT_EQ(runTask(m_store->saveOrderReleaseRequirements(OrderReleaseRequirements{})),
              QStringLiteral("Zasady wydania ustala właściciel lakierni."));

    // Starts over with a new store so that the owner's role and the shorter policy are not mixed
    // with the worker's state.
    m_store = makeStore();
    data["memberRole"] = "owner";
    data["orderReleasePolicy"] = Json{{"require_measurement", true}};
    loadWithOrders({order}, data);
    EXPECT_TRUE(m_store->mayManageEmployees());
    EXPECT_EQ(m_store->releaseBlocker(order), QStringLiteral("Dodaj pomiar grubości powłoki przed wydaniem."));
    // The three flags are quality, photo and measurement, in the order the payload below shows.
    // The new policy applies locally at once: the measurement that blocked the order a moment ago
    // no longer does.
    EXPECT_EQ(runTask(m_store->saveOrderReleaseRequirements(OrderReleaseRequirements{false, true, false})),
              std::nullopt);
    EXPECT_EQ(m_store->releaseBlocker(order), std::nullopt); // the photo is the server's to check
    EXPECT_EQ(lastPayload(), (Json{{"company_id", companyA.toStdString()},
                                   {"require_quality", false},
                                   {"require_photo", true},
                                   {"require_measurement", false}}));
}

// The plan returns a row only for an ordered layer whose card is missing or holds too little, so
// an empty list means that everything is covered.
TEST(TestPaintConsumption, ListsLayersWhoseCardCannotCoverThePlan)
{
    const QList<Powder> powders = {
        card(topcoatCard, QStringLiteral("RAL 9005"), 10.0, 40.0, false, PaintCategory::powder),
        card(primerCard, QStringLiteral("RAL 7035"), 0.9, 30.0, true, PaintCategory::powder),
        card(clearcoatCard, QStringLiteral("Klar"), 2.0, 50.0, false, PaintCategory::clearcoat),
    };
    PaintPlanRequest request;
    request.topcoatPowderId = topcoatCard;
    request.primerPowderId = primerCard;
    request.clearcoatPowderId = clearcoatCard;
    request.areaM2 = 8.0;
    request.powderKgPerM2 = 0.25; // 2 kg per layer

    // Top coat covered; primer at its minimum; clear coat covers exactly 2 kg.
    request.requiresPrimer = true;
    request.requiresClearcoat = true;
    // Each layer needs 8 × 0.25 = 2 kg. The top coat has 10 and the clear coat exactly 2, which is
    // enough; the primer has 0.9 and gives the only row.
    QList<PaintPlanRow> rows = planPaintConsumption(request, powders);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].isPrimer);
    EXPECT_DOUBLE_EQ(rows[0].plannedKg, 2.0);
    EXPECT_EQ(rows[0].powder->id, primerCard);

    // A planned amount given by the order wins over the area; the clear coat is now short.
    request.plannedKg = 2.1;
    // At 2.1 kg per layer the clear coat's 2.0 no longer suffices. The primer's row stays first
    // and the clear coat's follows.
    rows = planPaintConsumption(request, powders);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].isClearcoat);

    // A card of the wrong kind counts as none; layers not ordered give no row.
    request.plannedKg.reset();
    request.requiresPrimer = false;
    request.requiresClearcoat = false;
    request.topcoatPowderId = clearcoatCard;
    rows = planPaintConsumption(request, powders);
    ASSERT_EQ(rows.size(), 1);
    // With both flags false the row stands for the top coat, and its empty powder tells a missing
    // card from one that holds too little.
    EXPECT_FALSE(rows[0].isPrimer || rows[0].isClearcoat);
    EXPECT_FALSE(rows[0].powder.has_value());

    request.requiresTopcoat = false;
    EXPECT_TRUE(planPaintConsumption(request, powders).isEmpty());
}

TEST_F(TestAppStoreOrderServices, SmsTemplateFillsEveryField)
{
    Json data = baseData();
    // The customer field appears twice, so replacing just its first occurrence would fail.
    data["readySmsTemplate"] = "{klient}: {zlecenie} ({elementy}) {klient} — {lakiernia}";
    load(data);
    Order order = gateOrder();
    const Customer customer = customerNamed(QStringLiteral("c"), QStringLiteral("Jan"));
    EXPECT_EQ(fillSmsTemplate(*m_store, customer, order),
              QStringLiteral("Jan: ZL/2026/0001 (Brama) Jan — Lakiernia Test"));

    m_store = makeStore();
    // Without a stored template the built-in sentence is used, and a null company name falls back
    // to the general word "lakiernia".
    data.erase("readySmsTemplate");
    data["companyName"] = nullptr;
    load(data);
    EXPECT_EQ(fillSmsTemplate(*m_store, customer, order),
              QStringLiteral("Dzień dobry Jan, zlecenie ZL/2026/0001 (Brama) jest już pomalowane i gotowe do odbioru. "
                             "Pozdrawiamy, lakiernia."));
}

// Pins the ids, names and steps of the presets, then checks what all of them share: they pass
// their own validation, are due in 7 days and are not archived.
TEST(TestBuiltInTemplates, ThreeValidPresets)
{
    const QList<OrderTemplate> presets = builtInOrderTemplates();
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[0].id, QStringLiteral("preset-wheels"));
    EXPECT_EQ(presets[0].name, QStringLiteral("Renowacja 4 felg"));
    EXPECT_EQ(presets[0].items.first().quantity, 4);
    EXPECT_EQ(presets[0].paintingMode, QStringLiteral("set"));
    EXPECT_TRUE(presets[0].wheels && presets[0].stripping && presets[0].sandblasting && presets[0].primer
                && presets[0].topcoat && presets[0].clearcoat);
    EXPECT_FALSE(presets[0].cnc || presets[0].preparation);
    EXPECT_EQ(presets[1].name, QStringLiteral("Brama z podkładem"));
    EXPECT_TRUE(presets[1].primer && !presets[1].sandblasting);
    EXPECT_EQ(presets[2].items.first().name, QStringLiteral("Elementy do piaskowania i malowania"));
    EXPECT_TRUE(presets[2].sandblasting && !presets[2].primer);
    for (const OrderTemplate& preset : presets) {
        EXPECT_NO_THROW(preset.validate()) << preset.id.toStdString();
        EXPECT_EQ(preset.dueDays, 7);
        EXPECT_FALSE(preset.archived);
        // The stored form reads back as the same template.
        EXPECT_EQ(OrderTemplate::fromRow(preset.toJson()), preset) << preset.id.toStdString();
    }
}

} // namespace
} // namespace tinctoria::test
