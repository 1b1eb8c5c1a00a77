// Customers against the local backend: offline additions arrive once, device-side refusals send nothing, the server
// refuses members without the right even when they bypass the application, and the company lookup answers from
// its sample register.

#include "support/TwoSidedStoreTest.h"

#include "backend/FunctionsClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "customers/CompanyLookupMessage.h"
#include "customers/CustomerCardText.h"
#include "customers/CustomerEditorForm.h"

namespace tinctoria::test {
namespace {

// The helpers put rows straight into the server's tables, so a device learns of them only by
// syncing. Each test then compares the store's customers, the server's customers or both with the
// expected id and name pairs.
class TestBackendCustomers : public TwoSidedStoreTest {
protected:
    void insertServerCustomer(const QString& id, const QString& name, const QString& taxId = {})
    {
        server().sql(QStringLiteral("insert into public.customers (id, company_id, name, tax_id) values "
                                    "($1::uuid, $2::uuid, $3, $4)"),
                     {utf8(id), utf8(m_companyId), utf8(name), utf8(taxId)});
    }

    // The customer must already be on the server, as the new order refers to it by id. The order
    // gets its own fresh id, so one customer can be given several orders.
    void insertServerOrder(const QString& customerId, const QString& number)
    {
        server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number, customer_id) values "
                                    "($1::uuid, $2::uuid, $3, $4::uuid)"),
                     {utf8(newId()), utf8(m_companyId), utf8(number), utf8(customerId)});
    }

    // The lookup's failure text, or the success message.
    static QString lookupMessage(AppStore& store, const QString& nip)
    {
        // Success and failure both end as one string, so a single table can hold the expected text
        // for either. Exceptions other than AppError pass through and fail the test.
        try {
            return companyLookupSuccessMessage(runTask(store.lookupCompanyByNip(nip)));
        } catch (const AppError& error) {
            return error.message();
        }
    }
};

TEST_F(TestBackendCustomers, CustomerAddedOfflineArrivesOnce)
{
    // The session is obtained while the server can be reached; the offline store can't sign in by
    // itself and restores this one instead.
    const QString session = savedSession();
    Customer ferrum = customer(QStringLiteral("Ferrum"));
    ferrum.taxId = QStringLiteral("5261041727");
    {
        // No connection can be made to a closed port, so the addition is accepted on the device
        // and stays queued.
        auto offline = makeStore(server().closedPortUrl());
        seedDataFile(*offline);
        runTask(offline->backend().auth().restoreSession(session));
        EXPECT_EQ(runTask(offline->addCustomer(ferrum)), std::nullopt);
        EXPECT_EQ(storeCustomers(*offline), (QList<std::pair<QString, QString>>{{ferrum.id, ferrum.name}}));
        EXPECT_EQ(offline->syncStatus(), AppStore::queuedChangesNotice);
        // The first store is finished before another one opens the saved data, so two stores don't
        // work on it at once.
        offline->dispose();
    }
    AppStore& online = keep(makeStore());
    // Loading the local data brings the queued addition into the second store. It has to come
    // before the sync, which sends it.
    runTask(online.loadLocalData());
    signIn(online);
    syncOnce(online);
    // The second pass would reveal an operation that stayed queued after being sent, or a customer
    // added twice.
    syncOnce(online);

    EXPECT_TRUE(online.data().pendingOperations.isEmpty());
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{ferrum.id, ferrum.name}}));
    EXPECT_EQ(storeCustomers(online), serverCustomers());
    // The size is asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(online.data().customers.size(), 1);
    EXPECT_EQ(online.data().customers[0].taxId, ferrum.taxId);
}

TEST_F(TestBackendCustomers, DuplicateNipAndCustomerWithOrdersAreRefusedOnTheDevice)
{
    const QString heldId = newId();
    insertServerCustomer(heldId, QStringLiteral("Ferrum"), QStringLiteral("5261041727"));
    insertServerOrder(heldId, QStringLiteral("ZL/2026/0001"));
    insertServerOrder(heldId, QStringLiteral("ZL/2026/0002"));
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    syncOnce(store);
    ASSERT_EQ(store.data().customers.size(), 1);

    Customer copy = customer(QStringLiteral("Ferrum bis"));
    // The same number as the stored 5261041727, written with dashes. The name differs, so the
    // refusal can only come from comparing tax numbers without their separators.
    copy.taxId = QStringLiteral("526-104-17-27");
    EXPECT_EQ(runTask(store.addCustomer(copy)), QStringLiteral("Klient o tym numerze NIP jest już zapisany."));

    const Customer held = store.data().customers[0];
    // Counts the orders the sync brought to the device, here 2. The card's text includes that
    // number, while the refusal of deleteCustomer() below is a general sentence without it.
    const int orderCount = int(ordersOfCustomer(store.data().orders, held.id).size());
    EXPECT_EQ(customerDeleteBlockedText(orderCount), QStringLiteral("Klient ma 2 zleceń i nie może zostać usunięty."));
    EXPECT_EQ(runTask(store.deleteCustomer(held)), QStringLiteral("Nie można usunąć klienta, który ma zlecenia."));

    // A refusal must leave no operation behind, otherwise the next sync would send the change to
    // the server.
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{heldId, QStringLiteral("Ferrum")}}));
    EXPECT_EQ(storeCustomers(store), serverCustomers());
}

