// Accountant access on the server: only the company's owner grants, extends and revokes, for an account with a
// confirmed e-mail and a last day from today to a year ahead; only a grant in force lets the accountant read the
// issued sales documents, page by page; the grants and the e-invoicing states are read by nobody else, and written
// by nobody through REST.

#include "BlockingHttp.h"
#include "TestCompany.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QUuid>

#include <functional>
#include <memory>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::SignedInMember;
using tinctoria::test::TestCompany;
using Json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }
// Counted from the local date at the moment of the call: day(0) is today, day(-1) yesterday, in
// the yyyy-MM-dd form that the database's date text is compared with.
std::string day(int fromToday) { return utf8(QDate::currentDate().addDays(fromToday).toString(Qt::ISODate)); }

// Arguments of invoice_accountant_manage: enabled true grants or changes the last day, false
// revokes. A revocation still has to carry until_day, and the callers pass today.
Json manage(const std::string& company, const QString& email, const std::string& until, bool enabled)
{
    return Json{{"c", company}, {"target_email", utf8(email)}, {"until_day", until}, {"enabled", enabled}};
}

// An issued sales document of the company as the register stores it: its payload with the number, the kind and
// the issue date, the derived columns beside it.
void insertDocument(const QString& company, const QString& number, const QString& issueDate,
                    const QString& kind = QStringLiteral("invoice"), const QString& state = QStringLiteral("issued"),
                    const std::string& id = newId())
{
    // State, number and kind stand both here and in the columns below, so both are filled from the
    // same arguments. The issue date goes into the payload alone.
    const Json payload = {{"id", id},
                          {"companyId", utf8(company)},
                          {"issueDate", utf8(issueDate)},
                          {"number", utf8(number)},
                          {"kind", utf8(kind)},
                          {"state", utf8(state)},
                          {"buyer", {{"name", "Ferrum Sp. z o.o."}}}};
    LocalBackend::instance().sql(
        QStringLiteral("insert into public.sales_invoices (id, company_id, state, number, kind, payload) "
                       "values ($1::uuid, $2::uuid, $3, $4, $5, $6::json)"),
        {id, utf8(company), utf8(state), utf8(number), utf8(kind), payload.dump()});
}

// The people of the suite: the granting company with a worker and a manager of every right, another company, and
// an accountant's account of no company.
std::unique_ptr<TestCompany> s_company;
std::unique_ptr<TestCompany> s_other;
std::unique_ptr<SignedInMember> s_worker;
std::unique_ptr<SignedInMember> s_manager;
std::unique_ptr<SignedInMember> s_accountant;

