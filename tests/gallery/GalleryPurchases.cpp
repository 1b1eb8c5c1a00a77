#include "GalleryFixture.h"

#include "support/AppDataOverride.h"
#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"

#include "base/Clock.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "purchases/PurchasesTabState.h"
#include "purchases/ui/PurchasePeriodDialog.h"
#include "purchases/ui/PurchasesScreen.h"
#include "purchases/ui/PurchasesTab.h"
#include "sync/ApplicationSupportFolder.h"

namespace tinctoria::test {
namespace {

const QString workshopNip = QStringLiteral("7792389217");

class GalleryPurchases : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        loadWorkshop();
    }
    void TearDown() override
    {
        m_stores = {};
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    QString companyId() const { return m_store->data().companyId.value_or(QString()); }

    void addInvoice(int serial, const char* seller, const char* issued, const char* gross, const char* currency,
                    const FaXmlFixture* fixture)
    {
        const QString number =
            QStringLiteral("5261041727-202503%1-4F2A9C1B7E%2-3D").arg(issued + 8).arg(serial, 2, 10, QLatin1Char('0'));
        const Json row = {{"ksefNumber", number.toStdString()},
                          {"invoiceNumber", QStringLiteral("FV/%1/03/2025").arg(serial * 7).toStdString()},
                          {"issueDate", issued},
                          {"seller", seller},
                          {"sellerNip", "5261041727"},
                          {"netAmount", gross},
                          {"vatAmount", "0.00"},
                          {"grossAmount", gross},
                          {"currency", currency}};
        runTask(m_stores.invoices->putRows({PurchaseInvoiceMeta::fromJson(row)}));
        if (fixture) {
            FaXmlFixture copy = *fixture;
            FaXmlFixture* xml = &copy;
            xml->sellerName = QString::fromUtf8(seller);
            xml->issueDate = QString::fromLatin1(issued);
            xml->gross = QString::fromLatin1(gross);
            xml->currency = QString::fromLatin1(currency);
            runTask(m_stores.invoices->writeXml(number, xml->bytes()));
        }
        m_numbers.append(number);
    }

    // An own payment against the basis of the archived XML.
    void pay(const QString& number, const char* amount)
    {
        const std::optional<QByteArray> bytes = runTask(m_stores.invoices->readXml(number));
        ASSERT_TRUE(bytes);
        const PurchasePaymentBasis basis = PurchasePaymentBasis::fromXml(FaXmlInvoice::parseBytes(*bytes));
        runTask(m_stores.payments->setBasis(number, basis));
        PurchasePaymentEntry::Fields f;
        f.id = QStringLiteral("6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a%1")
                   .arg(m_numbers.indexOf(number), 2, 10, QLatin1Char('0'));
        f.kind = QStringLiteral("payment");
        f.amount = QString::fromLatin1(amount);
        f.paidOn = QStringLiteral("2025-03-15");
        f.basis = basis;
        runTask(m_stores.payments->addPending(number, PurchasePaymentEntry::create(f), [] { return true; }));
    }

    // An archive of received invoices in every state the list tells apart.
    void fillArchive()
    {
        m_stores = purchaseStoresFor(purchaseFolder(applicationSupportFolder(), companyId(), workshopNip), companyId(),
                                     workshopNip);
        runTask(m_stores.invoices->load());
        runTask(m_stores.payments->load());
        FaXmlFixture soon;
        soon.dueDate = QStringLiteral("2025-03-21");
        addInvoice(1, "Łódź Farby Sp. z o.o.", "2025-03-17", "1230.00", "PLN", &soon);
        FaXmlFixture late;
        late.dueDate = QStringLiteral("2025-03-10");
        late.paymentForm = QStringLiteral("1");
        addInvoice(2, "Proszki i Lakiery Kraków Spółka Komandytowa Oddział w Nowej Hucie", "2025-03-03", "2460.00",
                   "PLN", &late);
        FaXmlFixture settled;
        addInvoice(3, "Hurtownia Metali Wrocław", "2025-03-05", "615.00", "PLN", &settled);
        FaXmlFixture correction;
        correction.net = QStringLiteral("-97.56");
        correction.vat = QStringLiteral("-22.44");
        addInvoice(4, "Łódź Farby Sp. z o.o.", "2025-03-12", "-120.00", "PLN", &correction);
        FaXmlFixture paid;
        paid.paidOn = QStringLiteral("2025-03-08");
        addInvoice(5, "Zawieszki Poznań", "2025-03-08", "86.10", "PLN", &paid);
        addInvoice(6, "Pulverlack GmbH", "2025-03-14", "310.50", "EUR", nullptr);
        pay(m_numbers[1], "500.00");
        pay(m_numbers[2], "615.00");
        runTask(m_stores.invoices->setMark(m_numbers[2], {true, PurchaseStatus::accepted, QString()}));
        runTask(m_stores.invoices->setMark(m_numbers[4], {true, PurchaseStatus::accountant, QString()}));
    }

    static QWidget* readyTab(PurchasesTab* tab)
    {
        waitUntil([tab] {
            return tab->state().phase() != PurchasesTabState::Phase::preparing
                   && (!tab->screen() || !tab->screen()->state().loading());
        });
        return tab;
    }

    const LocalZone m_zone;
    std::optional<AppDataOverride> m_appData;
    PurchaseStores m_stores;
    QStringList m_numbers;
};

TEST_F(GalleryPurchases, TabWithoutTaxNumber)
{
    render(QStringLiteral("purchases-no-nip"),
           [this] { return readyTab(new PurchasesTab(*m_store, Json::object(), [] {})); });
}

TEST_F(GalleryPurchases, List)
{
    fillArchive();
    const Json settings = {{"sellerNip", workshopNip.toStdString()}};
    render(QStringLiteral("purchases-list"),
           [this, settings] { return readyTab(new PurchasesTab(*m_store, settings, [] {})); });
}

TEST_F(GalleryPurchases, PeriodDialog)
{
    render(QStringLiteral("purchases-period-dialog"), [] {
        return new PurchasePeriodDialog(nullptr, QDate(2020, 1, 1), QDate(2025, 3, 20), QDate(2025, 3, 1),
                                        QDate(2025, 3, 20));
    });
}

} // namespace
} // namespace tinctoria::test