TEST_F(TestBackendCustomers, MemberWithoutTheRightIsRefusedByTheServer)
{
    const QString heldId = newId();
    insertServerCustomer(heldId, QStringLiteral("Ferrum"));
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json{{"can_manage_customers", false}});
    AppStore& store = keep(makeStore());
    signIn(store, worker);

    // The calls go straight to the backend and skip the store's own checks, so the refusal has to
    // come from the server.
    Customer intruder = customer(QStringLiteral("Dopisany bez prawa"));
    Json params = Json::object();
    params["resource"] = "customers";
    params["record_data"] = intruder.toRow(m_companyId);
    EXPECT_THROW(runTask(store.backend().rpc(QStringLiteral("save_company_record"), params)), BackendError);
    Customer renamed = customer(QStringLiteral("Zmieniony bez prawa"));
    // Reusing the stored customer's id turns the second call into a change of an existing row; the
    // first one tried to add a new row.
    renamed.id = heldId;
    params["record_data"] = renamed.toRow(m_companyId);
    EXPECT_THROW(runTask(store.backend().rpc(QStringLiteral("save_company_record"), params)), BackendError);
    // Row-level security hides the row from the delete instead of failing it.
    try {
        // Either outcome is accepted here, an error or a delete that touches nothing. The
        // comparison of the server's customers at the end decides whether the row survived.
        runTask(store.backend().from(QStringLiteral("customers")).remove().eq(QStringLiteral("id"), heldId).execute());
    } catch (const BackendError&) {
    }

    // One unchanged row covers all three attempts: nothing was added, renamed or deleted.
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{heldId, QStringLiteral("Ferrum")}}));
}

TEST_F(TestBackendCustomers, CompanyLookupAnswersFromTheSampleRegister)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);

    // Spaces at both ends and mixed separators inside are dropped before the lookup: " 526-104-17
    // 27 " is answered as 5261041727.
    const CompanyLookupResult found = runTask(store.lookupCompanyByNip(QStringLiteral(" 526-104-17 27 ")));
    EXPECT_EQ(found.name, QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(found.nip, QStringLiteral("5261041727"));
    EXPECT_EQ(found.address, QStringLiteral("ul. Przemysłowa 14, 02-232 Warszawa"));

    // The first three numbers are found, with more or fewer details in the message. The last two
    // differ in kind: 9512345675 has a correct control digit (the weighted sum is 225, which
    // leaves 5 when divided by 11) but no entry, while 1234567890 leaves 10, which can't be a
    // control digit.
    const std::pair<const char*, const char*> cases[] = {
        {"526-104-17-27", "Dane pobrane: rejestr REGON • REGON 146258391 • Czynny podatnik VAT"},
        {"894 310 67 27", "Dane pobrane: rejestr REGON"},
        {"5213378908", "Dane pobrane: rejestr REGON • REGON 015734220 • Podmiot wykreślony z rejestru VAT"},
        {"9512345675", "Nie znaleziono firmy o numerze NIP 9512345675 w rejestrze."},
        {"1234567890", "Podaj prawidłowy, 10-cyfrowy numer NIP."},
    };
    for (const auto& [nip, message] : cases)
        EXPECT_EQ(lookupMessage(store, QString::fromUtf8(nip)), QString::fromUtf8(message)) << nip;

    // The unreachable store receives a valid session, so its failure is about the connection. The
    // signed-out store below is the reverse case: its server can be reached, but it has no
    // session.
    const QString session = QString::fromUtf8(json::dump(toJson(*store.backend().auth().session())));
    AppStore& unreachable = keep(makeStore(server().closedPortUrl()));
    runTask(unreachable.backend().auth().restoreSession(session));
    EXPECT_EQ(lookupMessage(unreachable, QStringLiteral("5261041727")),
              QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."));

    AppStore& signedOut = keep(makeStore());
    EXPECT_EQ(lookupMessage(signedOut, QStringLiteral("5261041727")),
              QStringLiteral("Zaloguj się, aby pobrać dane firmy."));
}

TEST_F(TestBackendCustomers, ServerFunctionRefusesAnonymousCallers)
{
    AppStore& store = keep(makeStore());
    Json body = Json::object();
    // The number is one the register knows, so the call can't fail because of its content.
    body["nip"] = "5261041727";
    try {
        // Invoking the function directly skips the store's own sign-in message and reaches the
        // server without a session.
        runTask(store.backend().functions().invoke(QStringLiteral("lookup-company"), body));
        // Getting past the call is itself the failure. ADD_FAILURE() only records it and doesn't
        // throw, so the handler below can't hide it.
        ADD_FAILURE() << "an anonymous lookup was answered";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.httpStatus(), 401);
    }
}

} // namespace
} // namespace tinctoria::test
