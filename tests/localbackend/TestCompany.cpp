/*
 * Builds companies, accounts and rows for tests that act as particular members. Accounts are made
 * through the backend and then signed in over HTTP, so each `SignedInMember` holds a real access
 * token. Companies, memberships, orders and invoices are written directly into the database, with
 * no caller involved. The account has to exist before the company and member rows that refer to
 * it, which is why the constructor creates the owner first.
 */
#include "TestCompany.h"

#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QUuid>

namespace tinctoria::test {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Inserts the row by the database itself: the keys given, the table's defaults for the rest. The keys are the
// tests' own column names.
nlohmann::ordered_json insertRow(const char* table, const nlohmann::ordered_json& row)
{
    // The keys {company_id, role} give the list `"company_id", "role"`, which is used both as the
    // insert's target and as its select, so the two can't get out of step.
    QStringList columns;
    for (const auto& item : row.items())
        columns.append(QStringLiteral("\"%1\"").arg(QString::fromStdString(item.key())));
    const QString list = columns.join(QStringLiteral(", "));
    // `json_populate_record` converts each value to its column's type, so no casts are needed. It
    // yields null for missing keys; selecting only the listed columns keeps those nulls out and
    // lets the table's defaults apply.
    return LocalBackend::instance().sql(QStringLiteral("insert into public.%1 (%2) select %2 from "
                                                       "json_populate_record(null::public.%1, $1::json) returning *")
                                            .arg(QLatin1String(table), list),
                                        {row.dump()});
}

// The password follows from the tag, and the token is filled in by the sign-in at the end.
SignedInMember newAccount(const QString& tag)
{
    SignedInMember member;
    member.email = uniqueEmail(tag);
    member.password = QStringLiteral("haslo-") + tag;
    member.id = LocalBackend::instance().createUser(member.email, member.password);
    return signInAgain(member);
}

} // namespace

// Returns a copy with a new token; the member passed in keeps its old one. A failed sign-in is
// reported as a test failure, but the function still returns, with an empty token if the answer
// has none.
SignedInMember signInAgain(const SignedInMember& member)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    const HttpResult session = passwordSignIn(http, member.email, member.password);
    EXPECT_EQ(session.status, 200) << session.body.toStdString();
    SignedInMember signedIn = member;
    signedIn.token = QString::fromStdString(session.json().value("access_token", std::string()));
    return signedIn;
}

TestCompany::TestCompany(const QString& tag)
    : m_id(newId())
    , m_owner(newAccount(tag + QStringLiteral("-owner")))
{
    auto& backend = LocalBackend::instance();
    backend.sql(
        QStringLiteral("insert into public.companies (id, name, owner_user_id) values ($1::uuid, $2, $3::uuid)"),
        {utf8(m_id), utf8(tag), utf8(m_owner.id)});
    // The conflict clause accepts an owner membership that is already there.
    backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role) "
                               "values ($1::uuid, $2::uuid, 'owner') on conflict do nothing"),
                {utf8(m_id), utf8(m_owner.id)});
}

SignedInMember TestCompany::addMember(const QString& tag, const QString& role, const nlohmann::ordered_json& rights)
{
    const SignedInMember member = newAccount(tag);
    nlohmann::ordered_json row = {{"company_id", utf8(m_id)}, {"user_id", utf8(member.id)}, {"role", utf8(role)}};
    // The default argument is a null value, on which `update` would throw. Given rights are laid
    // over the base row, so they may also replace its role.
    if (rights.is_object())
        row.update(rights);
    insertRow("company_members", row);
    return member;
}

BlockingHttp TestCompany::as(const SignedInMember& member) const
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    http.setBearer(member.token);
    return http;
}

QString TestCompany::insertOrder(const nlohmann::ordered_json& columns) const
{
    // The given columns win over these values, the id included, so the id returned is read from
    // the stored row. Part of a second new id goes into the order number to keep orders of one
    // company apart.
    nlohmann::ordered_json row = {{"id", utf8(newId())},
                                  {"company_id", utf8(m_id)},
                                  {"order_number", "ZL/2026/" + utf8(newId().left(8))},
                                  {"received_at", "2026-01-05T08:00:00Z"}};
    if (columns.is_object())
        row.update(columns);
    return QString::fromStdString(insertRow("orders", row).at(0).at("id").get<std::string>());
}

void TestCompany::issueInvoiceFor(const QString& orderId) const
{
    // Numbers are unique within a company.
    const QString id = newId();
    LocalBackend::instance().sql(QStringLiteral("insert into public.sales_invoices (id, company_id, order_id, state, "
                                                "number, payload) values ($1::uuid, $2::uuid, $3::uuid, 'issued', "
                                                "$4, '{}')"),
                                 {utf8(id), utf8(m_id), utf8(orderId), utf8(QStringLiteral("FV/") + id + "/2026")});
}

} // namespace tinctoria::test
