/*
 * Builds one order's label as a PDF, hands it to the service the chosen output needs and turns
 * what goes wrong into texts for the user. runLabelOutput is the way in: it holds the arguments,
 * awaits runOutput and catches what that throws. runOutput builds the PDF, asks whether the dialog
 * is still open and then branches; the PDF and PNG outputs both end in share. Failures travel as
 * exceptions up to runLabelOutput, where their own text goes to the log only.
 */
#include "orders/ui/labels/OrderLabelOutputs.h"

#include "base/Errors.h"
#include "engine/LabelPrinter.h"
#include "engine/Printing.h"
#include "engine/Sharing.h"
#include "orders/labels/LabelImage.h"
#include "orders/labels/OrderLabelPdf.h"

#include <QLoggingCategory>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcOrderLabels, "tinctoria.orders.labels")

const QString genericFailureText =
    QStringLiteral("Nie udało się przygotować lub przekazać etykiety. Spróbuj ponownie.");

QCoro::Task<void> share(engine::Sharing* sharing, QByteArray bytes, QString fileName, QString mimeType, QRect anchor)
{
    if (!sharing)
        throw StateError(QStringLiteral("Brak udostępniania plików"));
    engine::SharedFile file{std::move(bytes), std::move(fileName), std::move(mimeType), QString(), anchor};
    // The optional string that comes back is dropped, so a save the user cancels ends as quietly
    // as a finished one.
    QCoro::Task<std::optional<QString>> saving = sharing->shareFile(std::move(file));
    co_await std::move(saving);
}

QCoro::Task<void> runOutput(LabelOutput output, const LabelOutputRequest& request, const LabelServices& services,
                            const std::function<bool()>& stillOpen)
{
    const Order& order = request.order;
    const bool rotated = output == LabelOutput::labelPrinter;
    // Each output starts from this PDF, the PNG too, which is made from it below. Only the label
    // printer gets it turned.
    QByteArray pdf = buildSingleOrderLabelPdf(order, request.companyId, request.customerName, rotated);
    // Asked after the build and before a service is called, so a dialog that has gone starts no
    // print or share. An empty function counts as still open.
    if (stillOpen && !stillOpen())
        co_return;
    switch (output) {
    case LabelOutput::labelPrinter: {
        if (!services.labelPrinter || !services.labelPrinter->isAvailable())
            throw StateError(QStringLiteral("Brak drukarki SUPVAN"));
        QCoro::Task<bool> printing =
            services.labelPrinter->printLabel(std::move(pdf), labelPrinterJobPrefix + order.number);
        // False from the label printer becomes a failure, while the result of the system print
        // dialog below is ignored.
        if (!co_await std::move(printing))
            throw StateError(QStringLiteral("Druk anulowany"));
        co_return;
    }
    case LabelOutput::print: {
        if (!services.printing)
            throw StateError(QStringLiteral("Brak drukowania"));
        engine::PrintJob job{std::move(pdf), QStringLiteral("Etykieta zlecenia"), QSizeF(40, 30),
                             QMarginsF(1, 1, 1, 1)};
        QCoro::Task<bool> printing = services.printing->printWithDialog(std::move(job));
        co_await std::move(printing);
        co_return;
    }
    case LabelOutput::png: {
        QByteArray png = labelPngFromPdf(pdf);
        // The shared file is named after the order's id, not its number: id abc gives
        // Tinctoria-abc.png.
        QCoro::Task<void> sharing =
            share(services.sharing, std::move(png), QStringLiteral("Tinctoria-%1.png").arg(order.id),
                  QStringLiteral("image/png"), request.anchor);
        co_await std::move(sharing);
        co_return;
    }
    case LabelOutput::pdf: {
        QCoro::Task<void> sharing =
            share(services.sharing, std::move(pdf), QStringLiteral("Tinctoria-%1.pdf").arg(order.id),
                  QStringLiteral("application/pdf"), request.anchor);
        co_await std::move(sharing);
        co_return;
    }
    }
}

} // namespace

QString labelOutputKey(LabelOutput output)
{
    switch (output) {
    case LabelOutput::pdf:
        return QStringLiteral("pdf");
    case LabelOutput::print:
        return QStringLiteral("print");
    case LabelOutput::labelPrinter:
        return QStringLiteral("supvan");
    case LabelOutput::png:
        return QStringLiteral("png");
    }
    return {};
}

QCoro::Task<std::optional<LabelOutputFailure>> runLabelOutput(LabelOutput output, LabelOutputRequest request,
                                                              LabelServices services, std::function<bool()> stillOpen)
{
    std::optional<LabelOutputFailure> failure;
    try {
        // runOutput takes the request, services and callback by reference; they stay valid because
        // this coroutine's frame holds them until the await ends.
        QCoro::Task<void> running = runOutput(output, request, services, stillOpen);
        co_await std::move(running);
    } catch (const engine::PluginError& error) {
        // The plug-ins' own messages are technical English; the user gets the Polish texts of a printer failure.
        qCWarning(lcOrderLabels) << "Label output" << labelOutputKey(output) << "failed:" << error.what();
        failure =
            LabelOutputFailure{QStringLiteral("Nie udało się połączyć z drukarką."), QStringLiteral("Błąd drukarki.")};
    } catch (const std::exception& error) {
        qCWarning(lcOrderLabels) << "Label output" << labelOutputKey(output) << "failed:" << error.what();
        // No notice here: only a plug-in failure carries the second, short text.
        failure = LabelOutputFailure{genericFailureText, std::nullopt};
    }
    co_return failure;
}

} // namespace tinctoria
