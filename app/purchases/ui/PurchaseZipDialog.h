#pragma once

class QWidget;

namespace tinctoria {

class ConfirmDialog;

// "Paczka <n> faktur" with "Anuluj" and "Przygotuj ZIP": what the package holds before it is prepared.
ConfirmDialog* purchaseZipDialog(QWidget* parent, int count);

} // namespace tinctoria
