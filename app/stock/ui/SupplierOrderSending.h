#pragma once
// Handing a prepared order to a paint supplier on: the e-mail dialog, or the clipboard for a text message. The
// purchase orders are stored before the text leaves, once.

#include "orders/CustomerContact.h"
#include "purchasing/SupplierOrderForm.h"
#include "records/PaintSupplier.h"

#include <QCoroTask>

class QWidget;

namespace tinctoria {

class AppStore;

inline const QString orderCopiedNotice = QStringLiteral("Treść zamówienia skopiowano. Wklej ją do swojej wiadomości.");

// By e-mail: the dialog with the supplier's address (maybe empty), storing the purchase orders as it hands the
// message on. Otherwise: stores them, then copies the message and says so; a failed save is shown instead and
// nothing is copied. Ends quietly when the page has gone.
QCoro::Task<void> sendSupplierOrder(QWidget* page, AppStore& store, PaintSupplier supplier, SupplierOrder order,
                                    bool byEmail, UrlOpener openUrl);

} // namespace tinctoria
