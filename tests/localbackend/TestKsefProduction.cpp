// "ksef-production": reached with a bearer and no API key, only by the owner of the company in its path, every
// JSON answer of the production environment; its received-invoice store reachable by no request role.

#include "BlockingHttp.h"
#include "TestCompany.h"
#include "support/FaXmlFixture.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::TestCompany;
using Json = nlohmann::ordered_json;

namespace test_ksef_production {

// Tax number given to the test's company in SetUp, so that the company in the path is the one
// whose received invoices are asked for.
const QString buyerNip = QStringLiteral("7792389217");

// GoogleTest builds a new fixture object per test, so m_company is constructed anew before SetUp
// runs and its id is ready for the update there.
class TestKsefProduction : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parameters are bound by position: the id comes first in the list and is $1, the tax
        // number is $2, although the statement mentions $2 first.
        LocalBackend::instance().sql(QStringLiteral("update public.companies set tax_id = $2 where id = $1::uuid"),
                                     {m_company.id().toStdString(), buyerNip.toStdString()});
    }
    // Runs even when an ASSERT has ended a test early, so a changed setting of the shared
    // LocalBackend instance doesn't carry over into the next test.
    void TearDown() override { LocalBackend::instance().resetFaults(); }

    // A client of the server that sends the bearer alone, as the e-invoicing calls do.
    static BlockingHttp bearerOnly(const QString& token)
    {
        // The second argument is the API key. It is left empty here, in contrast to the client
        // from m_company.as(), which the REST tests below use.
        BlockingHttp http(LocalBackend::instance().baseUrl(), QString());
        http.setBearer(token);
        return http;
    }
    // The company goes into the path exactly as given, without escaping. The NotAnId case relies
    // on that: "..%2Fstatuses" has to arrive as an encoded slash inside the company segment.
    QString purchases(const QString& company) const
    {
        return QStringLiteral("/functions/v1/ksef-production/companies/") + company + QStringLiteral("/purchases");
    }
    // A well-formed first page for the whole of March 2025. The access tests send it unchanged, so
    // that a refusal there comes from the caller and not from the body.
    static Json query()
    {
        return {{"action", "query"},
                {"dateType", "Issue"},
                {"from", "2025-03-01T00:00:00.000"},
                {"to", "2025-03-31T23:59:59.999"},
                {"page", 0},
                {"environment", "PROD"}};
    }

    TestCompany m_company{QStringLiteral("ksef")};
};

TEST_F(TestKsefProduction, TheOwnerIsAnsweredWithABearerAndNoApiKey)
{
    tinctoria::test::FaXmlFixture invoice;
    // The returned JSON serves twice: as the exact entry the list must contain, and as the source
    // of the ksefNumber for the download.
    const Json filed = LocalBackend::instance().fileKsefDocument(invoice.bytes());
    BlockingHttp owner = bearerOnly(m_company.owner().token);
    const HttpResult answer = owner.sendJson("POST", purchases(m_company.id()), query());
    // Has to stop the test on failure: the const lookups below are undefined in nlohmann::json
    // when a key is missing. The size is asserted before element 0 is read for a similar reason.
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json body = answer.json();
    EXPECT_EQ(body["environment"], "PROD");
    ASSERT_EQ(body["invoices"].size(), 1u);
    // ordered_json keeps its members in a sequence, so this comparison covers the order of the
    // keys as well as their values.
    EXPECT_EQ(body["invoices"][0], filed);
    EXPECT_EQ(body["hasMore"], false);

    const HttpResult xml =
        owner.sendJson("POST", purchases(m_company.id()),
                       {{"action", "download"}, {"ksefNumber", filed["ksefNumber"]}, {"environment", "PROD"}});
    EXPECT_EQ(xml.status, 200);
    // Compared byte for byte: the download must hand back the filed document unchanged, not a
    // reserialised one.
    EXPECT_EQ(xml.body, invoice.bytes());
    // A prefix check, so a charset parameter after the media type is accepted.
    EXPECT_TRUE(xml.header("content-type").startsWith("application/xml"));
}

TEST_F(TestKsefProduction, EveryoneButTheOwnerOfTheCompanyIsRefusedInPolish)
{
    const auto worker = m_company.addMember(QStringLiteral("ksef-worker"), QStringLiteral("worker"));
    // The manager holds extra rights, prices among them, to show that no such permission stands in
    // for ownership.
    const auto manager = m_company.addMember(QStringLiteral("ksef-manager"), QStringLiteral("manager"),
                                             {{"can_view_prices", true}, {"can_manage_customers", true}});
    const TestCompany other(QStringLiteral("ksef-other"));
    struct Case {
        const char* name;
        QString token;
        QString company;
        int status;
        const char16_t* detail;
    };
    // A known user without the right gets 403 and a missing sign-in gets 401, with different
    // texts. A company segment that is not an id gets the same 403 and text as a foreign company,
    // even for an owner.
    const Case cases[] = {
        {"Worker", worker.token, m_company.id(), 403, u"Dostęp do KSeF ma tylko właściciel lakierni."},
        {"Manager", manager.token, m_company.id(), 403, u"Dostęp do KSeF ma tylko właściciel lakierni."},
        {"OwnerOfAnother", other.owner().token, m_company.id(), 403, u"Dostęp do KSeF ma tylko właściciel lakierni."},
        {"NotAnId", m_company.owner().token, QStringLiteral("..%2Fstatuses"), 403,
         u"Dostęp do KSeF ma tylko właściciel lakierni."},
        {"SignedOut", QString(), m_company.id(), 401, u"Zaloguj się ponownie."},
    };
    for (const Case& c : cases) {
        const HttpResult answer = bearerOnly(c.token).sendJson("POST", purchases(c.company), query());
        EXPECT_EQ(answer.status, c.status) << c.name;
        // value() falls back to an empty string, so an answer without "detail" fails as a mismatch
        // and the case name is still printed.
        EXPECT_EQ(QString::fromStdString(answer.json().value("detail", "")), QString::fromUtf16(c.detail)) << c.name;
        EXPECT_EQ(answer.json()["environment"], "PROD") << c.name;
        EXPECT_EQ(answer.json().count("invoices"), 0u) << c.name;
    }
}

