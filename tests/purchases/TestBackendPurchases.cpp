// Received invoices from both sides: one local company sends an invoice to another's tax number, the buyer
// downloads the period and keeps it on the device, and sees it again offline after a restart.

#include "purchases/BackendPurchasesFixture.h"
#include "support/ThrownMessage.h"

#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseRowText.h"

#include <QFile>

using namespace tinctoria;
using test::runTask;

namespace test_backend_purchases {

using test::buyerNip;
using test::sellerNip;

class TestBackendPurchases : public test::BackendPurchasesFixture {};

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

TEST_F(TestBackendPurchases, WithTheScreenOpenAnInvoiceSentMeanwhileArrivesWithTheNextAutomaticPassOnce)
{
    // The stand-in stamps stored documents with the real time: the passes run on it too. A tax number of its own
    // keeps the documents the other tests filed out of this archive.
    Clock::setFixed(std::nullopt);
    const QString ownNip = QStringLiteral("5213012567");
    server().sql(QStringLiteral("update companies set tax_id = $2 where id = $1::uuid"),
                 {utf8(m_companyId), utf8(ownNip)});
    AppStore& buyer = keep(makeStore());
    signIn(buyer);
    syncOnce(buyer);
    m_tab = std::make_unique<PurchasesTabState>(buyer, Json::object());
    PurchasesState::Inputs inputs = runTask(m_tab->prepare());
    inputs.pause = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    m_state = std::make_unique<PurchasesState>(inputs);
    PurchasesState& state = *m_state;
    runTask(state.loadStores());
    runTask(state.setAutoDownload(true));
    ASSERT_EQ(state.errorText(), std::nullopt);
    ASSERT_TRUE(state.autoSync()->enabled());
    ASSERT_TRUE(state.autoSync()->lastSuccess().has_value())
        << state.autoSync()->message().value_or(QString()).toStdString();

    ASSERT_EQ(state.invoiceStore().nip(), ownNip);
    const QString number = send(ownNip);
    ASSERT_FALSE(state.invoiceStore().rows().contains(number));
    runTask(state.autoDownloadTick());
    // Not yet: the next pass waits its 15 minutes.
    EXPECT_FALSE(state.invoiceStore().rows().contains(number));

    Clock::setFixed(Clock::nowUtc().addSecs(15 * 60));
    runTask(state.autoDownloadTick());
    ASSERT_TRUE(state.invoiceStore().rows().contains(number))
        << state.autoSync()->message().value_or(QString()).toStdString();
    EXPECT_TRUE(runTask(state.invoiceStore().readXml(number)).has_value());
    EXPECT_TRUE(state.parsedDocuments().contains(number));
    EXPECT_FALSE(state.busy());

    Clock::setFixed(Clock::nowUtc().addSecs(15 * 60));
    runTask(state.autoDownloadTick());
    int copies = 0;
    for (const QString& key : state.invoiceStore().rows().keys())
        copies += key == number ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(state.invoiceStore().rows().size(), 1);
}

} // namespace test_backend_purchases
