#pragma once

#include "base/Json.h"
#include "invoices/store/InvoiceStore.h"

#include <QCoroTask>
#include <QPointer>

namespace tinctoria {

class AppStore;

// What the invoice register screen's state holds for the settings dialogs of the register: the company's store, the
// settings as last loaded and whether the screen is still shown. The dialogs of the service catalogue, recurring
// invoices, the logo and the VAT checks save their keys through saveSettingsPatch.
class InvoiceRegisterStateBase {
public:
    InvoiceRegisterStateBase(AppStore& appStore, InvoiceStore* invoiceStore);
    virtual ~InvoiceRegisterStateBase();

    InvoiceStore* invoiceStore() const { return m_invoiceStore; }
    const Json& heldSettings() const noexcept { return m_heldSettings; }
    void setHeldSettings(Json settings) { m_heldSettings = std::move(settings); }
    bool isShown() const noexcept { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // Saves the patch's top-level keys over freshly loaded settings. Refuses when the screen was closed or the owner
    // of this store's company is no longer the one signed in, and when a patched key (other than "vatChecks") was
    // changed elsewhere since the settings were held. Afterwards the held settings are loaded again.
    QCoro::Task<void> saveSettingsPatch(Json patch);

protected:
    // The register made its company's store (at its first load); the store must outlive this state's use of it.
    void setInvoiceStore(InvoiceStore* store);

private:
    bool stillHasAccess() const;

    AppStore& m_appStore;
    QPointer<InvoiceStore> m_invoiceStore;
    Json m_heldSettings = Json::object();
    bool m_shown = true;
};

} // namespace tinctoria
