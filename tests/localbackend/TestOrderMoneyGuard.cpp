// What the table itself holds, whatever path writes to it: an order's money (paid amount, payment state and
// deadline, costs) only for members who may see prices, an invoiced order's payment state for nobody but the
// owner's restore, an internal order without payment; and no number the devices cannot read.

#include "BlockingHttp.h"
#include "TestCompany.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QUuid>

#include <functional>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::SignedInMember;
using tinctoria::test::TestCompany;
using Json = nlohmann::ordered_json;

namespace {

// The member who sends the request.
enum class Who { Owner, Worker, Manager };

// The request, given the company and the order the row prepared.
using Send = std::function<HttpResult(BlockingHttp& http, const std::string& company, const std::string& order)>;

// PostgREST takes the row filter from the query string, so the change is limited to the one order
// by id=eq. and its id. A plain successful PATCH is answered with 204 and no body.
HttpResult patchOrder(BlockingHttp& http, const std::string& order, const Json& changes)
{
    return http.sendJson("PATCH", QStringLiteral("/rest/v1/orders?id=eq.") + QString::fromStdString(order), changes);
}

// Builds the request now and sends it later. The changes are captured by value because the
// returned function is kept in a table row and runs long after this call has ended.
Send restPatch(Json changes)
{
    return [changes](BlockingHttp& http, const std::string&, const std::string& order) {
        return patchOrder(http, order, changes);
    };
}

// The order's row as an upsert on its id (POST with merge-duplicates), with the columns given.
Send restUpsert(Json columns)
{
    // The order is already in the table when this runs, so the merge turns the insert into an
    // update of that row. This reaches the update rules by a different verb than PATCH does.
    return [columns](BlockingHttp& http, const std::string& company, const std::string& order) {
        // The columns a new row requires, with a number made from the order's id: for an id
        // starting 3f2a9c10 it is ZL/2026/U-3f2a9c10. The stored order takes on this number if the
        // write goes through.
        Json row = {{"id", order},
                    {"company_id", company},
                    {"order_number", "ZL/2026/U-" + order.substr(0, 8)},
                    {"received_at", "2026-01-05T08:00:00Z"}};
        // Applied last, so a column given by the test row replaces a default of the same name.
        row.update(columns);
        return http.sendJson("POST", QStringLiteral("/rest/v1/orders"), row,
                             {{"Prefer", "resolution=merge-duplicates"}});
    };
}

// The arguments come from a callback because the company and order ids don't exist yet when the
// parameter table is built. The function name is kept as a bare pointer and must outlive the row,
// as the string literals passed here do.
Send rpc(const char* function, std::function<Json(const std::string& company, const std::string& order)> arguments)
{
    return [function, arguments](BlockingHttp& http, const std::string& company, const std::string& order) {
        return http.sendJson("POST", QStringLiteral("/rest/v1/rpc/") + QLatin1String(function),
                             arguments(company, order));
    };
}

// The order's whole row as a restore writes it (an upsert checks a new row's required columns even when it updates).
Send saveOrderRecord(Json columns)
{
    // The S prefix keeps these numbers apart from the U ones of restUpsert. The same call is
    // refused or accepted depending on who sends it, as the rows for invoiced orders show.
    return rpc("save_company_record", [columns](const std::string& company, const std::string& order) {
        Json record = {{"id", order},
                       {"company_id", company},
                       {"order_number", "ZL/2026/S-" + order.substr(0, 8)},
                       {"received_at", "2026-01-05T08:00:00Z"}};
        record.update(columns);
        return Json{{"resource", "orders"}, {"record_data", record}};
    });
}

// Holds one company and its members for a whole suite, to spare a sign-up per row. Tests therefore
// share the company and must each insert the order they work on. The statics are common to both
// derived suites; GoogleTest runs suites one after another, so one teardown comes before the next
// setup.
class ServerCompany : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The company has to come first, since both members are added to it.
        s_company = std::make_unique<TestCompany>(QStringLiteral("Pieniadze"));
        // A worker with the rights a new worker gets: orders and customers, no prices.
        s_worker = std::make_unique<SignedInMember>(s_company->addMember(QStringLiteral("pracownik"), "worker"));
        // Differs from the worker above in the prices right, which the money rules turn on, and in
        // the inventory right, which the paint row of the range tests needs.
        s_manager = std::make_unique<SignedInMember>(s_company->addMember(
            QStringLiteral("kierownik"), "manager", {{"can_view_prices", true}, {"can_manage_inventory", true}}));
    }
    // Resets the pointers so that the next suite derived from this class starts with a company of
    // its own and not with data left by this one.
    static void TearDownTestSuite()
    {
        s_company.reset();
        s_worker.reset();
        s_manager.reset();
    }

    // The manager's client is returned after the switch so that the function ends in a return on
    // every path. A new Who value without its own case would silently act as the manager.
    static BlockingHttp as(Who who)
    {
        switch (who) {
        case Who::Owner:
            return s_company->as(s_company->owner());
        case Who::Worker:
            return s_company->as(*s_worker);
        case Who::Manager:
            break;
        }
        return s_company->as(*s_manager);
    }

    // The columns of the order as the server holds them.
    static Json storedOrder(const std::string& order)
    {
        // Reads over direct SQL, so what the sender may see doesn't affect the check. The row
        // comes back as one JSON object keyed by column name, and at() throws if the order is
        // missing.
        return LocalBackend::instance()
            .sql(QStringLiteral("select to_jsonb(o) as row from public.orders o where o.id = $1::uuid"), {order})
            .at(0)
            .at("row");
    }

    static std::unique_ptr<TestCompany> s_company;
    static std::unique_ptr<SignedInMember> s_worker;
    static std::unique_ptr<SignedInMember> s_manager;
};
std::unique_ptr<TestCompany> ServerCompany::s_company;
std::unique_ptr<SignedInMember> ServerCompany::s_worker;
std::unique_ptr<SignedInMember> ServerCompany::s_manager;

