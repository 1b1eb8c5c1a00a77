// Functions without a result, called through REST: each one that refuses bad input refuses it through the API too.
// (A STABLE one used to be left out of the statement altogether and answered 200 whatever it was given.)

#include "BlockingHttp.h"
#include "TestCompany.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::SignedInMember;
using tinctoria::test::TestCompany;
using Json = nlohmann::ordered_json;

namespace {

// A fresh random id on each call; the rows use it both for new records and operations and for
// powders, users and lines that match nothing stored.
std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// Who calls: the company's owner, an account of no company, or nobody signed in.
enum class Caller { Owner, Stranger, Anonymous };

// One refused call. The arguments are a function because the table is built during static
// initialisation, while the company and order ids exist only once SetUpTestSuite has run.
struct VoidRpcRow {
    const char* function;
    Caller caller;
    // The arguments, given the company and an order of it (no photo, no measurement, no quality checks).
    std::function<Json(const std::string& company, const std::string& order)> arguments;
    int status;
    // A text the refusal's message holds.
    const char* refusal;
};
// GoogleTest finds this by argument-dependent lookup and names the function in its output;
// otherwise it would print the struct's raw bytes.
void PrintTo(const VoidRpcRow& row, std::ostream* os) { *os << row.function; }

// One company, one order and one stranger serve all rows. The rows therefore count on every call
// being refused: a call that succeeded could change the order for the rows after it.
class TestVoidRpcs : public ::testing::TestWithParam<VoidRpcRow> {
protected:
    static void SetUpTestSuite()
    {
        s_company = std::make_unique<TestCompany>(QStringLiteral("Bezwynikowe"));
        s_order = s_company->insertOrder().toStdString();
        // Every release rule on, none met by the order.
        LocalBackend::instance().sql(
            QStringLiteral("insert into public.order_release_settings (company_id, require_quality, require_photo, "
                           "require_measurement) values ($1::uuid, true, true, true)"),
            {s_company->id().toStdString()});
        // The second company is a temporary that ends with this statement. Only the SignedInMember
        // built from its owner is kept, which gives an account that is signed in but belongs to
        // another company than s_company.
        s_stranger = std::make_unique<SignedInMember>(TestCompany(QStringLiteral("Obca")).owner());
    }
    // Released here so that both objects go while the test program is still running, not during
    // static destruction.
    static void TearDownTestSuite()
    {
        s_company.reset();
        s_stranger.reset();
    }

    // Owner and stranger both go through s_company and differ only in the member they call as. The
    // anonymous caller leaves the switch and gets a client with the API key alone, with no member
    // behind it.
    static BlockingHttp client(Caller caller)
    {
        switch (caller) {
        case Caller::Owner:
            return s_company->as(s_company->owner());
        case Caller::Stranger:
            return s_company->as(*s_stranger);
        case Caller::Anonymous:
            break;
        }
        auto& backend = LocalBackend::instance();
        return BlockingHttp(backend.baseUrl(), backend.apiKey());
    }

