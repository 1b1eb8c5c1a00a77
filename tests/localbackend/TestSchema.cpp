// Row-level security of the local backend's schema: two companies that cannot see or touch each other, and the
// owner and permission rules inside one company. Statements run the way the server runs a request: one
// transaction as role authenticated with the user's claims in request.jwt.claims.

#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace {

// Result of one statement. Three cases must stay apart: a refused statement has an SQLSTATE and
// rows of -1, an allowed statement that matched nothing has rows of 0 and no SQLSTATE, and a
// failure before the statement ran leaves just a message.
struct Outcome {
    // Stays -1 unless the statement succeeded, so an expected count of 0 also proves that it was
    // executed.
    qint64 rows = -1;
    QString sqlState;
    QString message;
    // First column of the first returned row as text; empty if no row came back.
    QString firstValue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome.
void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << "rows=" << outcome.rows << " state=" << outcome.sqlState.toStdString()
        << " message=" << outcome.message.toStdString();
}

// The plain 36-character form without braces, made of hex digits and hyphens, can be put between
// SQL quotes without escaping.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A connection of the database owner on which statements run under a user's claims.
class ClaimsSession {
public:
    // Qt keeps connections in a registry by name, and adding a name that is in use replaces the
    // earlier connection. The random suffix keeps sessions apart.
    ClaimsSession()
        : m_name(QStringLiteral("schema-test-%1").arg(newId()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        // The server's own database, reached as its owner over the cluster's socket folder.
        const auto& backend = tinctoria::test::LocalBackend::instance();
        // The PostgreSQL client library takes a host that starts with a slash as the directory of
        // a Unix socket, not as a network name.
        db.setHostName(backend.clusterDir() + QStringLiteral("/run"));
        db.setDatabaseName(backend.databaseName());
        db.setUserName(QStringLiteral("postgres"));
        // An ASSERT macro cannot be used in a constructor, so a failed open is recorded and the
        // object still exists; statements run on it later report errors of their own.
        if (!db.open()) {
            ADD_FAILURE() << "cannot open the database: " << db.lastError().text().toStdString();
        }
    }

    ~ClaimsSession()
    {
        {
            // The inner block ends the life of this handle before removeDatabase runs, because Qt
            // warns about a connection that is still in use when it is removed. The false argument
            // avoids opening a closed connection just to close it.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    // Runs as the database owner and keeps the change.
    void owner(const QString& statement)
    {
        // No transaction is opened, so the change is committed at once and is visible to later
        // calls of as(). The text is sent unprepared, which lets the seeding pass several
        // statements separated by semicolons. A failure ends this method but not its caller.
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }

    // Runs under the user's claims; `keep` commits, otherwise the change is rolled back so cases stay independent.
    Outcome as(const QString& userId, const QString& statement, bool keep = false)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // Declared before the transaction: a prepared statement is freed when its query goes, which an aborted
        // transaction would refuse.
        QSqlQuery setup(db);
        // Kept apart from the set-up query so that the row count, first value and error read below
        // belong to the tested statement.
        QSqlQuery query(db);
        Outcome outcome;
        // Without a transaction the role and the claims below would have nothing to be local to,
        // so the statement is not tried. The caller sees rows of -1 with a message and no
        // SQLSTATE.
        if (!db.transaction()) {
            outcome.message = db.lastError().text();
            return outcome;
        }
        // The double braces build a JSON object with the user's id under sub and the role name
        // under role. Dumping it through the library takes care of the quoting inside the JSON.
        const QString claims =
            QString::fromStdString(nlohmann::json{{"sub", userId.toStdString()}, {"role", "authenticated"}}.dump());
        // The third argument, true, limits the setting to the current transaction, so one user's
        // claims cannot leak into the next call. The claims are bound as a value because they
        // contain quotes.
        setup.prepare(QStringLiteral("select set_config('request.jwt.claims', ?, true)"));
        setup.addBindValue(claims);
        // The role must change before the tested statement, which would otherwise run with the
        // rights of the connecting database user instead of those of a signed-in one. SET LOCAL
        // ends with the transaction, so owner() gets its full rights back afterwards.
        if (!setup.exec() || !setup.exec(QStringLiteral("set local role authenticated"))) {
            outcome.message = setup.lastError().text();
        } else if (query.exec(statement)) {
            // What counts as a select is any statement that returns rows, including INSERT ...
            // RETURNING; its result size is used, and for other statements the number of affected
            // rows. Calling a function that returns one value therefore gives rows of 1, whatever
            // that value is.
            outcome.rows = query.isSelect() ? query.size() : query.numRowsAffected();
            // next() moves from before the first row onto it and fails on an empty result, which
            // leaves firstValue empty.
            if (query.isSelect() && query.next()) {
                outcome.firstValue = query.value(0).toString();
            }
        } else {
            // For PostgreSQL the native code is the five-character SQLSTATE. The database text
            // holds the server's own message, in which the rule cases look for their code word.
            outcome.sqlState = query.lastError().nativeErrorCode();
            outcome.message = query.lastError().databaseText();
        }
        // Both fields are tested because a failed set-up fills the message alone. A statement that
        // succeeded is still rolled back unless the caller asked to keep it.
        if (keep && outcome.sqlState.isEmpty() && outcome.message.isEmpty()) {
            db.commit();
        } else {
            db.rollback();
        }
        return outcome;
    }

private:
    // The name is stored instead of a QSqlDatabase member, because a member would still refer to
    // the connection when the destructor removes it.
    QString m_name;
};

// Two workshops: A with its owner, a default worker and a manager trusted with the team and the stock but not with
// prices; B with its owner only. Each company holds a row of every kind a member reads.
class TestSchema : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite that uses the fixture, so the parameterised suite
    // derived from it runs it again and fills the same static fields with new users and companies.
    // The rows of an earlier run stay in the database, which is why ids and addresses are random.
    static void SetUpTestSuite()
    {
        // Comes first, since creating companies and seeding both go through this session.
        s_session = new ClaimsSession();
        // Walks over pointers to the static fields so that each one receives the id of a new user.
        // The users have to exist before the companies and memberships that name them.
        for (QString* user : {&s_ownerA, &s_workerA, &s_managerA, &s_ownerB, &s_readerA}) {
            *user = tinctoria::test::LocalBackend::instance().createUser(
                QStringLiteral("schema-%1@example.com").arg(newId()), QStringLiteral("Haslo-testowe-1"));
        }
        // No membership is inserted for the owners: the database has to provide it when the
        // company is created, and the first test checks that it did.
        s_companyA = createCompany(s_ownerA, QStringLiteral("Lakiernia A"));
        s_companyB = createCompany(s_ownerB, QStringLiteral("Lakiernia B"));
        // Names no rights, so the worker holds whatever the table's defaults give. The rule cases
        // for workers describe exactly these defaults.
        s_session->owner(QStringLiteral("insert into company_members (company_id, user_id, role) values ('%1', '%2', "
                                        "'worker')")
                             .arg(s_companyA, s_workerA));
        // Grants two rights and leaves can_view_prices at its default, so that the cases can try
        // both passing on a right the manager holds and passing on one they lack.
        s_session->owner(QStringLiteral("insert into company_members (company_id, user_id, role, can_manage_employees, "
                                        "can_manage_inventory) values ('%1', '%2', 'manager', true, true)")
                             .arg(s_companyA, s_managerA));
        // The order id is kept for company A alone, as the cases aim at A's order and use B's
        // owner as the outsider.
        s_orderA = seedCompany(s_companyA);
        seedCompany(s_companyB);
        // Runs last because its rows refer to company A and to the worker and reader created
        // above.
        seedProduction();
    }

    // The production centre of A: the worker may edit it, a second worker only read it, the manager has no access.
    // A station, a batch with its cost and one line reading.
    static void seedProduction()
    {
        // The id is generated here instead of by the database because the cases need it later as
        // the station they name.
        s_lineA = newId();
        s_session->owner(
            QStringLiteral("insert into business_production_records (company_id, id, kind, data, revision) values "
                           "('%1', '%2', 'resource', '{\"name\": \"Linia\"}', 1)")
                .arg(s_companyA, s_lineA));
        // The placeholders stand for the company (%1), the editing worker (%2) and the reader
        // (%3). The reader joins the company first and then gets an access row with can_edit
        // false. Exactly one batch and one cost are seeded: the cases expect a count of 1 for
        // each, and some look the batch up with a subselect that may return just one row. Its
        // revision of 1 makes a save that expects revision 0 stale.
        s_session->owner(
            QStringLiteral(
                "insert into company_members (company_id, user_id, role) values ('%1', '%3', 'worker');"
                "insert into business_production_access (company_id, user_id, can_edit) values ('%1', '%2', true), "
                "('%1', '%3', false);"
                "insert into business_production_records (company_id, id, kind, data, revision) values "
                "('%1', gen_random_uuid(), 'batch', '{\"quantity\": 1}', 1), "
                "('%1', gen_random_uuid(), 'cost', '{\"plannedCost\": 10}', 1);"
                "insert into business_line_events (company_id, line_id, observed_at, source, status) values "
                "('%1', gen_random_uuid(), now(), 'gateway', 'running')")
                .arg(s_companyA, s_workerA, s_readerA));
    }

    // Closes the connection but deletes no rows. Clearing the pointer leaves it ready for the next
    // suite's set-up.
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }

