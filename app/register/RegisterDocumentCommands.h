#pragma once
// The entries of a document's actions menu that record money or issue a settlement, with the register icon of each.

#include "invoices/model/Invoice.h"
#include "register/RegisterMenuEntries.h"

#include <QList>

namespace tinctoria {

// In the menu's order: "refund_unallocated" for an issued document holding unassigned money (`settledAmount`, what
// a proforma holds that no advance or refund took up), "pay" for an issued, unconverted document with something
// due ("Zarejestruj zwrot" when overpaid, else "Dodaj wpłatę"), "advance" for an issued, unconverted proforma.
QList<RegisterMenuEntry> documentMoneyCommands(const Invoice& document, qint64 settledAmount);
// The register icon drawn beside an action key.
QString registerActionIcon(const QString& key);

} // namespace tinctoria
