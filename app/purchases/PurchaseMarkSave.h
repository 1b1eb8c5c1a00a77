#pragma once

#include "purchases/PurchaseInvoiceMark.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tinctoria {

class PurchaseInvoiceStore;

// Stores the mark edited on a document's page and gives the notice to show: "Zapisano własne oznaczenie.", or, when
// the document has a mark conflict, that the conflict waits on the list. A failed store throws StateError "Nie
// zapisano oznaczenia. Spróbuj ponownie.".
QCoro::Task<QString> saveOwnPurchaseMark(std::shared_ptr<PurchaseInvoiceStore> store, QString ksefNumber,
                                         PurchaseInvoiceMark mark);

} // namespace tinctoria
