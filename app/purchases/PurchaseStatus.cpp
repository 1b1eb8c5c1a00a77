/*
 * Maps each review status to its Polish label.
 */
#include "purchases/PurchaseStatus.h"

namespace tinctoria {

QString purchaseStatusLabel(PurchaseStatus status)
{
    switch (status) {
    case PurchaseStatus::review:
        return QStringLiteral("Do weryfikacji");
    case PurchaseStatus::accepted:
        return QStringLiteral("Sprawdzona");
    case PurchaseStatus::accountant:
        return QStringLiteral("Przekazana księgowości");
    case PurchaseStatus::disputed:
        return QStringLiteral("Do wyjaśnienia");
    }
    // Reached just by a value outside the named statuses, such as a cast number; its label is
    // empty.
    return {};
}

} // namespace tinctoria