    // Created the way the client does it: an insert by the signed-in founder that returns the new row.
    static QString createCompany(const QString& owner, const QString& name)
    {
        // Committed with keep set to true, as the later seeding refers to the company. RETURNING
        // also needs the new row to pass the read policy, so the founder must be able to see the
        // company within the same statement.
        const Outcome created =
            s_session->as(owner,
                          QStringLiteral("insert into companies (name, owner_user_id) values ('%1', '%2') returning id")
                              .arg(name, owner),
                          true);
        // The function returns a value, so a non-fatal check is used; after a failure the returned
        // id is empty.
        EXPECT_EQ(created.rows, 1) << created.message.toStdString();
        return created.firstValue;
    }

    // The company's rows; answers the id of its order.
    static QString seedCompany(const QString& company)
    {
        // Generating the ids up front lets the later inserts of the same batch refer to the
        // customer and the order without reading anything back.
        const QString customer = newId();
        const QString order = newId();
        // Puts exactly one row into each table, which the reading test counts on. Parents come
        // before the rows that name them: customer, order, then the order's items, runs, workspace
        // and photo. Both companies get the same order number, so the seeding also depends on
        // numbers being unique within a company at most. The call of arg() with several values
        // replaces all placeholders in one pass.
        s_session->owner(
            QStringLiteral(
                "insert into customers (id, company_id, name) values ('%2', '%1', 'Klient');"
                "insert into orders (id, company_id, order_number, customer_id) values ('%3', '%1', 'ZL/2026/0001', "
                "'%2');"
                "insert into order_items (company_id, order_id, name, quantity, area_m2) values ('%1', '%3', 'Brama', "
                "1, 2);"
                "insert into applicators (company_id, name) values ('%1', 'Pistolet');"
                "insert into paint_suppliers (company_id, name) values ('%1', 'Dostawca');"
                "insert into powders (company_id, product_name, ral_color) values ('%1', 'Farba', 'RAL 9005');"
                "insert into workshop_suppliers (company_id, name) values ('%1', 'Warsztat');"
                "insert into coating_runs (company_id, order_id) values ('%1', '%3');"
                "insert into order_workspace (company_id, order_id) values ('%1', '%3');"
                "insert into order_release_settings (company_id) values ('%1');"
                "insert into order_photos (company_id, order_id, storage_path) values ('%1', '%3', '%1/%3/p.jpg')")
                .arg(company, customer, order));
        return order;
    }

