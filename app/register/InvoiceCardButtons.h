#pragma once

#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

namespace tinctoria {

class InvoiceRegisterState;

// A button of a document's card on the narrow list: the command it runs, its caption and icon, and whether it can
// be pressed now.
struct InvoiceCardButton {
    QString key;
    QString caption;
    QString iconKey;
    bool enabled = true;

    bool operator==(const InvoiceCardButton&) const = default;
};

// The card's buttons for the document, in order. Each runs its key through the register's command runner.
QList<InvoiceCardButton> invoiceCardButtons(const InvoiceRegisterState& state, const Invoice& document);

} // namespace tinctoria