    static std::unique_ptr<TestCompany> s_company;
    static std::string s_order;
    static std::unique_ptr<SignedInMember> s_stranger;
};
std::unique_ptr<TestCompany> TestVoidRpcs::s_company;
std::string TestVoidRpcs::s_order;
std::unique_ptr<SignedInMember> TestVoidRpcs::s_stranger;

TEST_P(TestVoidRpcs, BadInputIsRefusedThroughRest)
{
    const VoidRpcRow& row = GetParam();
    BlockingHttp http = client(row.caller);
    const HttpResult answer = http.sendJson("POST", QStringLiteral("/rest/v1/rpc/") + QLatin1String(row.function),
                                            row.arguments(s_company->id().toStdString(), s_order));
    // The status alone would not tell the intended refusal from some other 400, so the message is
    // checked as well. An answer without a "message" key reads as an empty string, in which the
    // refusal text is not found, and the row fails.
    EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
    EXPECT_NE(answer.json().value("message", "").find(row.refusal), std::string::npos) << answer.body.toStdString();
}

// Sends an empty JSON object; a default-built Json would be null.
const auto noArguments = [](const std::string&, const std::string&) { return Json::object(); };

// Owner rows own the company, so what is refused is the input itself, with 400. Stranger rows
// expect 403, or 400 where the refusal says that the line or order was not found. Anonymous rows
// expect 401. Most rows keep the other arguments plausible so that the expected text points at one
// cause.
const std::vector<VoidRpcRow> voidRpcRows = {
    VoidRpcRow{"check_order_release", Caller::Owner,
               [](const std::string& company, const std::string& order) {
                   // The expected text speaks of colour, completeness and packing, so with all
                   // three release rules unmet it is the quality rule that must be reported.
                   return Json{{"target_company_id", company}, {"target_order_id", order}};
               },
               400, "Zatwierdź kolor, kompletność i pakowanie przed wydaniem."},
    VoidRpcRow{"patch_order", Caller::Stranger,
               [](const std::string& company, const std::string& order) {
                   return Json{{"target_company_id", company},
                               {"target_order_id", order},
                               {"changes", {{"internal_notes", "cudze"}}}};
               },
               403, "company_access_denied"},
    VoidRpcRow{"save_company_record", Caller::Owner,
               [](const std::string& company, const std::string&) {
                   // The caller owns the company named in the record, which leaves the resource
                   // name as the thing to refuse.
                   return Json{{"resource", "invoices"}, {"record_data", {{"id", newId()}, {"company_id", company}}}};
               },
               400, "unknown_resource"},
    VoidRpcRow{"delete_order", Caller::Stranger,
               [](const std::string& company, const std::string& order) {
                   return Json{{"target_company_id", company}, {"target_order_id", order}};
               },
               403, "company_access_denied"},
    VoidRpcRow{"set_order_powder_reservation", Caller::Owner,
               [](const std::string& company, const std::string& order) {
                   // The powder is null and the weight is -1: a missing powder must not let a
                   // negative weight through unchecked.
                   return Json{{"target_company_id", company},
                               {"target_order_id", order},
                               {"target_powder_id", nullptr},
                               {"target_reserved_kg", -1}};
               },
               400, "invalid_reserved_kg"},
    VoidRpcRow{"set_order_primer_powder_reservation", Caller::Owner,
               [](const std::string& company, const std::string& order) {
                   // Here the weight of 1 kg is acceptable and the powder id matches nothing, the
                   // reverse of the row above.
                   return Json{{"target_company_id", company},
                               {"target_order_id", order},
                               {"target_powder_id", newId()},
                               {"target_reserved_kg", 1}};
               },
               400, "invalid_primer_powder"},
    VoidRpcRow{
        "append_order_coating_measurement", Caller::Owner,
        [](const std::string& company, const std::string& order) {
            // The measurement is passed but empty, so the call still matches the function's
            // arguments and the refusal comes from the content.
            return Json{{"target_company_id", company}, {"target_order_id", order}, {"measurement", Json::object()}};
        },
        400, "invalid_coating_measurement"},
    VoidRpcRow{"adjust_powder_stock_once", Caller::Owner,
               [](const std::string& company, const std::string&) {
                   // A movement of 0 kg changes no stock. The powder is unknown too, yet the
                   // refusal expected is the one about the movement.
                   return Json{{"operation_id", newId()}, {"target_company_id", company}, {"target_powder_id", newId()},
                               {"delta_kg", 0},           {"movement_kind", "loss"},      {"movement_note", ""}};
               },
               400, "invalid_stock_movement"},
    VoidRpcRow{"record_powder_purchase", Caller::Owner,
               [](const std::string& company, const std::string&) {
                   // The delivered quantity of -5 is the bad value; the unit cost of 10 is
                   // ordinary.
                   return Json{{"operation_id", newId()},     {"target_company_id", company},
                               {"target_powder_id", newId()}, {"delivered_quantity_kg", -5},
                               {"purchase_unit_cost", 10},    {"supplier_name", ""},
                               {"invoice_number", ""},        {"source_filename", ""}};
               },
               400, "invalid_powder_purchase"},
    VoidRpcRow{"complete_order_painting", Caller::Owner,
               [](const std::string& company, const std::string& order) {
                   // Company and order are real; only the operation id is null.
                   return Json{{"operation_id", nullptr}, {"target_company_id", company}, {"target_order_id", order}};
               },
               400, "invalid_operation_id"},
    VoidRpcRow{"set_business_production_access", Caller::Stranger,
               [](const std::string& company, const std::string&) {
                   return Json{{"target_company", company},
                               {"target_user", newId()},
                               {"allow_read", true},
                               {"allow_edit", true}};
               },
               403, "production_access_denied"},
    VoidRpcRow{"import_business_line_event", Caller::Stranger,
               [](const std::string&, const std::string&) {
                   // The event is well formed, but its line id is random, so the line lookup has
                   // to fail.
                   return Json{{"target_line", newId()},
                               {"event_id", "e-1"},
                               {"observed_at", "2026-05-04T10:00:00Z"},
                               {"status", "running"},
                               {"readings", Json::object()}};
               },
               400, "production_line_not_found"},
    VoidRpcRow{"revoke_business_order_shares", Caller::Stranger,
               [](const std::string&, const std::string& order) {
                   // The order exists, but in a company the stranger is not part of; to this
                   // caller it is reported as not found instead of forbidden.
                   return Json{{"target_order", order}};
               },
               400, "order_not_found"},
    VoidRpcRow{"request_account_deletion", Caller::Anonymous, noArguments, 401, "permission denied"},
    VoidRpcRow{"record_coating_run_reconciled", Caller::Anonymous,
               [](const std::string&, const std::string&) {
                   // The refusal expected is about the right to execute, so what the body holds is
                   // not what decides this row.
                   return Json::object({{"anything", 1}});
               },
               401, "permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Rows, TestVoidRpcs, ::testing::ValuesIn(voidRpcRows),
                         [](const ::testing::TestParamInfo<VoidRpcRow>& info) {
                             // The function name becomes the test's suffix, as in
                             // ".../delete_order". GoogleTest requires these suffixes to be unique
                             // and made of letters, digits and underscores, so a function can have
                             // one row only.
                             return std::string(info.param.function);
                         });

// The table above covers every function without a result that a signed-in caller may call: a new one needs its row.
// (Functions named "lb_…" are other tests' scratch functions in the same database.)
TEST(TestVoidRpcsCatalogue, EveryCallableVoidFunctionHasARow)
{
    // Lists what the "authenticated" role may execute, so rows called anonymously must name such
    // functions too. The backslash in the pattern makes the underscore literal; a bare one would
    // match any character and also drop names such as "lbx…".
    const Json rows = LocalBackend::instance().sql(
        QStringLiteral("select p.proname as name from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                       "where n.nspname = 'public' and p.prorettype = 'void'::regtype and p.proname not like 'lb\\_%' "
                       "and has_function_privilege('authenticated', p.oid, 'execute') order by 1"));
    // Overloads share a name in pg_proc and fold into one entry here, so one row covers them all.
    QSet<QString> callable;
    for (const Json& row : rows)
        callable.insert(QString::fromStdString(row.at("name").get<std::string>()));
    QSet<QString> covered;
    for (const VoidRpcRow& row : voidRpcRows)
        covered.insert(QString::fromLatin1(row.function));
    // QSet has no fixed order; sorting keeps the names in a failure message steady between runs.
    const auto sorted = [](const QSet<QString>& names) {
        QStringList list = names.values();
        list.sort();
        return list;
    };
    // Compared both ways: a new void function without a row shows up here, and a row whose
    // function was dropped, changed its result type or lost its grant shows up in the next check.
    EXPECT_EQ(sorted(callable - covered), QStringList()) << "void functions without a row of bad input";
    EXPECT_EQ(sorted(covered - callable), QStringList()) << "rows of functions no longer callable";
}

} // namespace