    // Owned by the set-up and tear-down pair and shared by the tests of a suite. That is workable
    // because as() ends its transaction before it returns, which leaves no role or claims behind.
    static inline ClaimsSession* s_session = nullptr;
    static inline QString s_ownerA;
    static inline QString s_workerA;
    static inline QString s_managerA;
    static inline QString s_ownerB;
    static inline QString s_readerA;
    static inline QString s_companyA;
    static inline QString s_companyB;
    static inline QString s_orderA;
    static inline QString s_lineA;
};

TEST_F(TestSchema, CompanyFounderReadsTheCompanyThroughTheirOwnerMembership)
{
    // Reads the company by way of the membership row, which no statement of this fixture inserts
    // for an owner. One row reading owner/Lakiernia A shows that the row exists, that its role is
    // right and that both tables are readable to the founder.
    const Outcome membership =
        s_session->as(s_ownerA, QStringLiteral("select m.role || '/' || c.name from company_members m "
                                               "join companies c on c.id = m.company_id where m.user_id = '%1'")
                                    .arg(s_ownerA));
    EXPECT_EQ(membership.rows, 1);
    EXPECT_EQ(membership.firstValue, QStringLiteral("owner/Lakiernia A"));

    // Tries to found a company in another user's name; the insert is refused with 42501, the
    // SQLSTATE for insufficient privilege.
    const Outcome foreignOwner = s_session->as(
        s_ownerA, QStringLiteral("insert into companies (name, owner_user_id) values ('Cudza', '%1')").arg(s_ownerB));
    EXPECT_EQ(foreignOwner.sqlState, QStringLiteral("42501"));
}

TEST_F(TestSchema, MembersOfOneCompanyReadNothingOfTheOther)
{
    const QStringList tables = {QStringLiteral("companies"),
                                QStringLiteral("customers"),
                                QStringLiteral("orders"),
                                QStringLiteral("order_items"),
                                QStringLiteral("applicators"),
                                QStringLiteral("paint_suppliers"),
                                QStringLiteral("powders"),
                                QStringLiteral("workshop_suppliers"),
                                QStringLiteral("coating_runs"),
                                QStringLiteral("order_workspace"),
                                QStringLiteral("order_release_settings"),
                                QStringLiteral("order_photos")};
    for (const QString& table : tables) {
        // The companies table is the one that carries the company's identity in id; the other
        // tables refer to it through company_id.
        const QString column = table == u"companies" ? QStringLiteral("id") : QStringLiteral("company_id");
        const QString ofA = QStringLiteral("select * from %1 where %2 = '%3'").arg(table, column, s_companyA);
        const QString ofAll = QStringLiteral("select * from %1").arg(table);
        // The counts for A's owner and worker give the zero below its meaning: the row is there,
        // and company B's owner just cannot see it.
        EXPECT_EQ(s_session->as(s_ownerA, ofA).rows, 1) << table.toStdString();
        EXPECT_EQ(s_session->as(s_workerA, ofA).rows, 1) << table.toStdString();
        EXPECT_EQ(s_session->as(s_ownerB, ofA).rows, 0) << table.toStdString();
        // Without any filter the same user gets one row, their own company's, although the table
        // also holds A's row. A policy that leaked foreign rows would raise this count even if the
        // filtered query above looked right.
        EXPECT_EQ(s_session->as(s_ownerB, ofAll).rows, 1) << table.toStdString();
    }
}

