#pragma once
// The workshop's own review status of a received invoice (PurchaseStatus of the shared vocabularies, stored by its
// name), with the labels every list shows.

#include "records/NamedEnums.h"

#include <QString>

namespace tinctoria {

// "Do weryfikacji", "Sprawdzona", "Przekazana księgowości", "Do wyjaśnienia".
QString purchaseStatusLabel(PurchaseStatus status);

} // namespace tinctoria
