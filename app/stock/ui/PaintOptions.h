#pragma once
// The actions of a paint tile's menu "Opcje farby".

#include "records/Powder.h"
#include "stock/ui/PaintStockServices.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tinctoria {

class AppStore;

// Runs the action of the menu entry: "order", "delivery", "correction", "history", "edit" or "delete"; any other
// value does nothing. Completes when the action is over.
QCoro::Task<void> onPaintOptionSelected(QWidget* page, AppStore& store, Powder paint, QString value,
                                        PaintStockServices services);

// "Usunąć farbę?" with the paint's RAL and name; on "Usuń" deletes the card through the store and shows a refusal
// at the bottom of the page.
QCoro::Task<void> deletePaintWithConfirmation(QWidget* page, AppStore& store, Powder paint);

// "Zamów u dostawcy": ordering needs a paint supplier, so without one the suppliers dialog opens first; then the
// paint's own supplier (else the first) is offered in "Zamów <RAL>" and the order is sent the chosen way.
QCoro::Task<void> orderPaintFromSupplier(QWidget* page, AppStore& store, Powder paint, UrlOpener openUrl);

} // namespace tinctoria
