#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"

#include <QUrlQuery>

#include <functional>

using namespace tinctoria;
using Json = nlohmann::ordered_json;

namespace {

struct QueryCase {
    const char* name;
    std::function<void(RestQuery&)> build;
    QByteArray method;
    // The query exactly as it goes on the wire.
    QString encodedQuery;
    QByteArray prefer;
};

class TestRestQuery : public ::testing::TestWithParam<QueryCase> {
protected:
    BackendClient client{BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("test-key-0123")}};
};

TEST_P(TestRestQuery, BuildsRequest)
{
    const QueryCase& c = GetParam();
    RestQuery query = client.from(QStringLiteral("orders"));
    c.build(query);
    const BackendRequest request = query.request();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, QStringLiteral("/rest/v1/orders"));
    const QUrl url = client.urlFor(request);
    EXPECT_EQ(url.path(), QStringLiteral("/rest/v1/orders"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded), c.encodedQuery);
    EXPECT_EQ(request.header("Prefer"), c.prefer);
}

const QueryCase queryCases[] = {
    {"SelectAllByDefault", [](RestQuery& q) { q.select(); }, "GET", "select=%2A", ""},
    {"SelectWithEmbed",
     [](RestQuery& q) {
         q.select(QStringLiteral("*,companies(*)")).eq(QStringLiteral("user_id"), QStringLiteral("u1"));
     },
     "GET", "select=%2A%2Ccompanies%28%2A%29&user_id=eq.u1", ""},
    {"ValueIsPercentEncodedNeverSpliced",
     [](RestQuery& q) { q.select().eq(QStringLiteral("name"), QStringLiteral("a&b=c+d %#ł")); }, "GET",
     "select=%2A&name=eq.a%26b%3Dc%2Bd%20%25%23%C5%82", ""},
    {"OrderDescendingUnlessAskedNullsLast",
     [](RestQuery& q) { q.select().order(QStringLiteral("name")).order(QStringLiteral("created_at"), true); }, "GET",
     "select=%2A&order=name.desc.nullslast%2Ccreated_at.asc.nullslast", ""},
    {"ComparisonFiltersLimitOffset",
     [](RestQuery& q) {
         q.select(QStringLiteral("id"))
             .neq(QStringLiteral("a"), QStringLiteral("1"))
             .gt(QStringLiteral("b"), QStringLiteral("2"))
             .gte(QStringLiteral("c"), QStringLiteral("2024-01-01T00:00:00.000Z"))
             .lt(QStringLiteral("d"), QStringLiteral("4"))
             .lte(QStringLiteral("e"), QStringLiteral("5"))
             .limit(10)
             .offset(20);
     },
     "GET", "select=id&a=neq.1&b=gt.2&c=gte.2024-01-01T00%3A00%3A00.000Z&d=lt.4&e=lte.5&limit=10&offset=20", ""},
    {"LikePatternKeepsItsPercent",
     [](RestQuery& q) { q.select().like(QStringLiteral("order_number"), QStringLiteral("ZL/2024/%")); }, "GET",
     "select=%2A&order_number=like.ZL%2F2024%2F%25", ""},
    {"InListQuotesReservedCharacters",
     [](RestQuery& q) {
         q.select().in(QStringLiteral("status"),
                       {QStringLiteral("new"), QStringLiteral("a,b"), QStringLiteral("say \"x\"")});
     },
     "GET", "select=%2A&status=in.%28new%2C%22a%2Cb%22%2C%22say%20%5C%22x%5C%22%22%29", ""},
    {"IsNullAndOrGroup",
     [](RestQuery& q) {
         q.select()
             .is(QStringLiteral("deleted_at"), RestQuery::IsValue::Null)
             .orFilter({RestCondition::isNull(QStringLiteral("target_company_id")),
                        RestCondition::eq(QStringLiteral("target_company_id"), QStringLiteral("c(1)"))});
     },
     "GET", "select=%2A&deleted_at=is.null&or=%28target_company_id.is.null%2Ctarget_company_id.eq.%22c%281%29%22%29",
     ""},
    {"InsertReturnsNothingUnlessAsked",
     [](RestQuery& q) {
         q.insert(Json{{"id", "1"}});
     },
     "POST", "", "return=minimal"},
    {"InsertReturningRow",
     [](RestQuery& q) {
         q.insert(Json{{"id", "1"}}).select();
     },
     "POST", "select=%2A", "return=representation"},
    {"UpsertOnPrimaryKey",
     [](RestQuery& q) {
         q.upsert(Json{{"id", "1"}});
     },
     "POST", "", "resolution=merge-duplicates,return=minimal"},
    {"UpsertOnNamedConflictTarget",
     [](RestQuery& q) {
         q.upsert(Json{{"company_id", "c"}, {"kind", "k"}}, QStringLiteral("company_id,kind"));
     },
     "POST", "on_conflict=company_id%2Ckind", "resolution=merge-duplicates,return=minimal"},
    {"BulkUpsertWithDifferentKeysNamesColumns",
     [](RestQuery& q) {
         q.upsert(Json::array({Json{{"id", "1"}, {"a", 1}}, Json{{"id", "2"}, {"b", 2}}}));
     },
     "POST", "columns=id%2Ca%2Cb", "resolution=merge-duplicates,return=minimal"},
    {"UpdateReturningId",
     [](RestQuery& q) {
         q.update(Json{{"status", "done"}}).eq(QStringLiteral("id"), QStringLiteral("7")).select(QStringLiteral("id"));
     },
     "PATCH", "select=id&id=eq.7", "return=representation"},
    {"DeleteNarrowedByEq", [](RestQuery& q) { q.remove().eq(QStringLiteral("id"), QStringLiteral("7")); }, "DELETE",
     "id=eq.7", "return=minimal"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TestRestQuery, ::testing::ValuesIn(queryCases),
                         [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST(TestRestQueryParts, DecodedFiltersReadBackAsWritten)
{
    BackendClient client{BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("k")}};
    const QString tricky = QStringLiteral("50% off, (really) & more+");
    const QUrl url =
        client.urlFor(client.from(QStringLiteral("t")).select().eq(QStringLiteral("note"), tricky).request());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("note"), QUrl::FullyDecoded), QStringLiteral("eq.") + tricky);
}

TEST(TestRestQueryParts, WriteBodyKeepsColumnOrder)
{
    BackendClient client{BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("k")}};
    Json row = Json::object();
    row["zeta"] = 1;
    row["alpha"] = 12.0;
    const BackendRequest request = client.from(QStringLiteral("t")).insert(row).request();
    EXPECT_EQ(request.body, QByteArray(R"({"zeta":1,"alpha":12.0})"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
}

struct QuoteCase {
    const char* value;
    const char* quoted;
};

TEST(TestRestQueryParts, QuotesValuesPostgrestWouldMisread)
{
    const QuoteCase cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"(x)", "\"(x)\""},
        {"1.5", "\"1.5\""},
        {"12:30", "\"12:30\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"", "\"\""},
        {" padded", "\" padded\""},
        {"zażółć", "zażółć"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestQuery::quoteValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.quoted)) << c.value;
}

} // namespace
