/*
 * Covers how the invoice and payment stores of a company are found, shared and guarded. The
 * company id and the seller's tax number determine the folder, and one process keeps a single pair
 * of stores for it, so the purchases tab and other callers work on the same objects. Opening them
 * takes the owner role and a valid tax number. The fixture writes the company and role into local
 * data, and the tests change these to see access end and return.
 */
#include "support/AppDataOverride.h"
#include "support/StoreFixture.h"
#include "support/ThrownMessage.h"

#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "purchases/PurchasesTabState.h"
#include "sync/ApplicationSupportFolder.h"

using namespace tinctoria;
using test::runTask;

namespace test_purchase_stores {

// Separators as a user might type them; the stores are expected to hold the bare digits
// 7792389217.
const Json settingsWithNip = {{"sellerNip", "779-238 92 17"}};

class TestPurchaseStores : public test::AppStoreFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first, since the path below is built from its m_dir. The
        // override then directs application data into that temporary folder, where
        // openPurchaseStores puts its files.
        AppStoreFixture::SetUp();
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    }

    void workshop(const QString& companyId, const QString& role)
    {
        // Reloads the live store, so a call in the middle of a test switches company or role under
        // objects that were already prepared.
        writeData({{"companyId", companyId.toStdString()}, {"memberRole", role.toStdString()}});
        runTask(m_store->loadLocalData());
    }

    // Optional because its path is known only in SetUp.
    std::optional<test::AppDataOverride> m_appData;
};

TEST(TestPurchaseStoresFolder, NamesTheFolderBySanitisedCompanyAndTaxNumber)
{
    // The slash, the space and the letter ą each become an underscore, while the hyphen and the
    // existing underscore stay: "firma/1 ą-x_y" gives "firma_1__-x_y".
    EXPECT_EQ(purchaseFolder(QStringLiteral("/data"), QStringLiteral("firma/1 ą-x_y"), QStringLiteral("7792389217")),
              QStringLiteral("/data/ksef-purchases/PROD/firma_1__-x_y/7792389217"));
}

TEST(TestPurchaseStoresFolder, OneFolderHasOnePairInTheProcess)
{
    const QString folder = QStringLiteral("/tmp/tinctoria-test-pair");
    PurchaseStores first = purchaseStoresFor(folder, QStringLiteral("c"), QStringLiteral("7792389217"));
    const PurchaseStores second = purchaseStoresFor(folder, QStringLiteral("c"), QStringLiteral("7792389217"));
    EXPECT_EQ(first.invoices, second.invoices);
    EXPECT_EQ(first.payments, second.payments);
    // The same base folder with another company gives another pair, so the base folder alone does
    // not identify one.
    EXPECT_NE(purchaseStoresFor(folder, QStringLiteral("d"), QStringLiteral("7792389217")).invoices, first.invoices);
    // The pair lives while anyone holds it.
    first = {};
    EXPECT_EQ(purchaseStoresFor(folder, QStringLiteral("c"), QStringLiteral("7792389217")).invoices, second.invoices);
}

TEST_F(TestPurchaseStores, OpensTheLoadedPairOfTheOwnersCompany)
{
    workshop(QStringLiteral("firma-1"), QStringLiteral("owner"));
    const PurchaseStores stores = runTask(openPurchaseStores(*m_store, settingsWithNip));
    EXPECT_TRUE(stores.invoices->isLoaded());
    EXPECT_TRUE(stores.payments->isLoaded());
    EXPECT_EQ(stores.invoices->nip(), QStringLiteral("7792389217"));
    EXPECT_EQ(stores.invoices->folder(),
              purchaseFolder(applicationSupportFolder(), QStringLiteral("firma-1"), QStringLiteral("7792389217")));
    // The purchases tab of the same company works on the very same stores.
    PurchasesTabState tab(*m_store, settingsWithNip);
    // The stores variable above is still holding the pair, so the tab must receive the same
    // objects, not merely equal ones.
    const PurchasesState::Inputs prepared = runTask(tab.prepare());
    EXPECT_EQ(prepared.invoices, stores.invoices);
    EXPECT_EQ(prepared.payments, stores.payments);
}

