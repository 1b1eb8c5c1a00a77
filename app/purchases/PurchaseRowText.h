#pragma once
// The texts of one received invoice in the list, the same in the narrow tiles and the wide table.

#include <QString>

#include <optional>

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// "1 234,50 PLN": the metadata's gross amount as the XML writes amounts, a blank and the currency.
QString purchaseGrossText(const PurchaseInvoiceMeta& row);

// The lines of the payment cell.
struct PurchasePaymentCellText {
    // "Zapłacona wg wystawcy", "Częściowo zapłacona wg wystawcy", "Zapłacona", the balance's status or "Nieustalona".
    QString status;
    // "Na fakturze: <payment forms of the XML>" or "Na fakturze: brak XML".
    QString onInvoice;
    // "Zapłata: Przelew + Gotówka" when the own register counts payments.
    std::optional<QString> paidBy;
    // The payment register holds an entry waiting for confirmation.
    bool pending = false;
    // An amount is due on an invoice of a positive amount: the cell offers "Oznacz jako zapłaconą".
    bool offerMarkPaid = false;
};

PurchasePaymentCellText purchasePaymentText(const PurchasesState& state, const PurchaseInvoiceMeta& row);

} // namespace tinctoria
