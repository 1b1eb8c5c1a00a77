#pragma once
// The four ways one order's label leaves the label dialog: a shared PDF, the system print dialog, the label printer
// and a shared PNG. No widgets here: the dialog shows what these report.

#include "orders/ui/labels/LabelServices.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

enum class LabelOutput { pdf, print, labelPrinter, png };

// The key of each output ("pdf", "print", "supvan", "png").
QString labelOutputKey(LabelOutput output);

struct LabelOutputRequest {
    Order order;
    QString companyId;
    std::optional<QString> customerName;
    QRect anchor; // the dialog on screen, where a share starts from
};

struct LabelOutputFailure {
    QString message;               // for the dialog's error line
    std::optional<QString> notice; // a short notice as well, for failures of the printing or sharing service
    bool operator==(const LabelOutputFailure&) const = default;
};

inline const QString labelPrinterJobPrefix = QStringLiteral("Tinctoria — etykieta ");

// Builds the label (turned for the label printer) and hands it on. None when the output ran (a cancelled print
// dialog or save included) or when `stillOpen` said the dialog had gone before it was handed on.
QCoro::Task<std::optional<LabelOutputFailure>> runLabelOutput(LabelOutput output, LabelOutputRequest request,
                                                              LabelServices services, std::function<bool()> stillOpen);

} // namespace tinctoria
