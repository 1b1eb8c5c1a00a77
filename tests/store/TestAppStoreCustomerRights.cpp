// Customer changes need the right to manage customers; the company lookup checks the NIP and the session before it
// asks the server.

#include "support/OrdersFixture.h"

#include "base/Errors.h"

namespace tinctoria::test {
namespace {

using TestAppStoreCustomerRights = OrdersFixture;

// Takes the data by value, so the caller's copy stays as it was. Setting the role alone is not
// enough: a worker whose canManageCustomers is left as in the base data may still manage
// customers, as the next test shows.
Json workerWithoutCustomerRight(Json data)
{
    data["memberRole"] = "worker";
    data["canManageCustomers"] = false;
    return data;
}

TEST_F(TestAppStoreCustomerRights, MemberWithoutTheRightChangesNothing)
{
    load(workerWithoutCustomerRight(baseData()));
    const QString denied = QStringLiteral("Brak uprawnień do zarządzania klientami.");
    Customer added;
    added.id = QStringLiteral("c-2");
    added.name = QStringLiteral("Nowak");
    EXPECT_FALSE(m_store->mayManageCustomers());
    // A refusal comes back as the task's value, a message for the user, and not as an exception;
    // std::nullopt stands for success.
    EXPECT_EQ(runTask(m_store->addCustomer(added)), denied);
    // The dereference copies the stored customer, so the new name can reach the store through
    // updateCustomer alone.
    Customer renamed = *m_store->customerById(customerA);
    renamed.name = QStringLiteral("Inna nazwa");
    EXPECT_EQ(runTask(m_store->updateCustomer(renamed)), denied);
    EXPECT_EQ(runTask(m_store->deleteCustomer(renamed)), denied);

    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    ASSERT_EQ(m_store->data().customers.size(), 1);
    EXPECT_EQ(m_store->data().customers[0].name, QStringLiteral("Jan Kowalski"));
}

TEST_F(TestAppStoreCustomerRights, OwnerAndMemberWithTheRightMayManage)
{
    load();
    EXPECT_TRUE(m_store->mayManageCustomers());
    Json worker = baseData();
    worker["memberRole"] = "worker";
    load(worker);
    EXPECT_TRUE(m_store->mayManageCustomers());
    Customer added;
    added.id = QStringLiteral("c-2");
    added.name = QStringLiteral("Nowak");
    EXPECT_EQ(runTask(m_store->addCustomer(added)), std::nullopt);
}

TEST_F(TestAppStoreCustomerRights, FindCustomerByNipComparesDigitsOnly)
{
    load();
    EXPECT_EQ(m_store->findCustomerByNip(QStringLiteral("123-456-78-90"))->id, customerA);
    // 1234567890 would fail the NIP checksum (230 mod 11 is 10, which is no digit), so this search
    // compares digits without validating them.
    EXPECT_EQ(m_store->findCustomerByNip(QStringLiteral("1234567890"))->id, customerA);
    EXPECT_FALSE(m_store->findCustomerByNip(QStringLiteral("123456789")).has_value());
    EXPECT_FALSE(m_store->findCustomerByNip(QStringLiteral("brak")).has_value());
    EXPECT_FALSE(m_store->findCustomerByNip(QString()).has_value());
}

TEST_F(TestAppStoreCustomerRights, LookupChecksNipBeforeSession)
{
    load();
    // Nothing, nine digits, a wrong check digit and eleven digits. The weighted sum of 526104172
    // is 30+10+42+2+0+16+5+42+14 = 161, and 161 mod 11 is 7, so the tenth digit must be 7 and
    // 5261041728 is refused.
    for (const char* wrong : {"", "526104172", "5261041728", "52610417270"}) {
        try {
            runTask(m_store->lookupCompanyByNip(QString::fromUtf8(wrong)));
            ADD_FAILURE() << "no failure for " << wrong;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP.")) << wrong;
        }
    }
    try {
        // Dashes are accepted, and a valid NIP gets as far as the session check, which fails
        // because this test does not sign in.
        runTask(m_store->lookupCompanyByNip(QStringLiteral("526-104-17-27")));
        ADD_FAILURE() << "no failure without a session";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Zaloguj się, aby pobrać dane firmy."));
    }
}

TEST_F(TestAppStoreCustomerRights, LookupWithUnreachableServerSaysSoInPolish)
{
    load();
    signIn(*m_store);
    try {
        runTask(m_store->lookupCompanyByNip(QStringLiteral("5261041727")));
        ADD_FAILURE() << "no failure with the server unreachable";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."));
    }
}

} // namespace
} // namespace tinctoria::test