// One row is one scenario: the order prepared, who writes, by which path, and what must be
// answered and stored. A new write path is covered by adding a row, without touching the test
// body.
struct MoneyRow {
    const char* name;
    // The order's columns over the table's defaults, and whether an issued invoice settles it.
    Json order;
    // Kept apart from the order's columns because an invoice can be issued only after the order
    // has been inserted.
    bool invoiced;
    Who who;
    Send send;
    // Depends on the path as well as the outcome: an accepted PATCH gives 204, an accepted
    // function call 200, and a refusal by the money rules 403.
    int status;
    // The refusal's code word; empty when the write goes through.
    const char* refusal;
    // Columns of the order afterwards.
    Json stored;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name. Without it a
// failure would show the raw bytes of the struct. It has to stay in the namespace of MoneyRow.
void PrintTo(const MoneyRow& row, std::ostream* os) { *os << row.name; }

class TestOrderMoneyGuard : public ServerCompany, public ::testing::WithParamInterface<MoneyRow> {};

// Prepares the order, sends the row's request, then checks the answer and the table separately.
// Both are needed: a refusal must leave the old values in place, and an accepted write may still
// store something other than what was sent.
TEST_P(TestOrderMoneyGuard, TheTableHoldsTheMoneyWhateverThePath)
{
    const MoneyRow& row = GetParam();
    const std::string order = s_company->insertOrder(row.order).toStdString();
    // Comes after the insert and before the request, so that the write under test meets an order
    // that is already invoiced.
    if (row.invoiced)
        s_company->issueInvoiceFor(QString::fromStdString(order));
    BlockingHttp http = as(row.who);

    const HttpResult answer = row.send(http, s_company->id().toStdString(), order);
    EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
    // Tests the first character, so an empty word skips the check. An accepted PATCH has no body,
    // and parsing it as JSON here would fail.
    if (*row.refusal) {
        EXPECT_EQ(answer.json().value("message", ""), row.refusal) << answer.body.toStdString();
    }
    const Json stored = storedOrder(order);
    // Looks at the columns the row names and no others. An empty list checks nothing, while a
    // misspelled column makes at() throw instead of passing unnoticed.
    for (const auto& [column, value] : row.stored.items())
        EXPECT_EQ(stored.at(column), value) << column;
}

// The answer for a sender without the prices right, on orders without an invoice.
constexpr const char* moneyDenied = "order_money_access_denied";
// The answer for senders who may see prices, the owner included, when an invoice settles the
// order. Having its own word lets the rows tell this rule from the one above, since both give 403.
constexpr const char* invoiceLocked = "order_invoiced_payment_locked";

// Two rows need care when changing the rules. The owner's restore passes the invoice lock by the
// same function that refuses the manager. The internal order's PATCH is answered 204 although the
// payment state stays not_applicable, so its status alone would mislead. The names from the last
// argument become test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderMoneyGuard,
    ::testing::Values(
        // A worker without the prices right, by every path.
        MoneyRow{"WorkerPatchesThePaidAmount",
                 {},
                 false,
                 Who::Worker,
                 restPatch({{"amount_paid", 500}}),
                 403,
                 moneyDenied,
                 {{"amount_paid", 0}}},
        MoneyRow{"WorkerPatchesThePaymentState",
                 {},
                 false,
                 Who::Worker,
                 restPatch({{"payment_status", "paid"}}),
                 403,
                 moneyDenied,
                 {{"payment_status", "unpaid"}}},
        MoneyRow{"WorkerPatchesTheDeadline",
                 {},
                 false,
                 Who::Worker,
                 restPatch({{"payment_due_at", "2026-03-01"}}),
                 403,
                 moneyDenied,
                 {{"payment_due_at", nullptr}}},
        MoneyRow{"WorkerPatchesACost",
                 {{"labor_cost", 30}},
                 false,
                 Who::Worker,
                 restPatch({{"labor_cost", 80}}),
                 403,
                 moneyDenied,
                 {{"labor_cost", 30}}},
        MoneyRow{"WorkerUpsertsTheOrder",
                 {},
                 false,
                 Who::Worker,
                 restUpsert({{"amount_paid", 999}}),
                 403,
                 moneyDenied,
                 {{"amount_paid", 0}}},
        MoneyRow{"WorkerInsertsAPaidOrder",
                 {},
                 false,
                 Who::Worker,
                 [](BlockingHttp& http, const std::string& company, const std::string&) {
                     // Creates a second order and leaves the prepared one alone, so there are no
                     // stored columns to compare afterwards. It covers the insert path, where no
                     // earlier value exists and the paid state itself has to be refused.
                     return http.sendJson("POST", QStringLiteral("/rest/v1/orders"),
                                          {{"company_id", company},
                                           {"order_number", "ZL/2026/WPLACONE"},
                                           {"received_at", "2026-01-05T08:00:00Z"},
                                           {"payment_status", "paid"}});
                 },
                 403,
                 moneyDenied,
                 {}},
        MoneyRow{"WorkerSavesTheRecordWithMoney",
                 {},
                 false,
                 Who::Worker,
                 saveOrderRecord({{"other_cost", 12}}),
                 403,
                 moneyDenied,
                 {{"other_cost", 0}}},
        MoneyRow{"WorkerPatchesThroughTheRpc",
                 {},
                 false,
                 Who::Worker,
                 rpc("patch_order",
                     [](const std::string& company, const std::string& order) {
                         // The money column is nested under "changes", so the guard has to hold
                         // for a write made inside a database function as well as for a direct
                         // one.
                         return Json{{"target_company_id", company},
                                     {"target_order_id", order},
                                     {"changes", {{"amount_paid", 5}}}};
                     }),
                 403,
                 moneyDenied,
                 {{"amount_paid", 0}}},
        // What needs no prices right goes through.
        MoneyRow{"WorkerPatchesTheNotes",
                 {},
                 false,
                 Who::Worker,
                 restPatch({{"internal_notes", "Odbiór jutro"}}),
                 204,
                 "",
                 {{"internal_notes", "Odbiór jutro"}}},
        MoneyRow{
            "WorkerCompletesThePaintingWhichBooksTheCosts",
            {{"is_wheel_renovation", true}, {"requires_topcoat", false}, {"powder_cost", 50}, {"labor_cost", 20}},
            false,
            Who::Worker,
            rpc("complete_order_painting",
                [](const std::string& company, const std::string& order) {
                    // The order's id doubles as the operation id, which is unique enough because
                    // the row has an order of its own. The costs go from 50 and 20 to 0 on behalf
                    // of a worker, a change the same worker is refused when patching labor_cost
                    // directly.
                    return Json{{"operation_id", order}, {"target_company_id", company}, {"target_order_id", order}};
                }),
            200,
            "",
            {{"status", "painted"}, {"powder_cost", 0}, {"labor_cost", 0}}},
        MoneyRow{"ManagerWithPricesPatchesThePaidAmount",
                 {},
                 false,
                 Who::Manager,
                 restPatch({{"amount_paid", 500}}),
                 204,
                 "",
                 {{"amount_paid", 500}}},
        // An invoiced order's payment state: its invoices settle it.
        MoneyRow{"OwnerPatchesAnInvoicedOrdersPayment",
                 {},
                 true,
                 Who::Owner,
                 restPatch({{"payment_status", "paid"}}),
                 403,
                 invoiceLocked,
                 {{"payment_status", "unpaid"}}},
        MoneyRow{"OwnerUpsertsAnInvoicedOrdersPaidAmount",
                 {},
                 true,
                 Who::Owner,
                 restUpsert({{"amount_paid", 100}}),
                 403,
                 invoiceLocked,
                 {{"amount_paid", 0}}},
        MoneyRow{"ManagerSavesAnInvoicedOrdersPayment",
                 {},
                 true,
                 Who::Manager,
                 saveOrderRecord({{"payment_status", "paid"}}),
                 403,
                 invoiceLocked,
                 {{"payment_status", "unpaid"}}},
        MoneyRow{"OwnerCostsOfAnInvoicedOrder",
                 {},
                 true,
                 Who::Owner,
                 restPatch({{"powder_cost", 40}}),
                 204,
                 "",
                 {{"powder_cost", 40}}},
        MoneyRow{"OwnersRestorePutsBackAnInvoicedOrdersPayment",
                 {},
                 true,
                 Who::Owner,
                 saveOrderRecord({{"amount_paid", 300}, {"payment_status", "paid"}}),
                 200,
                 "",
                 {{"amount_paid", 300}, {"payment_status", "paid"}}},
        // An internal order has no payment, whoever writes.
        MoneyRow{"InternalOrdersPaymentStaysNotApplicable",
                 {{"is_internal", true}},
                 false,
                 Who::Owner,
                 restPatch({{"payment_status", "paid"}}),
                 204,
                 "",
                 {{"payment_status", "not_applicable"}}}),
    [](const ::testing::TestParamInfo<MoneyRow>& info) { return std::string(info.param.name); });