TEST_F(TestSchema, MembersOfOneCompanyCannotWriteTheOther)
{
    const Outcome insert = s_session->as(
        s_ownerB, QStringLiteral("insert into customers (company_id, name) values ('%1', 'Obcy')").arg(s_companyA));
    // An inserted row is checked against the policy and refused with an error, unlike the updates
    // and deletes below, which simply find no row to work on.
    EXPECT_EQ(insert.sqlState, QStringLiteral("42501"));
    // Zero rows, and not -1, is the expected result: the statement is allowed to run, but the
    // policy hides A's customer from it.
    EXPECT_EQ(
        s_session
            ->as(s_ownerB, QStringLiteral("update customers set name = 'X' where company_id = '%1'").arg(s_companyA))
            .rows,
        0);
    EXPECT_EQ(
        s_session->as(s_ownerB, QStringLiteral("delete from applicators where company_id = '%1'").arg(s_companyA)).rows,
        0);
    EXPECT_EQ(
        s_session->as(s_ownerB, QStringLiteral("update companies set name = 'X' where id = '%1'").arg(s_companyA)).rows,
        0);
    // Moving one's own row into the other company is refused too.
    const Outcome move = s_session->as(
        s_ownerB,
        QStringLiteral("update customers set company_id = '%1' where company_id = '%2'").arg(s_companyA, s_companyB));
    // The row being moved belongs to B and can be updated, so the refusal has to come from
    // checking the new company_id and not from the row being hidden.
    EXPECT_EQ(move.sqlState, QStringLiteral("42501"));
    // An item cannot be hung under the other company's order.
    const Outcome item =
        s_session->as(s_ownerB, QStringLiteral("insert into order_items (company_id, order_id, name, area_m2) "
                                               "select '%1', id, 'Obcy', 1 from orders where company_id = '%2'")
                                    .arg(s_companyB, s_companyA));
    // The inner select runs under the same policies and finds none of A's orders, so the insert
    // succeeds with nothing to insert. No SQLSTATE is expected here, just a count of zero.
    EXPECT_EQ(item.rows, 0);
}

// One rule as plain data: who runs which statement and what must come of it. It holds placeholders
// instead of ids, because the table of cases is built before the set-up has created any user or
// company.
struct RuleCase {
    const char* name;
    // The order of these names is the index into the users array of the test body, so the two have
    // to change together.
    enum { OwnerA, WorkerA, ManagerA, OwnerB, ReaderA } user;
    // %A = company A, %W = the worker, %M = the manager, %O = A's owner, %B = B's owner, %L = A's station, %R = A's
    // order
    const char* statement;
    // Read just for allowed statements; cases with a refusal put 0 here and it is not compared. An
    // allowed statement may also expect 0, which means that the policy hid the rows.
    qint64 rows;                // expected affected rows when allowed
    const char* refusal;        // expected SQLSTATE when refused, else nullptr
    const char* word = nullptr; // code word the refusal message must carry
};

// Makes GoogleTest show the case by its name; without it the parameter would be printed as raw
// bytes.
void PrintTo(const RuleCase& rule, std::ostream* os) { *os << rule.name; }

// Adds the case parameter to the shared fixture. It counts as a suite of its own, so its set-up
// runs separately from that of the plain tests.
class TestSchemaRules : public TestSchema, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TestSchemaRules, Applies)
{
    const RuleCase& rule = GetParam();
    // Filled in when the test runs, since the ids come from the set-up. Must follow the order of
    // the enum in RuleCase: ManagerA is 2 and picks the third entry.
    const QString users[] = {s_ownerA, s_workerA, s_managerA, s_ownerB, s_readerA};
    QString statement = QString::fromUtf8(rule.statement);
    // The replacements run one after another on the same text. That is harmless because the
    // inserted ids consist of hex digits and hyphens and cannot contain a placeholder. A new
    // statement must avoid a literal percent sign followed by one of these capital letters, such
    // as a LIKE pattern '%A'.
    statement.replace(QStringLiteral("%A"), s_companyA)
        .replace(QStringLiteral("%W"), s_workerA)
        .replace(QStringLiteral("%M"), s_managerA)
        .replace(QStringLiteral("%O"), s_ownerA)
        .replace(QStringLiteral("%B"), s_ownerB)
        .replace(QStringLiteral("%L"), s_lineA)
        .replace(QStringLiteral("%R"), s_orderA);
    // Run without keep, so even a successful case is rolled back. This is why the case that
    // removes the worker does not disturb the others that act as that worker.
    const Outcome outcome = s_session->as(users[rule.user], statement);
    if (rule.refusal) {
        EXPECT_EQ(outcome.sqlState, QString::fromLatin1(rule.refusal)) << ::testing::PrintToString(outcome);
        // Several refusals share one SQLSTATE: 42501 comes from the table policies as well as from
        // the checks inside functions. The code word shows that the intended check refused the
        // call.
        if (rule.word) {
            EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(rule.word))) << outcome.message.toStdString();
        }
    } else {
        // The SQLSTATE is checked first so that an unexpected refusal prints the server's message
        // and not just a wrong count.
        EXPECT_TRUE(outcome.sqlState.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(outcome.rows, rule.rows);
    }
}

