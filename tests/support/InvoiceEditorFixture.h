#pragma once
// A workshop on this device for the invoice editor and the register: the owner's company with a customer and two
// orders (one internal), its invoice settings, and the company's invoice register in the test's folder. The
// backend cannot be reached, so saves stay on the device; tests that need answers point a store of their own at a
// fixture server. The clock stands at 15 March 2026, 10:00.

#include "support/InvoiceFixtures.h"
#include "support/StoreFixture.h"

#include "base/Clock.h"
#include "invoices/editor/InvoiceEditorInputs.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"
#include "records/Customer.h"
#include "records/Order.h"

#include <memory>

namespace tinctoria::test {

inline const QString invoiceCompany = QStringLiteral("0f6a2c4e-1b3d-4e5f-8a7b-9c0d1e2f3a4b");
inline const QString invoiceCustomer = QStringLiteral("5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d");
inline const QString invoiceOrder = QStringLiteral("7b8c9d0e-1f2a-4b3c-8d4e-5f6a7b8c9d0e");
inline const QString internalGateOrderId = QStringLiteral("8c9d0e1f-2a3b-4c4d-8e5f-6a7b8c9d0e1f");

// A gate of 12.5 m² painted at 45 zł/m² (VAT added on top) for the saved customer.
inline Order invoiceableGate()
{
    Order order;
    order.id = invoiceOrder;
    order.number = QStringLiteral("ZL/2026/0042");
    order.customerId = invoiceCustomer;
    order.itemName = QStringLiteral("Brama przesuwna");
    order.quantity = 1;
    order.areaM2 = 12.5;
    order.paintingPricePerM2 = 45.0;
    order.addVat = true;
    order.revenueGross = 691.88;
    order.receivedAt = Instant::fromMicrosSinceEpoch(1772000000000000LL, true);
    return order;
}

inline Customer invoiceBuyer()
{
    Customer customer;
    customer.id = invoiceCustomer;
    customer.name = QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o.");
    customer.taxId = QStringLiteral("5261041727");
    customer.address = QStringLiteral("ul. Przemysłowa 14, 02-232 Warszawa");
    return customer;
}

// Seller data and a default VAT code, as the settings dialog leaves them.
inline Json invoiceSettings()
{
    Json settings = Json::object();
    settings["sellerName"] = "Lakiernia Proszkowa Orzeł";
    settings["sellerAddress"] = "ul. Fabryczna 1, 00-001 Warszawa";
    settings["sellerNip"] = "5260250995";
    settings["account"] = "PL61109010140000071219812874";
    settings["vat"] = "23";
    return settings;
}

class InvoiceEditorFixture : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        Clock::setFixed(Instant::fromLocalFields(2026, 3, 15, 10));
        loadInvoiceWorkshop(*m_store);
        m_invoices = std::make_shared<InvoiceStore>(registerFile(), invoiceCompany, m_store->backend());
    }

    void TearDown() override
    {
        AppStoreFixture::TearDown();
        Clock::setFixed(std::nullopt);
    }

    void loadInvoiceWorkshop(AppStore& store) const
    {
        Json data = Json::object();
        data["companyId"] = invoiceCompany.toStdString();
        data["companyName"] = "Lakiernia Proszkowa Orzeł";
        data["memberRole"] = "owner";
        data["customers"] = Json::array({invoiceBuyer().toJson()});
        Order internal = invoiceableGate();
        internal.id = internalGateOrderId;
        internal.number = QStringLiteral("ZL/2026/0043");
        internal.isInternal = true;
        internal.customerId.clear();
        data["orders"] = Json::array({invoiceableGate().toJson(), internal.toJson()});
        writeFile(store.dataFilePath(), json::dump(data));
        runTask(store.loadLocalData());
    }

    QString supportFolder() const { return m_dir.filePath(QStringLiteral("support")); }
    QString registerFile() const { return invoiceRegisterFile(supportFolder(), invoiceCompany); }

    InvoiceEditorInputs editorInputs(std::optional<Invoice> document = std::nullopt,
                                     std::optional<Order> order = std::nullopt, Json settings = invoiceSettings(),
                                     QList<Invoice> documents = {}) const
    {
        InvoiceEditorInputs inputs;
        inputs.store = m_store.get();
        inputs.invoiceStore = m_invoices;
        inputs.settings = std::move(settings);
        inputs.documents = std::move(documents);
        inputs.document = std::move(document);
        inputs.order = std::move(order);
        inputs.nbpHost = QUrl(QStringLiteral("http://127.0.0.1:9"));
        return inputs;
    }

    // The documents of the register file as the device holds them.
    QList<Invoice> storedDocuments() const { return readInvoiceRegisterNow(registerFile(), invoiceCompany); }

    // A draft of this company that passes every issue rule (a valid buyer NIP included).
    static Invoice companyDraft(const QString& id = QStringLiteral("9d0e1f2a-3b4c-4d5e-8f6a-7b8c9d0e1f2a"))
    {
        Invoice document = sampleInvoice(id, QStringLiteral("invoice"), invoiceCompany);
        document.buyer =
            partyMap("Ferrum Konstrukcje Stalowe Sp. z o.o.", "ul. Przemysłowa 14, 02-232 Warszawa", "5261041727");
        return document;
    }

    std::shared_ptr<InvoiceStore> m_invoices;
};

} // namespace tinctoria::test
