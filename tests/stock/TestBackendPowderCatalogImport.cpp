// The catalogue import's per-row write against the local backend: a card is written once however often it is sent,
// a supplier named in the file is found or made under its name-based id, the server's limits reach the member as
// their texts, and members without both rights or of another workshop are refused by the server itself.

#include "support/ThrownMessage.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "stock/PowderImportRules.h"

namespace tinctoria::test {
namespace {

// Checks the write of single catalogue rows, mostly through the store's importPowderCatalogRow
// and, where the server alone must decide, through a direct call of the same server function. Card
// and supplier ids are computed from the server address, the workshop and the row's content, so
// sending a row again names the same card. The store's call returns true when the row was written
// and false when the server already had it; refusals arrive as exceptions whose text is compared.
class TestBackendPowderCatalogImport : public TwoSidedStoreTest {
protected:
    AppStore& ownerStore()
    {
        AppStore& store = keep(makeStore());
        seedDataFile(store);
        signIn(store);
        return store;
    }

    // Building a card twice from the same names gives the same id, which lets a test look up an
    // imported card by calling this again.
    Powder card(const QString& name, const QString& supplierName = {}) const
    {
        Powder powder;
        powder.name = name;
        powder.ralColor = QStringLiteral("RAL 9005");
        powder.finish = QStringLiteral("Gładka matowa");
        powder.quantityKg = 12.5;
        powder.minimumKg = 2;
        powder.unitCost = 31.5;
        const QString scope = powderImportScope(server().baseUrl(), m_companyId);
        // Without a supplier name supplierId stays unset, and the card's key is made with the
        // empty name.
        if (!supplierName.isEmpty())
            powder.supplierId =
                catalogImportUuid(scope + QStringLiteral("|supplier|") + normalizeImportText(supplierName));
        // Comes last because importKey is asked of the card once its fields are filled.
        powder.id = catalogImportUuid(scope + QStringLiteral("|powder|") + powder.importKey(supplierName));
        return powder;
    }

    // The workshop of the call and the workshop inside the row are separate arguments, so a test
    // can make them disagree.
    Json rpcParams(const QString& companyId, const Powder& powder, const QString& rowCompanyId) const
    {
        Json params = Json::object();
        params["target_company_id"] = utf8(companyId);
        params["paint_data"] = powder.toRow(rowCompanyId);
        params["supplier_name"] = "";
        return params;
    }
};

TEST_F(TestBackendPowderCatalogImport, WritesACardOnceAndMakesItsSupplierByName)
{
    AppStore& store = ownerStore();
    const Powder black = card(QStringLiteral("Czarny mat"), QStringLiteral("Proszki Śląsk"));
    EXPECT_TRUE(runTask(store.importPowderCatalogRow(black, QStringLiteral("Proszki Śląsk"))));
    // Sent again, as after an interrupted import: the server already has it.
    EXPECT_FALSE(runTask(store.importPowderCatalogRow(black, QStringLiteral("Proszki Śląsk"))));
    // A second card of the same supplier, written in other letters, finds the supplier made for the first.
    Powder white = card(QStringLiteral("Biały"), QStringLiteral("PROSZKI  SLASK"));
    white.ralColor = QStringLiteral("RAL 9010");
    EXPECT_TRUE(runTask(store.importPowderCatalogRow(white, QStringLiteral("PROSZKI  SLASK"))));

    EXPECT_EQ(serverPowderCount(), 2);
    ASSERT_EQ(store.data().paintSuppliers.size(), 1);
    EXPECT_EQ(store.data().paintSuppliers.first().id, *black.supplierId);
    // The first spelling stays; the second row does not rename the supplier.
    EXPECT_EQ(store.data().paintSuppliers.first().name, QStringLiteral("Proszki Śląsk"));
    EXPECT_EQ(store.powderById(white.id)->supplierId, black.supplierId);
    EXPECT_EQ(store.powderById(black.id), black);
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());

