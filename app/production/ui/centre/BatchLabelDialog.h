#pragma once
// "Partia <code>": the batch's QR code, its order and pieces, and printing its 50 × 50 mm label.

#include "production/ui/centre/CentreContext.h"
#include "records/ProductionRecord.h"

#include <QDialog>

namespace tinctoria {

class BatchLabelDialog : public QDialog {
    Q_OBJECT
public:
    // `payload` is the batch's label text, made before the dialog (a batch whose ids are no UUIDs gets no dialog).
    BatchLabelDialog(const CentreContext& context, const ProductionRecord& batch, const QString& orderNumber,
                     const QString& payload);
};

// Makes the payload of the signed-in company's batch (failing for ids that are no UUIDs) and opens the dialog.
void showBatchLabelDialog(const CentreContext& context, const ProductionRecord& batch, const QString& orderNumber);

// The label PDF handed to the system print dialog as "Tinctoria-partia".
QCoro::Task<void> printBatchLabel(CentreContext context, ProductionRecord batch, QString orderNumber);

} // namespace tinctoria
