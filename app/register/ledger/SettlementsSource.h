#pragma once
// Where the settlements ledger reads its rows and how it opens a row's document or its settlement: the register's
// sales documents and the company's pair of received-invoice stores, for one opening of the ledger. Widget-free: the
// pages that open come from the opener.

#include "einvoicing/FaXmlInvoice.h"
#include "invoices/model/Invoice.h"
#include "purchases/PurchaseStores.h"
#include "register/ledger/SettlementEntry.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

// A received document opened from the ledger: its payments page (settlement) or its preview.
struct LedgerPurchasePage {
    bool settlement = false;
    PurchaseStores stores;
    QString ksefNumber;
    QByteArray xml;
    FaXmlInvoice invoice;
};

class SettlementsSource {
public:
    struct Inputs {
        // The register is still shown, the member is the owner of the company captured at opening and the
        // register's store belongs to it.
        std::function<bool()> canRead;
        // Every document of the register's store.
        std::function<QCoro::Task<QList<Invoice>>()> loadInvoices;
        // The company's loaded pair of received-invoice stores (openPurchaseStores).
        std::function<QCoro::Task<PurchaseStores>()> openStores;
        // Shows the page over the register and completes when it has been closed.
        std::function<QCoro::Task<void>(LedgerPurchasePage page)> showPurchase;
        // The payment dialog (settlement) or the history of the sales document, completing when it has closed.
        std::function<QCoro::Task<void>(Invoice document, bool settlement)> showSales;
    };

    explicit SettlementsSource(Inputs inputs);

    bool canRead() const { return m_inputs.canRead && m_inputs.canRead(); }
    // The sales rows, then the purchase rows with the warning on what could not be read. Fails with "Brak
    // dostępu." without access (also when access went while reading); a failure of the sales part passes on.
    QCoro::Task<SettlementsData> loadSettlements();
    // Opens the row's document (settlement false) or its settlement; nothing without access. Fails with "Najpierw
    // pobierz XML w zakładce Zakupy." for a received invoice without XML and "Dokument niedostępny." for a sales
    // document that is gone.
    QCoro::Task<void> openLedgerDocument(SettlementEntry row, bool settlement);

private:
    Inputs m_inputs;
    // The pair the last load read the purchases from, kept for the row actions.
    std::optional<PurchaseStores> m_stores;
};

} // namespace tinctoria