    // Both sides hold the same cards and supplier.
    auto fresh = makeStore();
    // This store starts from the seed file and gets its cards from the server, so equal lists show
    // that the importing device kept what was really stored.
    seedDataFile(*fresh);
    signIn(*fresh);
    syncOnce(*fresh);
    EXPECT_EQ(fresh->data().powders, store.data().powders);
    EXPECT_EQ(fresh->data().paintSuppliers, store.data().paintSuppliers);
    fresh->dispose();
}

TEST_F(TestBackendPowderCatalogImport, TheServersLimitsReachTheMemberAsTheirTexts)
{
    AppStore& store = ownerStore();
    // Both names match "proszki" once case and outer spaces are ignored, so the server cannot tell
    // which supplier is meant.
    server().sql(QStringLiteral("insert into public.paint_suppliers (company_id, name) values ($1::uuid, 'Proszki'), "
                                "($1::uuid, ' PROSZKI ')"),
                 {utf8(m_companyId)});
    EXPECT_EQ(thrownMessage([&] {
                  runTask(store.importPowderCatalogRow(card(QStringLiteral("A"), QStringLiteral("proszki")),
                                                       QStringLiteral("proszki")));
              }),
              QStringLiteral("Kilku dostawców ma tę samą nazwę. Uporządkuj ich nazwy i ponów import."));

    // The refused row above left no card, so 999 inserted ones leave room for exactly one: the
    // next import is the 1000th and the one after it is refused.
    server().sql(QStringLiteral("insert into public.powders (company_id, product_name, ral_color) select $1::uuid, "
                                "'Farba ' || n, '' from generate_series(1, 999) n"),
                 {utf8(m_companyId)});
    EXPECT_TRUE(runTask(store.importPowderCatalogRow(card(QStringLiteral("Tysięczna")), {})));
    EXPECT_EQ(thrownMessage([&] { runTask(store.importPowderCatalogRow(card(QStringLiteral("Za dużo")), {})); }),
              QStringLiteral("Osiągnięto limit 1000 kartotek farb. Pozostałych wierszy nie zapisano."));
    EXPECT_EQ(serverPowderCount(), 1000);
}

TEST_F(TestBackendPowderCatalogImport, MembersWithoutBothRightsOrOfAnotherWorkshopAreRefused)
{
    const Powder black = card(QStringLiteral("Czarny mat"));
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"),
              Json{{"can_manage_inventory", true}, {"can_view_prices", false}});
    const Person pricer = createPerson(QStringLiteral("pricer"));
    addMember(m_companyId, pricer, QStringLiteral("worker"),
              Json{{"can_manage_inventory", true}, {"can_view_prices", true}});
    const Person stranger = createPerson(QStringLiteral("stranger"));
    const QString otherCompany = createCompany(stranger, QStringLiteral("Inna lakiernia"));

    struct Call {
        const char* name;
        // A reference, so the persons declared above must outlive the list of calls.
        const Person& person;
        QString target;
        QString rowCompany;
    };
    // The last two cases differ from the others: there the row carries another workshop's id than
    // the call, and the pricer has both rights in the row's workshop but is no member of the
    // target.
    const QList<Call> refused{
        {"a worker without prices", worker, m_companyId, m_companyId},
        {"another workshop's owner", stranger, m_companyId, m_companyId},
        {"a row of another workshop sent to one's own", stranger, otherCompany, m_companyId},
        {"a row of one's own workshop sent to another", pricer, otherCompany, m_companyId},
    };
    for (const Call& call : refused) {
        auto device = makeStore();
        signIn(*device, call.person);
        // Calls the server function directly, past the store's own check of rights, so the refusal
        // can only come from the backend.
        EXPECT_THROW(runTask(device->backend().rpc(QStringLiteral("import_powder_catalog_row"),
                                                   rpcParams(call.target, black, call.rowCompany))),
                     BackendError)
            << call.name;
        device->dispose();
    }
    EXPECT_EQ(serverPowderCount(), 0);

    // The device refuses before asking, with the text the member sees.
    auto workerDevice = makeStore();
    // The file repeats the rights the server holds for this worker, so the store can see by itself
    // that prices are missing.
    seedDataFile(*workerDevice, Json{{"memberUserId", utf8(worker.id)},
                                     {"memberRole", "worker"},
                                     {"canManageInventory", true},
                                     {"canViewPrices", false}});
    signIn(*workerDevice, worker);
    EXPECT_EQ(thrownMessage([&] { runTask(workerDevice->importPowderCatalogRow(black, {})); }),
              QStringLiteral("Import wymaga logowania oraz dostępu do magazynu i cen."));
    workerDevice->dispose();

    // Both rights suffice without being the owner.
    auto pricerDevice = makeStore();
    seedDataFile(*pricerDevice, Json{{"memberUserId", utf8(pricer.id)},
                                     {"memberRole", "worker"},
                                     {"canManageInventory", true},
                                     {"canViewPrices", true}});
    signIn(*pricerDevice, pricer);
    // True means newly written, which also shows that the refused calls with this same card left
    // nothing behind.
    EXPECT_TRUE(runTask(pricerDevice->importPowderCatalogRow(black, {})));
    pricerDevice->dispose();
    EXPECT_EQ(serverPowderCount(), 1);
}

TEST_F(TestBackendPowderCatalogImport, ARowWaitsForTheRunningRefreshInsteadOfFailing)
{
    AppStore& store = ownerStore();
    // Holds up a request of the refresh, so that it is still running when the row is sent.
    server().stallNext(1, 400, QStringLiteral("/rest/v1/"));
    // The handler ignores a failed refresh; only its timing matters here.
    startDetached(store.refreshAll(), &store, [](std::exception_ptr) {});
    // Without a refresh in progress the import would have nothing to wait for and the test would
    // prove nothing.
    ASSERT_TRUE(store.refreshing());
    EXPECT_TRUE(runTask(store.importPowderCatalogRow(card(QStringLiteral("Czarny mat")), {})));
    // The row went after the refresh had ended, so the refresh's reading could not drop the new card.
    EXPECT_FALSE(store.refreshing());
    EXPECT_TRUE(store.powderById(card(QStringLiteral("Czarny mat")).id).has_value());
    EXPECT_EQ(serverPowderCount(), 1);
}

} // namespace
} // namespace tinctoria::test
