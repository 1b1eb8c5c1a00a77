// Received invoices from both sides: one local company sends an invoice to another's tax number, the buyer
// downloads the period and keeps it on the device, and sees it again offline after a restart.

#include "support/AppDataOverride.h"
#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/ThrownMessage.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Clock.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesTabState.h"

#include <QFile>

using namespace tinctoria;
using test::runTask;

namespace test_backend_purchases {

const QString buyerNip = QStringLiteral("7792389217");
const QString sellerNip = QStringLiteral("5261041727");

class TestBackendPurchases : public test::TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_appData.emplace(m_folder.filePath(QStringLiteral("appdata")).toUtf8());
        Clock::setFixed(*Instant::fromLocalFields(2025, 4, 2, 9));
        server().sql(QStringLiteral("update companies set tax_id = $2 where id = $1::uuid"),
                     {utf8(m_companyId), utf8(buyerNip)});
        m_seller = createPerson(QStringLiteral("seller"));
        m_sellerCompany = createCompany(m_seller, QStringLiteral("Łódź Farby"));
        server().sql(QStringLiteral("update companies set tax_id = $2 where id = $1::uuid"),
                     {utf8(m_sellerCompany), utf8(sellerNip)});
    }
    void TearDown() override
    {
        m_state.reset();
        Clock::setFixed(std::nullopt);
        TwoSidedStoreTest::TearDown();
    }

    // The seller company sends an FA(3) invoice to the buyer's tax number; its KSeF number.
    QString send(const QString& toNip = buyerNip, const QString& issueDate = QStringLiteral("2025-03-10"))
    {
        test::FaXmlFixture invoice;
        invoice.sellerNip = sellerNip;
        invoice.buyerNip = toNip;
        invoice.issueDate = issueDate;
        const Json row = server().fileKsefDocument(invoice.bytes(), {{"seller_company_id", utf8(m_sellerCompany)}});
        return text(row.at("ksefNumber"));
    }

    // The purchases screen's state of the store's member, prepared by the tab and first loaded.
    PurchasesState& openPurchases(AppStore& store, const Json& invoiceSettings = Json::object())
    {
        m_state.reset();
        m_tab = std::make_unique<PurchasesTabState>(store, invoiceSettings);
        m_state = std::make_unique<PurchasesState>(runTask(m_tab->prepare()));
        runTask(m_state->loadStores());
        return *m_state;
    }

    static void selectMarch(PurchasesState& state) { state.selectRange(QDate(2025, 3, 1), QDate(2025, 3, 31)); }

    const test::LocalZone m_zone;
    std::optional<test::AppDataOverride> m_appData;
    Person m_seller;
    QString m_sellerCompany;
    std::unique_ptr<PurchasesTabState> m_tab;
    std::unique_ptr<PurchasesState> m_state;
};

TEST_F(TestBackendPurchases, TheBuyerDownloadsTheInvoiceSentToItsNipAndSeesItOfflineAfterARestart)
{
    const QString number = send();
    send(sellerNip);
    AppStore& buyer = keep(makeStore());
    signIn(buyer);
    syncOnce(buyer);
    ASSERT_EQ(buyer.data().companyTaxId, buyerNip);

    PurchasesState& state = openPurchases(buyer);
    selectMarch(state);
    runTask(state.downloadPeriod());
    ASSERT_EQ(state.errorText(), std::nullopt);
    const PurchaseVisibleList list = state.visibleList();
    const QList<PurchaseInvoiceMeta>& visible = list.rows;
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible.front().ksefNumber(), number);
    EXPECT_EQ(purchaseGrossText(visible.front()), QStringLiteral("1 230,00 PLN"));
    EXPECT_EQ(state.paymentBalanceOf(visible.front())->basis().dueDate(), QStringLiteral("2025-03-24"));
    EXPECT_EQ(state.deadlineOf(visible.front()).label(), QStringLiteral("9 dni po terminie"));
    EXPECT_EQ(state.summaryOf(list).gross.front().text, QStringLiteral("1 230,00"));
    const QString xmlFile = state.invoiceStore().xmlFile(number);
    ASSERT_TRUE(QFile::exists(xmlFile));

    // The archived XML is read again, not downloaded: a document KSeF would now answer differently does not reach
    // the device.
    test::FaXmlFixture changed;
    changed.buyerNip = sellerNip;
    server().sql(QStringLiteral("update ksef.documents set xml = $2 where ksef_number = $1"),
                 {utf8(number), changed.bytes().toStdString()});
    runTask(state.downloadPeriod());
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_EQ(state.rangeFetch()->checkedCount(), 1);

    // A restart without a connection: the same folder, read again from the files alone.
    const QString folder = state.invoiceStore().folder();
    m_state.reset();
    m_tab.reset();
    AppStore& offline = keep(makeStore(server().closedPortUrl()));
    runTask(offline.loadLocalData());
    PurchasesState& again = openPurchases(offline, {{"sellerNip", utf8(buyerNip)}});
    ASSERT_EQ(again.invoiceStore().folder(), folder);
    selectMarch(again);
    const PurchaseVisibleList restoredList = again.visibleList();
    const QList<PurchaseInvoiceMeta>& restored = restoredList.rows;
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(again.deadlineOf(restored.front()).label(), QStringLiteral("9 dni po terminie"));
    EXPECT_EQ(again.summaryOf(restoredList).gross.front().text, QStringLiteral("1 230,00"));
    EXPECT_EQ(purchasePaymentText(again, restored.front()).onInvoice, QStringLiteral("Na fakturze: Przelew"));
}

TEST_F(TestBackendPurchases, TheWorkerGetsNothingAndAnotherCompanysNumberIsRefused)
{
    const QString number = send();
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workers = keep(makeStore());
    signIn(workers, worker);
    syncOnce(workers);
    PurchasesTabState tab(workers, Json::object());
    EXPECT_EQ(test::thrownMessage([&] { runTask(tab.prepare()); }),
              QStringLiteral("Wybierz lakiernię jako właściciel."));

    // Even a client made by hand for the worker is refused by the server.
    PurchaseQueryClient byHand(
        workers.backend(), purchasesFunctionPath(m_companyId),
        [&workers]() -> std::optional<QString> { return workers.backend().auth().accessToken(); });
    EXPECT_EQ(test::thrownMessage([&] { runTask(byHand.download(number)); }),
              QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni."));

    // The seller's own company is no buyer of the document: its number is not found there.
    AppStore& seller = keep(makeStore());
    signIn(seller, m_seller);
    syncOnce(seller);
    PurchaseQueryClient sellers(
        seller.backend(), purchasesFunctionPath(m_sellerCompany),
        [&seller]() -> std::optional<QString> { return seller.backend().auth().accessToken(); });
    EXPECT_EQ(test::thrownMessage([&] { runTask(sellers.download(number)); }),
              QStringLiteral("Nie znaleziono faktury w KSeF."));
    // Nor may the buyer reach it through the seller's company.
    AppStore& buyer = keep(makeStore());
    signIn(buyer);
    PurchaseQueryClient throughSeller(
        buyer.backend(), purchasesFunctionPath(m_sellerCompany),
        [&buyer]() -> std::optional<QString> { return buyer.backend().auth().accessToken(); });
    EXPECT_EQ(test::thrownMessage([&] { runTask(throughSeller.download(number)); }),
              QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni."));
}

} // namespace test_backend_purchases