// Read the last columns together. A count of 0 with nullptr means the statement ran and found no
// row, as when a worker updates the company; 0 with 42501 means it was refused, as when the owner
// hands the company away. Function calls expect 1 because a select of one value returns one row.
// StaleRevisionConflicts sends revision 0 for a batch seeded at 1, while KindNeverChanges sends
// the matching 1, so that only the changed kind can be at fault. The size limit is tried with 51
// changes, one above fifty.
const RuleCase ruleCases[] = {
    {"OwnerUpdatesCompany", RuleCase::OwnerA, "update companies set phone = '1' where id = '%A'", 1, nullptr},
    {"WorkerUpdateOfCompanyMatchesNothing", RuleCase::WorkerA, "update companies set phone = '1' where id = '%A'", 0,
     nullptr},
    {"ManagerUpdateOfCompanyMatchesNothing", RuleCase::ManagerA,
     "update companies set menu_preferences = '{}' where id = '%A'", 0, nullptr},
    {"OwnerCannotHandTheCompanyAway", RuleCase::OwnerA, "update companies set owner_user_id = '%W' where id = '%A'", 0,
     "42501"},
    {"WorkerManagesCustomersByDefault", RuleCase::WorkerA,
     "insert into customers (company_id, name) values ('%A', 'Nowy')", 1, nullptr},
    {"WorkerWithoutInventoryRightAddsNoApplicator", RuleCase::WorkerA,
     "insert into applicators (company_id, name) values ('%A', 'X')", 0, "42501"},
    {"ManagerWithInventoryRightAddsApplicator", RuleCase::ManagerA,
     "insert into applicators (company_id, name) values ('%A', 'X')", 1, nullptr},
    {"WorkerCannotChangeReleaseRules", RuleCase::WorkerA,
     "update order_release_settings set require_photo = true where company_id = '%A'", 0, nullptr},
    {"OwnerChangesReleaseRules", RuleCase::OwnerA,
     "update order_release_settings set require_photo = true where company_id = '%A'", 1, nullptr},
    {"WorkerCannotRaiseOwnRights", RuleCase::WorkerA,
     "update company_members set can_view_prices = true, role = 'manager' where user_id = '%W'", 0, nullptr},
    {"ManagerCannotRaiseOwnRights", RuleCase::ManagerA,
     "update company_members set can_view_prices = true where user_id = '%M'", 0, nullptr},
    {"ManagerCannotEditTheOwner", RuleCase::ManagerA,
     "update company_members set can_view_prices = false where user_id = '%O'", 0, nullptr},
    {"ManagerCannotRemoveTheOwner", RuleCase::ManagerA, "delete from company_members where user_id = '%O'", 0, nullptr},
    {"ManagerCannotMakeAnOwner", RuleCase::ManagerA, "update company_members set role = 'owner' where user_id = '%W'",
     0, "42501"},
    {"ManagerCannotGrantARightTheyLack", RuleCase::ManagerA,
     "update company_members set can_view_prices = true where user_id = '%W'", 0, "42501"},
    {"ManagerGrantsARightTheyHold", RuleCase::ManagerA,
     "update company_members set can_manage_inventory = true where user_id = '%W'", 1, nullptr},
    {"ManagerRemovesAWorker", RuleCase::ManagerA, "delete from company_members where user_id = '%W'", 1, nullptr},
    {"WorkerCannotRemoveAnyone", RuleCase::WorkerA, "delete from company_members where user_id = '%M'", 0, nullptr},
    {"OwnerInvitesAManager", RuleCase::OwnerA,
     "insert into company_invites (code, company_id, role, can_view_prices) values ('ABCDEFGHJK', '%A', 'manager', "
     "true)",
     1, nullptr},
    {"InviteCannotClaimTheOwnerRole", RuleCase::OwnerA,
     "insert into company_invites (code, company_id, role) values ('ABCDEFGHJK', '%A', 'owner')", 0, "42501"},
    {"InviteCannotSetItsOwnExpiry", RuleCase::OwnerA,
     "insert into company_invites (code, company_id, role, expires_at) values ('ABCDEFGHJK', '%A', 'worker', "
     "now() + interval '1 year')",
     0, "42501"},
    {"WorkerCannotInvite", RuleCase::WorkerA,
     "insert into company_invites (code, company_id, role) values ('ABCDEFGHJK', '%A', 'worker')", 0, "42501"},
    {"ManagerInviteCannotGrantARightTheyLack", RuleCase::ManagerA,
     "insert into company_invites (code, company_id, role, can_view_prices) values ('ABCDEFGHJK', '%A', 'worker', "
     "true)",
     0, "42501"},
    {"OtherCompanyCannotInvite", RuleCase::OwnerB,
     "insert into company_invites (code, company_id, role) values ('ABCDEFGHJK', '%A', 'worker')", 0, "42501"},
    {"ManagerListsTheTeam", RuleCase::ManagerA, "select list_company_members_for_management('%A')", 1, nullptr},
    {"WorkerCannotListTheTeam", RuleCase::WorkerA, "select list_company_members_for_management('%A')", 0, "42501",
     "company_access_denied"},
    {"OtherCompanyCannotListTheTeam", RuleCase::OwnerB, "select list_company_members_for_management('%A')", 0, "42501",
     "company_access_denied"},
    // Production records: read by the owner and members with an access row, costs only with prices, written only
    // through save_business_production by editors within the rights of each kind.
    {"OwnerReadsTheCost", RuleCase::OwnerA,
     "select * from business_production_records where company_id = '%A' and kind = 'cost'", 1, nullptr},
    {"EditorWithoutPricesReadsNoCost", RuleCase::WorkerA,
     "select * from business_production_records where company_id = '%A' and kind = 'cost'", 0, nullptr},
    {"ReaderReadsTheBatch", RuleCase::ReaderA,
     "select * from business_production_records where company_id = '%A' and kind = 'batch'", 1, nullptr},
    {"MemberWithoutAccessReadsNoRecord", RuleCase::ManagerA,
     "select * from business_production_records where company_id = '%A'", 0, nullptr},
    {"OtherCompanyReadsNoRecord", RuleCase::OwnerB, "select * from business_production_records where company_id = '%A'",
     0, nullptr},
    {"OwnerCannotInsertRecordsDirectly", RuleCase::OwnerA,
     "insert into business_production_records (company_id, id, kind) values ('%A', gen_random_uuid(), 'shift')", 0,
     "42501"},
    {"OwnerCannotUpdateRecordsDirectly", RuleCase::OwnerA,
     "update business_production_records set data = '{}' where company_id = '%A'", 0, "42501"},
    {"OwnerCannotGrantAccessDirectly", RuleCase::OwnerA,
     "insert into business_production_access (company_id, user_id) values ('%A', '%M')", 0, "42501"},
    {"MemberAsksForOwnAccess", RuleCase::ManagerA, "select business_production_access('%A')", 1, nullptr},
    {"OtherCompanyAsksForNoAccess", RuleCase::OwnerB, "select business_production_access('%A')", 0, "42501",
     "company_access_denied"},
    {"ReaderReadsLineReadings", RuleCase::ReaderA, "select business_line_latest('%A')", 1, nullptr},
    {"MemberWithoutAccessReadsNoLineReadings", RuleCase::ManagerA, "select business_line_latest('%A')", 0, "42501",
     "production_access_denied"},
    {"OtherCompanyReadsNoLineReadings", RuleCase::OwnerB, "select business_line_latest('%A')", 0, "42501",
     "production_access_denied"},
    {"EditorSavesAShift", RuleCase::WorkerA,
     "select save_business_production('%A', gen_random_uuid(), json_build_array(json_build_object('id', "
     "gen_random_uuid(), 'kind', 'shift', 'data', json_build_object('name', 'Ranna'), 'revision', 0, 'generation', 1, "
     "'expected_revision', 0)))",
     1, nullptr},
    {"ReaderCannotSave", RuleCase::ReaderA, "select save_business_production('%A', gen_random_uuid(), '[]')", 0,
     "42501", "production_access_denied"},
    {"MemberWithoutAccessCannotSave", RuleCase::ManagerA,
     "select save_business_production('%A', gen_random_uuid(), '[]')", 0, "42501", "production_access_denied"},
    {"OtherCompanyCannotSave", RuleCase::OwnerB, "select save_business_production('%A', gen_random_uuid(), '[]')", 0,
     "42501", "production_access_denied"},
    {"EditorWithoutPricesSavesNoCost", RuleCase::WorkerA,
     "select save_business_production('%A', gen_random_uuid(), json_build_array(json_build_object('id', "
     "gen_random_uuid(), 'kind', 'cost', 'data', json_build_object(), 'expected_revision', 0)))",
     0, "42501", "production_costs_denied"},
    {"EditorChangesNoStation", RuleCase::WorkerA,
     "select save_business_production('%A', gen_random_uuid(), json_build_array(json_build_object('id', "
     "gen_random_uuid(), 'kind', 'resource', 'data', json_build_object(), 'expected_revision', 0)))",
     0, "42501", "production_owner_only"},
    {"StaleRevisionConflicts", RuleCase::OwnerA,
     "select save_business_production('%A', gen_random_uuid(), json_build_array(json_build_object('id', (select id "
     "from business_production_records where company_id = '%A' and kind = 'batch'), 'kind', 'batch', 'data', "
     "json_build_object(), 'expected_revision', 0)))",
     0, "P0001", "production_conflict"},
    {"KindNeverChanges", RuleCase::OwnerA,
     "select save_business_production('%A', gen_random_uuid(), json_build_array(json_build_object('id', (select id "
     "from business_production_records where company_id = '%A' and kind = 'batch'), 'kind', 'shift', 'data', "
     "json_build_object(), 'expected_revision', 1)))",
     0, "22023", "production_kind_changed"},
    // The owner's grants of the production centre: only the company's owner, only to its other members.
    {"OwnerGrantsProductionAccess", RuleCase::OwnerA, "select set_business_production_access('%A', '%M', true, false)",
     1, nullptr},
    {"EditorCannotGrantProductionAccess", RuleCase::WorkerA,
     "select set_business_production_access('%A', '%M', true, true)", 0, "42501", "production_access_denied"},
    {"ManagerCannotGrantProductionAccess", RuleCase::ManagerA,
     "select set_business_production_access('%A', '%M', true, true)", 0, "42501", "production_access_denied"},
    {"OtherCompanyCannotGrantProductionAccess", RuleCase::OwnerB,
     "select set_business_production_access('%A', '%M', true, false)", 0, "42501", "production_access_denied"},
    {"OwnerCannotGrantAnOutsider", RuleCase::OwnerA, "select set_business_production_access('%A', '%B', true, false)",
     0, "22023", "production_member_not_found"},
    {"OwnerNeedsNoGrantOfTheirOwn", RuleCase::OwnerA, "select set_business_production_access('%A', '%O', true, false)",
     0, "22023", "production_member_not_found"},
    // Gateway keys of the lines: the owner's, for a station of the company; the keys themselves stay unreadable.
    {"OwnerMakesALineKey", RuleCase::OwnerA, "select create_business_line_key('%L')", 1, nullptr},
    {"EditorMakesNoLineKey", RuleCase::WorkerA, "select create_business_line_key('%L')", 0, "42501",
     "production_access_denied"},
    {"OtherCompanyMakesNoLineKey", RuleCase::OwnerB, "select create_business_line_key('%L')", 0, "22023",
     "production_line_not_found"},
    {"AKeyIsOnlyForAStation", RuleCase::OwnerA, "select create_business_line_key('%R')", 0, "22023",
     "production_line_not_found"},
    {"OwnerReadsNoLineKeys", RuleCase::OwnerA, "select * from business_line_keys", 0, "42501"},
    // Readings imported by the production centre's editors, checked as the gateway's would be.
    {"EditorImportsAReading", RuleCase::WorkerA,
     "select import_business_line_event('%L', 'e-1', '2026-05-04T10:00:00Z', 'running', '{\"counter\": 1}')", 1,
     nullptr},
    {"ReaderImportsNoReading", RuleCase::ReaderA,
     "select import_business_line_event('%L', 'e-2', '2026-05-04T10:00:00Z', 'running', '{}')", 0, "42501",
     "production_access_denied"},
    {"MemberWithoutAccessImportsNoReading", RuleCase::ManagerA,
     "select import_business_line_event('%L', 'e-3', '2026-05-04T10:00:00Z', 'running', '{}')", 0, "42501",
     "production_access_denied"},
    {"OtherCompanyImportsNoReading", RuleCase::OwnerB,
     "select import_business_line_event('%L', 'e-4', '2026-05-04T10:00:00Z', 'running', '{}')", 0, "22023",
     "production_line_not_found"},
    {"AReadingNeedsAKnownStatus", RuleCase::OwnerA,
     "select import_business_line_event('%L', 'e-5', '2026-05-04T10:00:00Z', 'broken', '{}')", 0, "22023",
     "invalid_line_status"},
    {"AReadingNeedsAReadableTime", RuleCase::OwnerA,
     "select import_business_line_event('%L', 'e-6', 'wczoraj', 'running', '{}')", 0, "22023", "invalid_observed_at"},
    {"AReadingHoldsAnObject", RuleCase::OwnerA,
     "select import_business_line_event('%L', 'e-7', '2026-05-04T10:00:00Z', 'running', '[1]')", 0, "22023",
     "invalid_line_readings"},
    {"AReadingNeedsAnEventId", RuleCase::OwnerA,
     "select import_business_line_event('%L', ' ', '2026-05-04T10:00:00Z', 'running', '{}')", 0, "22023",
     "invalid_line_event"},
    // Progress links of customers' orders: the owner's, for a week at most, never for the own production.
    {"OwnerSharesAnOrder", RuleCase::OwnerA, "select create_business_order_share('%R', 7)", 1, nullptr},
    {"EditorSharesNoOrder", RuleCase::WorkerA, "select create_business_order_share('%R', 7)", 0, "42501",
     "production_access_denied"},
    {"OtherCompanySharesNoOrder", RuleCase::OwnerB, "select create_business_order_share('%R', 7)", 0, "22023",
     "order_not_found"},
    {"ALinkLastsAWeekAtMost", RuleCase::OwnerA, "select create_business_order_share('%R', 30)", 0, "22023",
     "invalid_valid_days"},
    {"OwnerRevokesLinks", RuleCase::OwnerA, "select revoke_business_order_shares('%R')", 1, nullptr},
    {"EditorRevokesNoLinks", RuleCase::WorkerA, "select revoke_business_order_shares('%R')", 0, "42501",
     "production_access_denied"},
    {"OtherCompanyRevokesNoLinks", RuleCase::OwnerB, "select revoke_business_order_shares('%R')", 0, "22023",
     "order_not_found"},
    {"OwnerReadsNoShareTokens", RuleCase::OwnerA, "select * from business_order_shares", 0, "42501"},
    {"BatchOfMoreThanFiftyRefused", RuleCase::OwnerA,
     "select save_business_production('%A', gen_random_uuid(), (select json_agg(json_build_object('id', "
     "gen_random_uuid(), 'kind', 'shift', 'data', json_build_object(), 'expected_revision', 0)) from "
     "generate_series(1, 51)))",
     0, "22023", "invalid_changes"},
};