// Accounts and companies are costly to create, so they are made once for a suite and shared by its
// tests, while grants are cleared before each test. The parameterized suite below derives from
// this class and is a suite of its own, so the set-up and tear-down run for it too, with new
// accounts.
class TestAccountantAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_company = std::make_unique<TestCompany>(QStringLiteral("Lakiernia Udostępniająca"));
        s_other = std::make_unique<TestCompany>(QStringLiteral("Lakiernia Obca"));
        // The member is kept on the heap so that the tests can hand out its address; the pointer
        // is valid until the suite is torn down.
        s_worker = std::make_unique<SignedInMember>(
            s_company->addMember(QStringLiteral("pracownik"), QStringLiteral("worker")));
        s_manager = std::make_unique<SignedInMember>(
            s_company->addMember(QStringLiteral("kierownik"), QStringLiteral("manager"),
                                 Json{{"can_manage_employees", true}, {"can_view_prices", true}}));
        s_accountant = std::make_unique<SignedInMember>(account(QStringLiteral("ksiegowa")));
    }
    static void TearDownTestSuite()
    {
        // Released here rather than at program exit, which also leaves the pointers empty for the
        // next suite built on this fixture.
        s_company.reset();
        s_other.reset();
        s_worker.reset();
        s_manager.reset();
        s_accountant.reset();
    }

    void SetUp() override
    {
        // Removes the grants of all companies, not just this one. The tests rely on it when they
        // expect exactly one row, or none, after their own calls.
        LocalBackend::instance().sql(QStringLiteral("delete from public.invoice_accountant_grants"));
    }

    // An account of no company, signed in.
    static SignedInMember account(const QString& tag)
    {
        // The account is created first and then signed in, because rpc needs the token that the
        // sign-in returns. The random part of the address lets the same tag be used again against
        // one database.
        SignedInMember member;
        member.email = tinctoria::test::uniqueEmail(tag);
        member.password = QStringLiteral("haslo-") + tag;
        member.id = LocalBackend::instance().createUser(member.email, member.password);
        return tinctoria::test::signInAgain(member);
    }

    // Calls a database function through REST as the given member. A null caller sends the API key
    // without a bearer token, and the client is new for each call, so no token is left over from
    // an earlier one.
    static HttpResult rpc(const SignedInMember* caller, const char* function, const Json& arguments)
    {
        auto& backend = LocalBackend::instance();
        BlockingHttp http(backend.baseUrl(), backend.apiKey());
        if (caller)
            http.setBearer(caller->token);
        return http.sendJson("POST", QStringLiteral("/rest/v1/rpc/") + QLatin1String(function), arguments);
    }

    // Grants in the name of the company's own owner. The default of 30 days is relied on by the
    // REST test, which expects day(30) to be unchanged at its end.
    static HttpResult grant(const TestCompany& company, const QString& email, int lastDayFromToday = 30)
    {
        return rpc(&company.owner(), "invoice_accountant_manage",
                   manage(utf8(company.id()), email, day(lastDayFromToday), true));
    }

    // The default period is the whole of 2026, wide enough for tests that look at the access
    // decision and not at the dates. Pages are counted from 0.
    static HttpResult documents(const SignedInMember* caller, const QString& company, int page = 0,
                                const std::string& from = "2026-01-01", const std::string& to = "2026-12-31")
    {
        return rpc(caller, "invoice_accountant_documents",
                   Json{{"c", utf8(company)}, {"from_day", from}, {"to_day", to}, {"page_number", page}});
    }

    // Reads the table by SQL and not through REST, so the result shows what is really stored,
    // whoever may see it. The casts to text make the id and the day comparable with plain strings,
    // and the revocation time is reduced to a flag because its exact value cannot be predicted.
    static Json grantRows(const QString& company)
    {
        return LocalBackend::instance().sql(
            QStringLiteral("select email, grantee_user_id::text as grantee, valid_until::text as valid_until, "
                           "revoked_at is not null as revoked from public.invoice_accountant_grants "
                           "where company_id = $1::uuid"),
            {utf8(company)});
    }
};

// One refused call and the answer expected for it. Caller and arguments are functions because the
// table is built during static initialization, before SetUpTestSuite has created any company or
// account; they run inside the test body, when the pointers are filled.
struct RefusalRow {
    const char* name;
    // Who calls, and with which arguments, given the company, its other company and the accountant's address.
    std::function<const SignedInMember*()> caller;
    std::function<Json()> arguments;
    int status;
    const char* code;
    const char* message;
};
// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

// The fixture comes from the first base, and GetParam from the second.
class TestAccountantManageRefusals : public TestAccountantAccess, public ::testing::WithParamInterface<RefusalRow> {};

// These texts are compared in full with the message of the answer, so a change of wording on the
// server has to be repeated here.
const char* const ownerOnly = "Dostępem księgowości zarządza tylko właściciel lakierni.";
const char* const noAccount = "Nie znaleziono konta z potwierdzonym adresem e-mail. Księgowa musi najpierw założyć "
                              "konto i potwierdzić adres.";
const char* const badDay = "Wybierz ostatni dzień dostępu od dziś do 366 dni naprzód.";

