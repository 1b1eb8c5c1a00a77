/*
 * Saves one mark through the store and turns the outcome into the notice the user reads, with a
 * different text when the store lists the document among its conflicts.
 */
#include "purchases/PurchaseMarkSave.h"

#include "base/Errors.h"
#include "purchases/PurchaseInvoiceStore.h"

namespace tinctoria {

QCoro::Task<QString> saveOwnPurchaseMark(std::shared_ptr<PurchaseInvoiceStore> store, QString ksefNumber,
                                         PurchaseInvoiceMark mark)
{
    // Becomes true only once setMark has finished, so an exception of whatever type ends in the
    // one StateError below.
    bool stored = false;
    try {
        QCoro::Task<void> storing = store->setMark(ksefNumber, std::move(mark));
        co_await std::move(storing);
        stored = true;
    } catch (...) {
    }
    if (!stored)
        throw StateError(QStringLiteral("Nie zapisano oznaczenia. Spróbuj ponownie."));
    // Marks stay on this device, so there is nothing to exchange before the notice.
    co_return store->conflicts().contains(ksefNumber)
        ? QStringLiteral("Zapisano lokalnie. Konflikt wersji — wróć do listy i porównaj oznaczenia.")
        : QStringLiteral("Zapisano własne oznaczenie.");
}

} // namespace tinctoria