// Has no expected status or stored columns, because the rows share one outcome: status 400 and a
// violated check. What differs is the constraint that must be named.
struct RangeRow {
    const char* name;
    Who who;
    Send send;
    // The check that refuses it.
    const char* constraint;
};
void PrintTo(const RangeRow& row, std::ostream* os) { *os << row.name; }

// A suite of its own, so ServerCompany's setup gives it a fresh company and members rather than
// those of the money rows.
class TestNumericRanges : public ServerCompany, public ::testing::WithParamInterface<RangeRow> {};

// A number is stored only when a double holds it: the devices read every row of these tables, and one value past
// that range would fail every member's full refresh. Texts are how JSON carries such numbers to a numeric column.
TEST_P(TestNumericRanges, ANumberTheDevicesCannotReadIsRefused)
{
    const RangeRow& row = GetParam();
    // Inserted for each row, though the customer and paint rows ignore it, so that one test body
    // can serve them all.
    const std::string order = s_company->insertOrder().toStdString();
    BlockingHttp http = as(row.who);
    const HttpResult answer = row.send(http, s_company->id().toStdString(), order);
    EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
    // 23514 is PostgreSQL's code for a violated check constraint. It shows that the value was
    // parsed and reached the table's check; text that is no number would be turned away earlier
    // with another code.
    EXPECT_EQ(answer.json().value("code", ""), "23514") << answer.body.toStdString();
    // Searched for within the message, as PostgreSQL puts the constraint's name into a longer
    // sentence. This ties the refusal to the intended column and not to some other check on the
    // table.
    EXPECT_NE(answer.json().value("message", "").find(row.constraint), std::string::npos) << answer.body.toStdString();
}

