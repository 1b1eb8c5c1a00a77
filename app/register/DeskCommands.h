#pragma once
// The command column of the register's desk: which commands it lists for the selected document, under which labels,
// and which of them can run now.

#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

class InvoiceRegisterState;

struct DeskCommand {
    // The runner's key; "history" runs the view command.
    QString key;
    QString label;
    QString iconKey;
    bool available = false;
    QString tooltip;
    // A divider stands above it.
    bool dividerBefore = false;

    bool operator==(const DeskCommand&) const = default;
};

// In order. A menu command is available while the register is idle and the selected document's "Więcej" menu offers
// its key ("KSeF · status i UPO" whenever it offers the panel); "Historia dokumentu" whenever a document is selected
// and the register is idle. "Wystaw zaliczkową" and "Rozlicz zaliczki" are listed for a proforma only.
QList<DeskCommand> deskCommands(const InvoiceRegisterState& state, const std::optional<Invoice>& selected);

} // namespace tinctoria
