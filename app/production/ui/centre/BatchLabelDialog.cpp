/*
 * Shows a batch's QR code and prints its label as a PDF. showBatchLabelDialog makes the payload
 * and then the dialog, whose print button leads to printBatchLabel. Both steps go through
 * context.run, so their failures end up with the page's runner. The dialog and the label use the
 * batch as it was when the dialog was asked for.
 */
#include "production/ui/centre/BatchLabelDialog.h"

#include "base/Errors.h"
#include "engine/Printing.h"
#include "production/centre/BatchList.h"
#include "production/centre/BatchQrPayload.h"
#include "production/pdf/BatchLabelPdf.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tinctoria {

namespace {

constexpr int labelDialogQrSide = 220;

QString companyOf(const CentreContext& context) { return context.store.data().companyId.value_or(QString()); }

// Drops the fraction towards zero, so 12.9 gives 12. NaN and infinity give 0, because converting
// them to an integer is undefined.
qint64 wholeQuantity(const ProductionRecord& batch)
{
    const double quantity = batch.number("quantity");
    return std::isfinite(quantity) ? qint64(std::trunc(quantity)) : 0;
}

} // namespace

BatchLabelDialog::BatchLabelDialog(const CentreContext& context, const ProductionRecord& batch,
                                   const QString& orderNumber, const QString& payload)
    : QDialog(context.page ? context.page->window() : nullptr)
{
    setObjectName(QStringLiteral("batch-label-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Partia ") + batch.text("code"), 360);
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);
    // The drawing function is optional: without it the dialog opens with the order line and can
    // still print.
    if (context.services.qrCode) {
        QWidget* code = context.services.qrCode(payload, labelDialogQrSide, 14);
        code->setParent(frame->body());
        code->setObjectName(QStringLiteral("batch-label-qr"));
        column->addWidget(code, 0, Qt::AlignHCenter);
    }
    auto* order = new QLabel(orderNumber + QStringLiteral(" • ") + wholePieces(batch.number("quantity"))
                                 + QStringLiteral(" szt."),
                             frame->body());
    order->setObjectName(QStringLiteral("batch-label-order"));
    order->setAlignment(Qt::AlignCenter);
    column->addWidget(order);
    auto* hint = new QLabel(QStringLiteral("Kod partii — wyszukaj w Centrum produkcji"), frame->body());
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    QPushButton* print = frame->addAction(QStringLiteral("batch-label-print"), QStringLiteral("Drukuj / PDF"));
    frame->addClose(QStringLiteral("batch-label-close"));
    // Both lambdas hold copies, since the references given to the constructor may be gone by the
    // time the button is clicked.
    connect(print, &QPushButton::clicked, this, [context, batch, orderNumber] {
        context.run([context, batch, orderNumber] { return printBatchLabel(context, batch, orderNumber); });
    });
}

void showBatchLabelDialog(const CentreContext& context, const ProductionRecord& batch, const QString& orderNumber)
{
    context.run([context, batch, orderNumber]() -> QCoro::Task<void> {
        const QString payload = buildBatchQrPayload(companyOf(context), batch.id());
        auto* dialog = new BatchLabelDialog(context, batch, orderNumber, payload);
        // open() returns at once and nothing here keeps the pointer. Without this attribute,
        // closed dialogs would pile up as children of the window. The action also ends here, which
        // leaves the one-at-a-time runner free for the print button.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        co_return;
    });
}

// The parameters are taken by value so that the coroutine keeps its own batch and order number
// while the print dialog is awaited.
QCoro::Task<void> printBatchLabel(CentreContext context, ProductionRecord batch, QString orderNumber)
{
    QByteArray pdf =
        buildBatchLabelPdf(companyOf(context), batch.id(), batch.text("code"), orderNumber, wholeQuantity(batch));
    // Checked after the PDF is built, so a failure in building it is the one reported even when
    // there is no printing service.
    if (!context.services.printing)
        throw StateError(QStringLiteral("Brak drukowania"));
    engine::PrintJob job{std::move(pdf), QStringLiteral("Tinctoria-partia"), QSizeF(50, 50), QMarginsF()};
    QCoro::Task<bool> printing = context.services.printing->printWithDialog(std::move(job));
    co_await std::move(printing);
}

} // namespace tinctoria
