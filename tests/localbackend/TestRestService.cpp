/*
 * Sends HTTP requests to the local backend and checks the status, the error code and in places the
 * exact body bytes of its REST answers. The suite set-up creates scratch tables and functions
 * directly in the database; each test then signs in a fresh user, writes rows through the API and
 * reads them back. Row-level security keeps one user's rows out of another's answers, but ids are
 * unique over the whole table, so the tests use separate id ranges. Direct SQL through
 * LocalBackend serves for set-up and for checks that must not depend on the API.
 */
#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QUrl>

using tinctoria::test::BlockingHttp;
using tinctoria::test::LocalBackend;
using tinctoria::test::passwordSignIn;
using tinctoria::test::uniqueEmail;
using Json = nlohmann::ordered_json;

namespace {

// Throws if the value is not a JSON string, null included, so a sign-in answer without a token
// stops the test here instead of passing an empty bearer on.
QString restText(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// Escapes everything but letters, digits and - . _ ~, so "a'b" becomes a%27b and the result is
// plain ASCII. Callers encode just the part under test and leave the separators = and & outside
// it.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Scratch tables owned by the test: rows belong to the user who wrote them (row-level security), plus an RPC that
// raises, one that answers a JSON object and one that returns a set.
class TestRestService : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The statements can be repeated on a database that
    // already holds these objects, but existing rows are kept, so a fixed id inserted twice would
    // violate the primary key even if its owner is another user.
    static void SetUpTestSuite()
    {
        auto& backend = LocalBackend::instance();
        // The owner column defaults to the calling user, which is why the tests can insert rows
        // without naming an owner and still pass the policy's check. The notes table grants select
        // alone, so its rows have to be inserted with direct SQL.
        backend.sql(QStringLiteral(R"SQL(
create table if not exists public.lb_items (
    id int primary key,
    owner uuid not null default auth.uid(),
    name text,
    rank int,
    data json
);
alter table public.lb_items enable row level security;
drop policy if exists lb_items_own on public.lb_items;
create policy lb_items_own on public.lb_items for all to authenticated
    using (owner = auth.uid()) with check (owner = auth.uid());
grant select, insert, update, delete on public.lb_items to authenticated;
create table if not exists public.lb_notes (
    id serial primary key,
    item_id int not null references public.lb_items (id),
    body text
);
grant select on public.lb_notes to authenticated;
create or replace function public.lb_refuse(reason text) returns void language plpgsql as $$
begin
    raise exception '%', reason;
end $$;
create or replace function public.lb_noop(x int) returns void language plpgsql as $$
begin
end $$;
create or replace function public.lb_describe(first_id int, label text default 'x') returns json language sql as $$
    select json_build_object('id', first_id, 'label', label, 'who', auth.uid())
$$;
create or replace function public.lb_names() returns setof text language sql stable as $$
    select name from public.lb_items order by id
$$;
)SQL"));
    }

    // Gives the client a brand new user and sets that user's token on it, so later requests of the
    // same client run as that user. A new user owns no rows, so the table looks empty to the test.
    static QString signedInUser(BlockingHttp& http)
    {
        auto& backend = LocalBackend::instance();
        const QString email = uniqueEmail(QStringLiteral("rest"));
        const QString id = backend.createUser(email, QStringLiteral("password-1"));
        const auto session = passwordSignIn(http, email, QStringLiteral("password-1"));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns a string.
        EXPECT_EQ(session.status, 200);
        http.setBearer(restText(session.json()["access_token"]));
        return id;
    }

    // Asks a write to answer with the rows it touched. Without this header the tests look at the
    // status of a successful write and not at its body.
    static BlockingHttp::Headers representation() { return {{"Prefer", "return=representation"}}; }

    // GoogleTest builds a new fixture object for each test, so a bearer token set in one test does
    // not reach the next.
    BlockingHttp m_http{LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey()};
};

TEST_F(TestRestService, RequestTextNeverBecomesSql)
{
    signedInUser(m_http);
    // The inner braces become JSON objects because each of their elements is a pair that starts
    // with a string. Both rows must exist before the cases run, as the expected row counts refer
    // to them.
    ASSERT_EQ(m_http
                  .sendJson("POST", QStringLiteral("/rest/v1/lb_items"),
                            Json::array({{{"id", 1}, {"name", "a'b"}}, {{"id", 2}, {"name", "plain"}}}))
                  .status,
              201);
    struct Case {
        const char* name;
        QString query;
        int status;
        const char* code; // expected error code, or "" for rows
        int rows;
    };
    // Separators inside a value arrive percent-encoded and must be compared as text: the first
    // case looks for a name equal to the whole string and finds no row, while a'b finds row 1. "1
    // or 1=1" is refused as a bad integer (22P02). Malformed names or operators give PGRST100, and
    // well-formed but unknown columns give PostgreSQL's own 42703.
    const Case cases[] = {
        {"value with a statement", QStringLiteral("name=eq.") + encoded(QStringLiteral("1;drop table lb_items")), 200,
         "", 0},
        {"value with a quote", QStringLiteral("name=eq.") + encoded(QStringLiteral("a'b")), 200, "", 1},
        {"list with a quote", QStringLiteral("name=in.") + encoded(QStringLiteral("(\"a'b\",x)")), 200, "", 1},
        {"value not of the column type", QStringLiteral("id=eq.") + encoded(QStringLiteral("1 or 1=1")), 400, "22P02",
         0},
        {"column with a statement", encoded(QStringLiteral("name;drop table lb_items")) + QStringLiteral("=eq.1"), 400,
         "PGRST100", 0},
        {"unknown filter column", QStringLiteral("nope=eq.1"), 400, "42703", 0},
        {"unknown selected column", QStringLiteral("select=id,") + encoded(QStringLiteral("name\"")), 400, "PGRST100",
         0},
        {"unknown order column", QStringLiteral("order=") + encoded(QStringLiteral("id;delete")), 400, "42703", 0},
        {"unknown operator", QStringLiteral("id=") + encoded(QStringLiteral("eq;.1")), 400, "PGRST100", 0},
    };
    for (const Case& entry : cases) {
        const auto answer = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?") + entry.query);
        EXPECT_EQ(answer.status, entry.status) << entry.name << ": " << answer.body.toStdString();
        const Json body = answer.json();
        if (std::string(entry.code).empty()) {
            // The size check below has a meaning for an array alone; an error object would have a
            // size too, so the test stops here.
            ASSERT_TRUE(body.is_array()) << entry.name;
            EXPECT_EQ(body.size(), static_cast<size_t>(entry.rows)) << entry.name;
        } else {
            // Comparing a JSON value with a char pointer compares the text, since the pointer is
            // first turned into a JSON string.
            EXPECT_EQ(body["code"], entry.code) << entry.name << ": " << answer.body.toStdString();
            EXPECT_TRUE(body.contains("message") && body.contains("details") && body.contains("hint")) << entry.name;
        }
    }
    const auto unknownTable = m_http.send("GET", QStringLiteral("/rest/v1/") + encoded(QStringLiteral("lb_items;x")));
    EXPECT_EQ(unknownTable.status, 404);
    EXPECT_EQ(unknownTable.json()["code"], "PGRST205");
    // Counting with direct SQL bypasses the API under test: it proves that the table still exists
    // and that both rows survived the requests above.
    EXPECT_EQ(LocalBackend::instance()
                  .sql(QStringLiteral("select count(*) as n from public.lb_items where id in (1, 2)"))
                  .at(0)["n"],
              2);
}

TEST_F(TestRestService, FiltersOrderAndSingleRowReads)
{
    signedInUser(m_http);
    // The ranks are 3, null, 7 and 3, so ordering has both a tie and a null to settle.
    // ordered_json sends z before a and writes 2.0 with its fraction, which the byte comparison
    // further down relies on.
    const Json rows = Json::array({{{"id", 11}, {"name", "ZL/2026/1"}, {"rank", 3}, {"data", nullptr}},
                                   {{"id", 12}, {"name", "ZL/2025/9"}, {"rank", nullptr}, {"data", nullptr}},
                                   {{"id", 13}, {"name", nullptr}, {"rank", 7}, {"data", {{"z", 1}, {"a", 2.0}}}},
                                   {{"id", 14}, {"name", "ZL/2026/2"}, {"rank", 3}, {"data", nullptr}}});
    ASSERT_EQ(m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items"), rows).status, 201);

    // Returns the ids in the order the server sent them, so comparing vectors checks the sorting
    // as well as the selection. A query that can match several rows therefore needs its own order
    // parameter.
    const auto ids = [&](const QString& query) {
        const auto answer = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?select=id&") + query);
        EXPECT_EQ(answer.status, 200) << query.toStdString() << ": " << answer.body.toStdString();
        std::vector<int> result;
        for (const auto& row : answer.json())
            result.push_back(row["id"].get<int>());
        return result;
    };
    // Rank 7 comes first (13), the tie at rank 3 falls to the higher id (14 before 11), and the
    // null rank (12) goes last.
    EXPECT_EQ(ids(QStringLiteral("order=rank.desc.nullslast,id.desc")), (std::vector<int>{13, 14, 11, 12}));
    EXPECT_EQ(ids(QStringLiteral("order=rank.asc.nullsfirst,id.asc")), (std::vector<int>{12, 11, 14, 13}));
    // The percent sign of the pattern travels as %25. Row 13 has a null name, which LIKE does not
    // match.
    EXPECT_EQ(ids(QStringLiteral("name=like.") + encoded(QStringLiteral("ZL/2026/%")) + QStringLiteral("&order=id")),
              (std::vector<int>{11, 14}));
    // Row 13 matches by its null name and by rank 7, row 12 by its name; the quotes keep the value
    // in one piece within the list.
    EXPECT_EQ(ids(QStringLiteral("or=") + encoded(QStringLiteral("(name.is.null,rank.gte.4,name.eq.\"ZL/2025/9\")"))
                  + QStringLiteral("&order=id")),
              (std::vector<int>{12, 13}));
    // Two conditions on the same column are combined with AND: ids 12 and 13 remain, and 12 drops
    // out for its null rank.
    EXPECT_EQ(ids(QStringLiteral("id=gt.11&id=lt.14&rank=not.is.null&order=id")), (std::vector<int>{13}));
    EXPECT_EQ(ids(QStringLiteral("id=in.(11,12,13,14)&order=id&limit=2&offset=1")), (std::vector<int>{12, 13}));

    // This media type asks for one bare object instead of an array, so any row count other than
    // one has to be an error: id 99 matches none, rank 3 matches both 11 and 14.
    const BlockingHttp::Headers single = {{"Accept", "application/vnd.pgrst.object+json"}};
    const auto one = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?select=id,data&id=eq.13"), {}, single);
    ASSERT_EQ(one.status, 200);
    // JSON columns come back as written: key order and number form intact.
    EXPECT_EQ(one.body.toStdString(), R"({"id":13,"data":{"z":1,"a":2.0}})");
    const auto none = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?id=eq.99"), {}, single);
    EXPECT_EQ(none.status, 406);
    EXPECT_EQ(none.json()["code"], "PGRST116");
    const auto many = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?rank=eq.3"), {}, single);
    EXPECT_EQ(many.status, 406);
}

TEST_F(TestRestService, AnswersCarryTheStoredTextByteForByte)
{
    signedInUser(m_http);
    // Letters beyond ASCII of every length in UTF-8, and a body of megabytes (the size of a large workshop's read),
    // handed on as the bytes PostgreSQL sent.
    const std::string polish = "Zażółć gęślą jaźń – 20 m² • RAL 7016 🎨";
    const std::string longText(3'000'000, 'x');
    const Json rows = Json::array({{{"id", 41}, {"name", polish}, {"rank", 1}, {"data", {{"ąę", "€"}}}},
                                   {{"id", 42}, {"name", longText}, {"rank", 2}, {"data", nullptr}}});
    ASSERT_EQ(m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items"), rows).status, 201);

    const auto answer =
        m_http.send("GET", QStringLiteral("/rest/v1/lb_items?select=id,name,data&id=in.(41,42)&order=id"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.contains(QByteArray::fromStdString("\"" + polish + "\"")));
    EXPECT_TRUE(answer.body.contains(QByteArray::fromStdString(R"({"ąę":"€"})")));
    const Json read = answer.json();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]["name"], polish);
    EXPECT_EQ(read[1]["name"].get<std::string>().size(), longText.size());
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two strings of three
    // million characters, as EXPECT_EQ would.
    EXPECT_TRUE(read[1]["name"] == longText);
}

TEST_F(TestRestService, RowLevelSecuritySeparatesUsers)
{
    BlockingHttp other(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    signedInUser(m_http);
    signedInUser(other);
    ASSERT_EQ(m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items"), {{"id", 21}, {"name", "mine"}}).status, 201);

    // The policy hides foreign rows instead of raising an error, so the answer is an ordinary
    // empty array.
    EXPECT_EQ(other.send("GET", QStringLiteral("/rest/v1/lb_items?id=eq.21")).json(), Json::array());
    const auto update = other.sendJson("PATCH", QStringLiteral("/rest/v1/lb_items?id=eq.21&select=id"),
                                       {{"name", "stolen"}}, representation());
    EXPECT_EQ(update.status, 200);
    EXPECT_EQ(update.json(), Json::array());
    // Deleting no row still answers 204, so this status does not show that the row survived; the
    // read by its owner below does.
    EXPECT_EQ(other.send("DELETE", QStringLiteral("/rest/v1/lb_items?id=eq.21")).status, 204);
    const auto foreign = other.sendJson(
        "POST", QStringLiteral("/rest/v1/lb_items"),
        {{"id", 22}, {"owner", m_http.send("GET", "/rest/v1/lb_items?id=eq.21&select=owner").json()[0]["owner"]}});
    // Here the new row itself breaks the policy's check, because it names the first user as owner,
    // and PostgreSQL raises 42501 instead of filtering.
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(foreign.json()["code"], "42501");
    const auto row = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?id=eq.21&select=name"));
    EXPECT_EQ(row.json(), Json::array({{{"name", "mine"}}}));

    // This client never signs in. The database error is the same 42501 as above, but the status is
    // 401 for a caller without a user and 403 for a signed-in one.
    BlockingHttp anonymous(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    const auto refused = anonymous.send("GET", QStringLiteral("/rest/v1/lb_items"));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json()["code"], "42501");
}

TEST_F(TestRestService, WritesEmbedsAndRpcAnswerInTheRestForm)
{
    signedInUser(m_http);
    // The steps of this test build on each other: row 31 is inserted, renamed by the upsert, given
    // notes, and finally listed by lb_names. The select parameter limits the returned row to the
    // two named columns.
    const auto inserted = m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items?select=id,name"),
                                          {{"id", 31}, {"name", "first"}}, representation());
    ASSERT_EQ(inserted.status, 201);
    EXPECT_EQ(inserted.json(), Json::array({{{"id", 31}, {"name", "first"}}}));

    const auto duplicate = m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items"), {{"id", 31}});
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.json()["code"], "23505");
    // PostgreSQL names an unnamed primary key after its table, hence lb_items_pkey.
    EXPECT_TRUE(restText(duplicate.json()["message"]).contains(QStringLiteral("lb_items_pkey")));

    // Id 31 exists and is updated while id 32 is inserted, and both come back in one answer with
    // status 201.
    const auto upserted =
        m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_items?on_conflict=id&select=id,name"),
                        Json::array({{{"id", 31}, {"name", "renamed"}}, {{"id", 32}, {"name", "new"}}}),
                        {{"Prefer", "return=representation,resolution=merge-duplicates"}});
    ASSERT_EQ(upserted.status, 201) << upserted.body.toStdString();
    EXPECT_EQ(upserted.json().size(), 2u);
    EXPECT_EQ(m_http.send("GET", QStringLiteral("/rest/v1/lb_items?id=eq.31&select=name")).json()[0]["name"],
              "renamed");

    LocalBackend::instance().sql(
        QStringLiteral("insert into public.lb_notes (item_id, body) values (31, 'n1'), (31, 'n2')"));
    const auto embedded = m_http.send("GET", QStringLiteral("/rest/v1/lb_items?select=id,lb_notes(body)&id=eq.31"));
    ASSERT_EQ(embedded.status, 200) << embedded.body.toStdString();
    EXPECT_EQ(embedded.json()[0]["lb_notes"].size(), 2u);
    // From the note's side the foreign key leads to one parent, so lb_items is an object here,
    // while lb_notes above is an array. Both notes belong to item 31, so limit=1 needs no order.
    const auto parent = m_http.send("GET", QStringLiteral("/rest/v1/lb_notes?select=body,lb_items(*)&limit=1"));
    ASSERT_EQ(parent.status, 200) << parent.body.toStdString();
    EXPECT_EQ(parent.json()[0]["lb_items"]["id"], 31);

    const auto refused =
        m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_refuse"), {{"reason", "not_enough_powder"}});
    // A plain RAISE EXCEPTION carries SQLSTATE P0001, and the function passes its argument on as
    // the message.
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json()["code"], "P0001");
    EXPECT_EQ(refused.json()["message"], "not_enough_powder");

    const auto nothing = m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_noop"), {{"x", 1}});
    EXPECT_EQ(nothing.status, 200);
    // A function returning void still answers 200, with the JSON text null as its body.
    EXPECT_EQ(nothing.body, QByteArray("null"));
    // The function would raise if it ran; without its required argument no function matches the
    // call, so the answer is 404 and not 400.
    const auto quiet = m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_refuse"), Json::object());
    EXPECT_EQ(quiet.status, 404) << "a required argument is missing";
    // Leaving out label makes the SQL default 'x' apply, and a non-null who shows that the user's
    // claims reach the function.
    const auto described = m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_describe"), {{"first_id", 5}});
    ASSERT_EQ(described.status, 200) << described.body.toStdString();
    EXPECT_EQ(described.json()["label"], "x");
    EXPECT_FALSE(described.json()["who"].is_null());
    // The function runs with the caller's rights, so row-level security limits it to this user's
    // items 31 and 32, in id order. A set of text comes back as a plain array of strings.
    const auto names = m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_names"), Json::object());
    ASSERT_EQ(names.status, 200);
    EXPECT_EQ(names.json(), Json::array({"renamed", "new"}));

    const auto missing = m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_describe"), {{"unknown", 1}});
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["code"], "PGRST202");
}

} // namespace
