#pragma once

#include "purchases/PurchaseStatus.h"

class QWidget;

namespace tinctoria {

class ConfirmDialog;

// "Oznaczyć <n> faktur: <status>?" with "Anuluj" and "Potwierdź".
ConfirmDialog* purchaseBulkMarkDialog(QWidget* parent, int count, PurchaseStatus status);

} // namespace tinctoria
