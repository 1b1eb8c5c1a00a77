#pragma once
// Two local companies on the local backend: a seller that sends FA invoices to the buyer's tax number, and the
// buyer, whose purchases screen state downloads them.

#include "support/AppDataOverride.h"
#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Clock.h"
#include "purchases/PurchasesTabState.h"

namespace tinctoria::test {

inline const QString buyerNip = QStringLiteral("7792389217");
inline const QString sellerNip = QStringLiteral("5261041727");

class BackendPurchasesFixture : public TwoSidedStoreTest {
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
        FaXmlFixture invoice;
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

    const LocalZone m_zone;
    std::optional<AppDataOverride> m_appData;
    Person m_seller;
    QString m_sellerCompany;
    std::unique_ptr<PurchasesTabState> m_tab;
    std::unique_ptr<PurchasesState> m_state;
};

} // namespace tinctoria::test