TEST_F(TestPurchaseStores, RefusesWithoutOwnerOrTaxNumber)
{
    workshop(QStringLiteral("firma-1"), QStringLiteral("worker"));
    EXPECT_EQ(test::thrownMessage([&] { runTask(openPurchaseStores(*m_store, settingsWithNip)); }),
              QStringLiteral("Brak dostępu."));
    // The same wrong role gives a different text here: the tab does its own check and tells the
    // user what to choose.
    PurchasesTabState tab(*m_store, settingsWithNip);
    EXPECT_EQ(test::thrownMessage([&] { runTask(tab.prepare()); }),
              QStringLiteral("Wybierz lakiernię jako właściciel."));

    workshop(QStringLiteral("firma-1"), QStringLiteral("owner"));
    // Ten digits, but the last one is wrong. The weighted sum of the first nine is 249, which
    // leaves 7 when divided by 11, so the number has to end in 7, not 8.
    const Json wrongNip = {{"sellerNip", "779-238-92-18"}};
    EXPECT_EQ(test::thrownMessage([&] { runTask(openPurchaseStores(*m_store, wrongNip)); }),
              QStringLiteral("Uzupełnij NIP lakierni w ustawieniach faktur."));
    PurchasesTabState withoutNip(*m_store, Json::object());
    EXPECT_EQ(test::thrownMessage([&] { runTask(withoutNip.prepare()); }),
              QStringLiteral("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."));
}

TEST_F(TestPurchaseStores, TheCompanyIdStaysWholeInTheStoresAndThePathAndIsSanitisedOnlyInTheFolder)
{
    workshop(QStringLiteral("firma/1 a"), QStringLiteral("owner"));
    PurchasesTabState tab(*m_store, settingsWithNip);
    const PurchasesState::Inputs prepared = runTask(tab.prepare());
    // The id takes three forms: underscores in the folder name, percent signs in the request path,
    // and unchanged in the stores. Replacing characters loses information, so the id must not be
    // read back from the folder name.
    EXPECT_TRUE(prepared.invoices->folder().endsWith(QStringLiteral("/ksef-purchases/PROD/firma_1_a/7792389217")));
    EXPECT_EQ(prepared.invoices->companyId(), QStringLiteral("firma/1 a"));
    EXPECT_EQ(prepared.payments->companyId(), QStringLiteral("firma/1 a"));
    EXPECT_EQ(prepared.client->path(),
              QStringLiteral("/functions/v1/ksef-production/companies/firma%2F1%20a/purchases"));
    EXPECT_TRUE(prepared.hasAccess());
    // Another company or role ends the access of what was prepared.
    workshop(QStringLiteral("firma-2"), QStringLiteral("owner"));
    EXPECT_FALSE(prepared.hasAccess());
    workshop(QStringLiteral("firma/1 a"), QStringLiteral("manager"));
    EXPECT_FALSE(prepared.hasAccess());
    workshop(QStringLiteral("firma/1 a"), QStringLiteral("owner"));
    EXPECT_TRUE(prepared.hasAccess());
}

TEST_F(TestPurchaseStores, TheTabShowsTheFailureUntilItIsPreparedAgain)
{
    workshop(QStringLiteral("firma-1"), QStringLiteral("owner"));
    PurchasesTabState tab(*m_store, Json::object());
    // Only starts the preparation, so the test waits for the phase to leave preparing. The failure
    // ends up in errorText instead of being thrown, as it is when prepare() is awaited directly.
    tab.prepareAgain();
    ASSERT_TRUE(test::waitUntil([&tab] { return tab.phase() != PurchasesTabState::Phase::preparing; }));
    EXPECT_EQ(tab.phase(), PurchasesTabState::Phase::failed);
    EXPECT_EQ(tab.errorText(), QStringLiteral("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."));
}

} // namespace test_purchase_stores