// The case name becomes part of the test name, so it has to be unique in the table and consist of
// letters and digits; GoogleTest rejects duplicates and other characters such as spaces or
// hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, TestSchemaRules, ::testing::ValuesIn(ruleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Stands apart from the rule table because it needs an order of its own. The owner may share
// orders, so the refusal with 22023 and its code word is about this order being internal and not
// about the user's rights.
TEST_F(TestSchema, AnOrderOfTheOwnProductionGetsNoProgressLink)
{
    const QString internal = newId();
    // Inserted through owner() so that it is committed; a row added in a call of as() would be
    // rolled back before the next call could use it.
    s_session->owner(
        QStringLiteral("insert into orders (id, company_id, order_number, is_internal) values ('%1', '%2', "
                       "'PW/2026/0001', true)")
            .arg(internal, s_companyA));
    const Outcome outcome =
        s_session->as(s_ownerA, QStringLiteral("select create_business_order_share('%1', 7)").arg(internal));
    // Deleted before the result is checked, because the reading test expects exactly one order in
    // company A and would count this one as well.
    s_session->owner(QStringLiteral("delete from orders where id = '%1'").arg(internal));
    EXPECT_EQ(outcome.sqlState, QStringLiteral("22023"));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("internal_order_not_shared"))) << outcome.message.toStdString();
}