// Each row breaks one condition and keeps the others valid, so the text shows which check refused.
// The days sit just outside the limits: -1 and 367 are refused here, while 0 and 366 are accepted
// in the test of the owner's grants. The last row relies on SetUp having cleared the table.
const std::vector<RefusalRow> manageRefusals = {
    {"worker", [] { return s_worker.get(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(30), true); }, 403, "42501", ownerOnly},
    {"managerWithEveryRight", [] { return s_manager.get(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(30), true); }, 403, "42501", ownerOnly},
    {"ownerOfAnotherCompany", [] { return &s_other->owner(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(30), true); }, 403, "42501", ownerOnly},
    {"accountantRevokingThemselves", [] { return s_accountant.get(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(0), false); }, 403, "42501", ownerOnly},
    {"unknownAddress", [] { return &s_company->owner(); },
     [] {
         // A new id inside the address makes sure that no account has it, even in a database that
         // earlier runs have filled.
         return manage(utf8(s_company->id()),
                       QStringLiteral("nikt-") + QString::fromStdString(newId()) + QStringLiteral("@example.com"),
                       day(30), true);
     },
     400, "22023", noAccount},
    {"lastDayYesterday", [] { return &s_company->owner(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(-1), true); }, 400, "22023", badDay},
    {"lastDayBeyondAYear", [] { return &s_company->owner(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(367), true); }, 400, "22023", badDay},
    {"revokingWhatWasNeverGranted", [] { return &s_company->owner(); },
     [] { return manage(utf8(s_company->id()), s_accountant->email, day(0), false); }, 400, "22023",
     "Ten adres nie ma aktywnego dostępu do faktur lakierni."},
};

TEST_P(TestAccountantManageRefusals, IsRefusedWithItsText)
{
    const RefusalRow& row = GetParam();
    const HttpResult answer = rpc(row.caller(), "invoice_accountant_manage", row.arguments());
    EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
    // The empty default covers an answer without the field: the comparison then fails and prints
    // the body.
    EXPECT_EQ(answer.json().value("code", ""), row.code) << answer.body.toStdString();
    EXPECT_EQ(answer.json().value("message", ""), row.message);
    // A refusal must also leave nothing behind: no row may exist for the company after the call.
    EXPECT_EQ(grantRows(s_company->id()).size(), 0u);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, TestAccountantManageRefusals, ::testing::ValuesIn(manageRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST_F(TestAccountantAccess, AnUnconfirmedAccountIsRefusedLikeAnUnknownOne)
{
    const SignedInMember unconfirmed = account(QStringLiteral("niepotwierdzona"));
    // The confirmation is taken away after account() has signed the user in. The address exists
    // but is unconfirmed, and the answer must be the same text as for an address without an
    // account.
    LocalBackend::instance().sql(QStringLiteral("update auth.users set email_confirmed_at = null where id = $1::uuid"),
                                 {utf8(unconfirmed.id)});
    const HttpResult answer = grant(*s_company, unconfirmed.email);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.json().value("message", ""), noAccount);
    EXPECT_EQ(grantRows(s_company->id()).size(), 0u);
}

// Follows one grant through its whole life: 366 days, shortened to today, revoked, then granted
// again for 10 days. The row count is checked after each step, because every change must update
// the existing row and not add a second one.
TEST_F(TestAccountantAccess, TheOwnerGrantsExtendsRevokesAndGrantsAgainOneRow)
{
    // Typed with spaces and capitals, the address still names the account; the grant keeps the account's own form.
    const QString typed = QStringLiteral("  ") + s_accountant->email.toUpper() + QStringLiteral(" ");
    // 366 is the last accepted value; the refusal table has 367.
    ASSERT_EQ(grant(*s_company, typed, 366).status, 200);
    Json rows = grantRows(s_company->id());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("email"), utf8(s_accountant->email));
    EXPECT_EQ(rows[0].at("grantee"), utf8(s_accountant->id));
    EXPECT_EQ(rows[0].at("valid_until"), day(366));
    EXPECT_EQ(rows[0].at("revoked"), false);

    // A second grant replaces the last day, even with an earlier one, and today itself is still
    // accepted.
    ASSERT_EQ(grant(*s_company, s_accountant->email, 0).status, 200);
    rows = grantRows(s_company->id());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("valid_until"), day(0));

    const HttpResult revoked = rpc(&s_company->owner(), "invoice_accountant_manage",
                                   manage(utf8(s_company->id()), s_accountant->email, day(0), false));
    ASSERT_EQ(revoked.status, 200) << revoked.body.toStdString();
    rows = grantRows(s_company->id());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("revoked"), true);
    EXPECT_EQ(rows[0].at("valid_until"), day(0)) << "a revocation keeps the last day it had";
    // The last day is still today, so the date alone would allow access; the empty list comes from
    // the revocation.
    EXPECT_EQ(rpc(s_accountant.get(), "invoice_accountant_companies", Json::object()).json(), Json::array());

    // Granting again clears the revocation on the same row, and the company returns to the
    // accountant's list.
    ASSERT_EQ(grant(*s_company, s_accountant->email, 10).status, 200);
    rows = grantRows(s_company->id());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("revoked"), false);
    const Json companies = rpc(s_accountant.get(), "invoice_accountant_companies", Json::object()).json();
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies[0].at("company"), utf8(s_company->id()));
}