// The rate is a Json so that it can be sent as text. A double ends near 1.8e308, so 1e400 can't be
// written from one, and NaN and Infinity have no JSON number form.
Send saveCustomer(Json rate)
{
    // The id is made inside the callback, at the time of sending, so the customer is new with each
    // request and the check is met on an insert.
    return rpc("save_company_record", [rate](const std::string& company, const std::string&) {
        return Json{{"resource", "customers"},
                    {"record_data",
                     {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                      {"company_id", company},
                      {"name", "Stal-Pol"},
                      {"default_rate_m2", rate}}}};
    });
}

// The senders are picked so that their rights don't get in the way: a refusal for lack of
// permission would hide the range check. The rate rows cover both signs, NaN and Infinity, because
// a plain upper limit would let some of them through.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestNumericRanges,
    ::testing::Values(
        RangeRow{"WorkersCustomerRatePastADouble", Who::Worker, saveCustomer("1e400"),
                 "customers_default_rate_m2_range"},
        RangeRow{"WorkersCustomerRateNegativePastADouble", Who::Worker, saveCustomer("-1e400"),
                 "customers_default_rate_m2_range"},
        RangeRow{"CustomerRateNotANumber", Who::Worker, saveCustomer("NaN"), "customers_default_rate_m2_range"},
        RangeRow{"CustomerRateInfinite", Who::Worker, saveCustomer("Infinity"), "customers_default_rate_m2_range"},
        RangeRow{"CustomerRateByAPlainUpdate", Who::Worker,
                 [](BlockingHttp& http, const std::string& company, const std::string&) {
                     // The customer is put in beforehand over SQL without a rate, so this step
                     // can't trip the check itself. What follows is then a pure update, in
                     // contrast to saveCustomer's insert.
                     const Json customer = LocalBackend::instance().sql(
                         QStringLiteral("insert into public.customers (company_id, name) values ($1::uuid, "
                                        "'Kowalski') returning id"),
                         {company});
                     // The id comes from the "returning id" above. The rate is the one column
                     // changed, so it alone can cause the refusal.
                     return http.sendJson("PATCH",
                                          QStringLiteral("/rest/v1/customers?id=eq.")
                                              + QString::fromStdString(customer.at(0).at("id").get<std::string>()),
                                          {{"default_rate_m2", "1e400"}});
                 },
                 "customers_default_rate_m2_range"},
        RangeRow{"PaintStock", Who::Manager,
                 [](BlockingHttp& http, const std::string& company, const std::string&) {
                     // Sent by the manager, who was added with can_manage_inventory; the worker's
                     // rights cover orders and customers.
                     return http.sendJson("POST", QStringLiteral("/rest/v1/powders"),
                                          {{"company_id", company},
                                           {"product_name", "Czarny mat"},
                                           {"ral_color", "RAL 9005"},
                                           {"quantity_kg", "1e400"}});
                 },
                 "powders_quantity_kg_range"},
        RangeRow{"ItemArea", Who::Worker,
                 [](BlockingHttp& http, const std::string& company, const std::string& order) {
                     // The item belongs to the order the test has prepared. Its quantity is an
                     // ordinary 1, which leaves area_m2 as the value out of range.
                     return http.sendJson("POST", QStringLiteral("/rest/v1/order_items"),
                                          {{"company_id", company},
                                           {"order_id", order},
                                           {"name", "Brama"},
                                           {"quantity", 1},
                                           {"area_m2", "1e400"}});
                 },
                 "order_items_area_m2_range"},
        RangeRow{"OrderPriceThroughTheRpc", Who::Worker,
                 rpc("patch_order",
                     [](const std::string& company, const std::string& order) {
                         // A worker may send this although prices are hidden from them: the
                         // expected answer is the range check and not order_money_access_denied,
                         // so the price per square metre isn't among the guarded money columns.
                         return Json{{"target_company_id", company},
                                     {"target_order_id", order},
                                     {"changes", {{"painting_price_per_m2", "1e400"}}}};
                     }),
                 "orders_painting_price_per_m2_range"},
        RangeRow{"OrderWeight", Who::Owner, restPatch({{"weight_kg", "NaN"}}), "orders_weight_kg_range"}),
    [](const ::testing::TestParamInfo<RangeRow>& info) { return std::string(info.param.name); });

} // namespace