TEST_F(TestSchema, QualityPhotosAreWrittenByTheCentresEditorsAndReadByItsReaders)
{
    // The path starts with the company's id, which ties the photo to company A. No file is stored:
    // the test asks the permission function about the path directly.
    const QString photo = s_companyA + QStringLiteral("/a1b2c3d4-0000-4000-8000-000000000001.jpg");
    // A local table and not a set of RuleCase entries, because here a denial is the value false
    // and not an error. Being local, it is filled when the test runs, after the set-up has
    // assigned the user ids.
    const struct {
        const char* name;
        QString user;
        const char* operation;
        bool allowed;
    } cases[] = {
        {"OwnerWrites", s_ownerA, "write", true},
        {"EditorWrites", s_workerA, "write", true},
        {"ReaderDoesNotWrite", s_readerA, "write", false},
        {"ReaderReads", s_readerA, "read", true},
        {"MemberWithoutAccessDoesNotRead", s_managerA, "read", false},
        {"OtherCompanyDoesNotWrite", s_ownerB, "write", false},
        {"OtherCompanyDoesNotRead", s_ownerB, "read", false},
    };
    for (const auto& row : cases) {
        const Outcome outcome =
            s_session->as(row.user, QStringLiteral("select storage.allowed('%1', 'production-quality', '%2')")
                                        .arg(QString::fromLatin1(row.operation), photo));
        // A denial must be an ordinary answer, so any SQLSTATE is a failure. The check is fatal
        // and ends the test at the first such row.
        ASSERT_TRUE(outcome.sqlState.isEmpty()) << row.name << ": " << outcome.message.toStdString();
        // The boolean result was turned into text by the session, hence the comparison with the
        // words true and false.
        EXPECT_EQ(outcome.firstValue, row.allowed ? QStringLiteral("true") : QStringLiteral("false")) << row.name;
    }
}