// The grants are the owner's alone to read, and nobody writes them but the function.
TEST_F(TestAccountantAccess, GrantsAreReadByTheOwnerOnlyAndWrittenByNobodyThroughRest)
{
    ASSERT_EQ(grant(*s_company, s_accountant->email).status, 200);
    const QString query = QStringLiteral("/rest/v1/invoice_accountant_grants?select=email,valid_until,revoked_at"
                                         "&company_id=eq.")
                          + s_company->id();
    const HttpResult own = s_company->as(s_company->owner()).send("GET", query);
    ASSERT_EQ(own.status, 200);
    ASSERT_EQ(own.json().size(), 1u);
    EXPECT_EQ(own.json()[0].at("email"), utf8(s_accountant->email));
    EXPECT_TRUE(own.json()[0].at("revoked_at").is_null());
    // The accountant is among them on purpose: holding the grant does not allow reading its row.
    // These readers get status 200 with an empty list, not a refusal, so the body has to be
    // checked as well.
    const SignedInMember* const readers[] = {s_worker.get(), s_manager.get(), s_accountant.get(), &s_other->owner()};
    for (const SignedInMember* reader : readers) {
        const HttpResult read = s_company->as(*reader).send("GET", query);
        EXPECT_EQ(read.status, 200);
        EXPECT_EQ(read.json(), Json::array()) << reader->email.toStdString();
    }

    // Writing is tried as the owner, the one person who may read the row and manage it through the
    // function. If even the owner gets 403, the table is closed to direct writes from the members
    // with fewer rights too.
    BlockingHttp owner = s_company->as(s_company->owner());
    const HttpResult inserted = owner.sendJson(
        "POST", QStringLiteral("/rest/v1/invoice_accountant_grants"),
        Json{{"company_id", utf8(s_company->id())}, {"email", "ktos@example.com"}, {"valid_until", day(5)}});
    EXPECT_EQ(inserted.status, 403) << inserted.body.toStdString();
    const HttpResult patched =
        owner.sendJson("PATCH", QStringLiteral("/rest/v1/invoice_accountant_grants?company_id=eq.") + s_company->id(),
                       Json{{"valid_until", "2099-01-01"}});
    EXPECT_EQ(patched.status, 403) << patched.body.toStdString();
    const HttpResult removed =
        owner.send("DELETE", QStringLiteral("/rest/v1/invoice_accountant_grants?company_id=eq.") + s_company->id());
    EXPECT_EQ(removed.status, 403) << removed.body.toStdString();
    // Read by SQL after all three attempts: the row still exists and keeps the 30 days of the
    // grant, so neither the PATCH nor the DELETE had an effect.
    EXPECT_EQ(grantRows(s_company->id()).at(0).at("valid_until"), day(30));

    // The e-invoicing states and the grant test the functions share are the server's own.
    const HttpResult states = owner.send("GET", QStringLiteral("/rest/v1/invoice_ksef_states?select=state"));
    EXPECT_EQ(states.status, 403) << states.body.toStdString();
    // Called by the accountant while the grant is in force, so the 403 cannot come from a missing
    // grant.
    const HttpResult helper =
        rpc(s_accountant.get(), "has_accountant_access", Json{{"company", utf8(s_company->id())}});
    EXPECT_EQ(helper.status, 403) << helper.body.toStdString();
}