TEST_F(TestKsefProduction, UnknownRoutesAndMalformedQueriesAreRefused)
{
    BlockingHttp owner = bearerOnly(m_company.owner().token);
    const QString base = QStringLiteral("/functions/v1/ksef-production");
    // A path outside the known routes gives 404, whereas a known route asked with GET gives 405
    // further down.
    EXPECT_EQ(owner.sendJson("POST", base, query()).status, 404);
    EXPECT_EQ(owner
                  .sendJson("POST", base + QStringLiteral("/companies/") + m_company.id() + QStringLiteral("/unknown"),
                            query())
                  .json()["detail"],
              "Nie znaleziono usługi KSeF.");
    EXPECT_EQ(owner.send("GET", purchases(m_company.id())).status, 405);
    // Against query(), the bodies vary in unreadable dates, another dateType with an empty time
    // span, a negative page, and an action that doesn't exist. They share one status and one text.
    for (const Json& body :
         {Json{{"action", "query"}, {"dateType", "Issue"}, {"from", "wczoraj"}, {"to", "dziś"}, {"page", 0}},
          Json{{"action", "query"},
               {"dateType", "Acquisition"},
               {"from", "2025-03-01T00:00:00.000"},
               {"to", "2025-03-01T00:00:00.000"},
               {"page", 0}},
          Json{{"action", "query"},
               {"dateType", "Issue"},
               {"from", "2025-03-01T00:00:00.000"},
               {"to", "2025-03-01T00:00:00.000"},
               {"page", -1}},
          Json{{"action", "delete"}}}) {
        const HttpResult answer = owner.sendJson("POST", purchases(m_company.id()), body);
        EXPECT_EQ(answer.status, 400) << body.dump();
        EXPECT_EQ(answer.json()["detail"], "Nieprawidłowe zapytanie o faktury.") << body.dump();
    }
}

TEST_F(TestKsefProduction, TheArchiveIsReachableByNoRequestRole)
{
    LocalBackend::instance().fileKsefDocument(tinctoria::test::FaXmlFixture().bytes());
    // The owner's regular client is used here, so a refusal can't be put down to a missing key or
    // a weak role.
    BlockingHttp owner = m_company.as(m_company.owner());
    // PostgREST picks the schema from Accept-Profile on reads and from Content-Profile on writes
    // and calls, so both headers are tried with both schema names.
    for (const char* profile : {"public", "ksef"}) {
        const HttpResult read =
            owner.send("GET", QStringLiteral("/rest/v1/documents?select=*"), {}, {{"Accept-Profile", profile}});
        EXPECT_NE(read.status, 200) << profile;
        const HttpResult write = owner.sendJson("POST", QStringLiteral("/rest/v1/documents"), {{"ksef_number", "x"}},
                                                {{"Content-Profile", profile}});
        EXPECT_GE(write.status, 400) << profile;
        const HttpResult rpc =
            owner.sendJson("POST", QStringLiteral("/rest/v1/rpc/company_nip"),
                           {{"p_company", m_company.id().toStdString()}}, {{"Content-Profile", profile}});
        EXPECT_GE(rpc.status, 400) << profile;
    }
    // Asked over direct SQL, since the requests above can't read the table. The number 'x' is the
    // marker both write attempts carried, so a count of 0 shows that neither left a row behind.
    EXPECT_EQ(LocalBackend::instance().sql(
                  QStringLiteral("select count(*)::int as n from ksef.documents where ksef_number = 'x'"))[0]["n"],
              0);
}

TEST_F(TestKsefProduction, TheControlFilesOnlyInvoicesItCanRead)
{
    BlockingHttp control(LocalBackend::instance().baseUrl(), QString());
    QByteArray doctype = tinctoria::test::FaXmlFixture().bytes();
    // Puts a document type declaration before the root element. The replacement depends on the
    // fixture's root starting with "<Faktura " and a space; without a match the bytes would stay
    // an ordinary invoice and the case would lose its point.
    doctype.replace("<Faktura ", "<!DOCTYPE Faktura>\n<Faktura ");
    for (const QByteArray& xml : {doctype, QByteArray("<Faktura/>"), QByteArray("nie xml")}) {
        const HttpResult answer =
            control.sendJson("POST", QStringLiteral("/__control/ksef/documents"), {{"xml", xml.toStdString()}});
        // The first 40 bytes are enough to tell the three inputs apart in a failure message.
        EXPECT_EQ(answer.status, 400) << xml.left(40).toStdString();
    }
}

} // namespace test_ksef_production