TEST_F(TestSchema, TeamListPutsTheOwnerFirstWithEveryRight)
{
    // Asked as the manager, who holds the right to manage employees but was not given the one to
    // view prices. The function must still report that the owner has both.
    const Outcome listed =
        s_session->as(s_managerA, QStringLiteral("select list_company_members_for_management('%1')").arg(s_companyA));
    ASSERT_TRUE(listed.sqlState.isEmpty()) << listed.message.toStdString();
    // The function answers with one JSON value holding the entire list, so the session's first
    // value is the complete text to parse. Text that is not valid JSON would throw here.
    const auto members = nlohmann::json::parse(listed.firstValue.toStdString());
    // The owner, the worker, the manager and the reader added by the production seeding. The check
    // is fatal because the lines below index into the array.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["user_id"], s_ownerA.toStdString());
    EXPECT_EQ(members[0]["role"], "owner");
    EXPECT_EQ(members[0]["can_view_prices"], true);
    EXPECT_EQ(members[0]["can_manage_employees"], true);
    // Checks that the keys are present whatever they hold; a null login code or display name would
    // pass.
    for (const auto& member : members) {
        EXPECT_TRUE(member.contains("staff_login_code"));
        EXPECT_TRUE(member.contains("display_name"));
    }
}

} // namespace