TEST_F(TestAccountantAccess, TheAccountantReadsIssuedSalesDocumentsOfThePeriodPageByPage)
{
    const QString company = s_company->id();
    // The company is shared by the suite, and a leftover invoice would shift the page sizes and
    // positions checked below.
    LocalBackend::instance().sql(QStringLiteral("delete from public.sales_invoices where company_id = $1::uuid"),
                                 {utf8(company)});
    // 51 invoices of March, issued on days in reverse of their numbers, and around them what the accountant never
    // sees: a proforma, a draft, and invoices before and after the period.
    for (int n = 1; n <= 51; ++n) {
        // The day is 28 - n / 2 in whole numbers: n = 1 gives March 28, n = 2 and 3 give March 27,
        // and n = 50 and 51 both give March 3. Ordering by number alone would therefore produce a
        // different list from ordering by date.
        insertDocument(company, QStringLiteral("FV/%1/03/2026").arg(n, 4, 10, QLatin1Char('0')),
                       QStringLiteral("2026-03-%1").arg(28 - n / 2, 2, 10, QLatin1Char('0')));
    }
    insertDocument(company, QStringLiteral("PF/0001/03/2026"), QStringLiteral("2026-03-10"),
                   QStringLiteral("proforma"));
    insertDocument(company, QString(), QStringLiteral("2026-03-11"), QStringLiteral("invoice"),
                   QStringLiteral("draft"));
    // One day before and one day after the requested period, to catch a limit that is off by one.
    insertDocument(company, QStringLiteral("FV/0001/02/2026"), QStringLiteral("2026-02-28"));
    insertDocument(company, QStringLiteral("FV/0001/04/2026"), QStringLiteral("2026-04-01"));
    const std::string sent = newId();
    // Dated on the last day of the period, so it tests that the end is included, and it sorts
    // after all the invoices. Its id is fixed in advance because the e-invoicing state below must
    // refer to it.
    insertDocument(company, QStringLiteral("KOR/0001/03/2026"), QStringLiteral("2026-03-31"),
                   QStringLiteral("correction"), QStringLiteral("issued"), sent);
    LocalBackend::instance().sql(QStringLiteral("insert into public.invoice_ksef_states (company_id, invoice_id, "
                                                "state) values ($1::uuid, $2::uuid, 'accepted')"),
                                 {utf8(company), sent});
    // Another company's invoice inside the period, with a number that this company uses too; the
    // page counts would show it if it slipped in.
    insertDocument(s_other->id(), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-15"));
    ASSERT_EQ(grant(*s_company, s_accountant->email).status, 200);

    const HttpResult first = documents(s_accountant.get(), company, 0, "2026-03-01", "2026-03-31");
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    // json() returns a temporary, so the parsed answer is kept in a variable; the loop below walks
    // a reference into it.
    const Json page = first.json();
    EXPECT_EQ(page.at("environment"), "TEST");
    EXPECT_EQ(page.at("productionEnabled"), false);
    EXPECT_EQ(page.at("hasMore"), true);
    // 51 invoices and one correction make 52 matching documents: 50 on this page and 2 on the
    // next.
    ASSERT_EQ(page.at("documents").size(), 50u);
    QStringList issueDates;
    for (const Json& document : page.at("documents")) {
        issueDates.append(QString::fromStdString(document.at("invoice").at("issueDate").get<std::string>()));
        // The one document with an e-invoicing state is the correction, which falls on the second
        // page; the others must lack the field altogether.
        EXPECT_FALSE(document.contains("ksef"));
    }
    // ISO dates sort as text in the order of time, so a sorted copy is enough to check the order.
    QStringList sorted = issueDates;
    sorted.sort();
    EXPECT_EQ(issueDates, sorted);
    // Two invoices share the earliest day; the number decides between them.
    EXPECT_EQ(page.at("documents")[0].at("invoice").at("number"), "FV/0050/03/2026");

    const Json second = documents(s_accountant.get(), company, 1, "2026-03-01", "2026-03-31").json();
    EXPECT_EQ(second.at("hasMore"), false);
    // What is left is invoice 1 of March 28 and then the correction of March 31, which is why
    // index 1 is checked below.
    ASSERT_EQ(second.at("documents").size(), 2u);
    EXPECT_EQ(second.at("documents")[1].at("invoice").at("number"), "KOR/0001/03/2026");
    EXPECT_EQ(second.at("documents")[1].at("ksef"), (Json{{"state", "accepted"}}));

    // A page past the end is an ordinary empty answer, not an error.
    const Json beyond = documents(s_accountant.get(), company, 2, "2026-03-01", "2026-03-31").json();
    EXPECT_EQ(beyond.at("documents"), Json::array());
    EXPECT_EQ(beyond.at("hasMore"), false);
}

TEST_F(TestAccountantAccess, DocumentsAreRefusedWithoutAGrantInForce)
{
    const QString company = s_company->id();
    const SignedInMember expired = account(QStringLiteral("wygasla"));
    const SignedInMember revoked = account(QStringLiteral("cofnieta"));
    ASSERT_EQ(grant(*s_company, s_accountant->email).status, 200);
    ASSERT_EQ(grant(*s_company, expired.email).status, 200);
    ASSERT_EQ(grant(*s_company, revoked.email).status, 200);
    // The day is set by SQL because the function refuses a last day in the past, as the
    // lastDayYesterday row shows. Yesterday is the nearest day on which the grant has run out.
    LocalBackend::instance().sql(QStringLiteral("update public.invoice_accountant_grants set valid_until = "
                                                "current_date - 1 where grantee_user_id = $1::uuid"),
                                 {utf8(expired.id)});
    ASSERT_EQ(rpc(&s_company->owner(), "invoice_accountant_manage", manage(utf8(company), revoked.email, day(0), false))
                  .status,
              200);

    const char* const refusal = "Brak aktywnego dostępu księgowości do tej lakierni.";
    struct Case {
        const char* name;
        const SignedInMember* caller;
        QString company;
    };
    // All cases must give the same text, so the answer does not tell an expired grant from a
    // revoked or absent one. The accountant does hold a grant, but for s_company, which shows that
    // it does not reach the other company. The owner is refused too: this function goes by the
    // grant, not by membership.
    const Case cases[] = {
        {"expired", &expired, company},
        {"revoked", &revoked, company},
        {"anotherCompany", s_accountant.get(), s_other->id()},
        {"worker", s_worker.get(), company},
        {"ownerWithoutAGrant", &s_company->owner(), company},
    };
    for (const Case& c : cases) {
        const HttpResult answer = documents(c.caller, c.company);
        EXPECT_EQ(answer.status, 403) << c.name << " " << answer.body.toStdString();
        EXPECT_EQ(answer.json().value("message", ""), refusal) << c.name;
    }
    // Without a signed-in user the answer is 401, before any question of a grant.
    EXPECT_EQ(documents(nullptr, company).status, 401);

    // The counterpart to the refusals: the same call with the same default period succeeds for the
    // account whose grant is in force. The two calls after it can then fail only because of their
    // arguments, a period that ends before it starts and a negative page.
    EXPECT_EQ(documents(s_accountant.get(), company).status, 200);
    const HttpResult backwards = documents(s_accountant.get(), company, 0, "2026-03-31", "2026-03-01");
    EXPECT_EQ(backwards.status, 400);
    EXPECT_EQ(backwards.json().value("code", ""), "22023");
    EXPECT_EQ(documents(s_accountant.get(), company, -1).status, 400);
}

} // namespace
