#include "plugins/printing/PrintingPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>

namespace tinctoria::plugins {

namespace {

// Pages are rasterised at this resolution: sharp on paper without the memory of the printer's full resolution.
constexpr double renderDpi = 300.0;

void applyPageSetup(QPrinter& printer, const engine::PrintJob& job)
{
    printer.setDocName(job.jobName);
    if (!job.pageSizeMm.isEmpty()) {
        const QPageSize size(job.pageSizeMm, QPageSize::Millimeter);
        const auto orientation =
            job.pageSizeMm.width() > job.pageSizeMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
        printer.setPageLayout(QPageLayout(size, orientation, job.marginsMm, QPageLayout::Millimeter));
    } else {
        printer.setPageMargins(job.marginsMm, QPageLayout::Millimeter);
    }
}

} // namespace

PrintingPlugin::PrintingPlugin(QWidget* parent)
    : m_parent(parent)
{
}

QStringList PrintingPlugin::printerNames() { return QPrinterInfo::availablePrinterNames(); }

bool PrintingPlugin::printPdf(const QByteArray& pdf, QPrinter& printer)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        throw engine::PluginError("The document to print is not a readable PDF");

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels((points * renderDpi / 72.0).toSize());
        const QImage image = document.render(page, pixels);
        // Fit the page into the printable area, keeping its proportions.
        const QRect target = painter.viewport();
        const QSize fitted = pixels.scaled(target.size(), Qt::KeepAspectRatio);
        painter.setViewport(target.x(), target.y(), fitted.width(), fitted.height());
        painter.setWindow(image.rect());
        painter.drawImage(0, 0, image);
        painter.setViewport(target);
        painter.setWindow(target);
    }
    return painter.end();
}

QCoro::Task<bool> PrintingPlugin::printWithDialog(engine::PrintJob job)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applyPageSetup(*printer, job);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), m_parent ? m_parent->window() : nullptr);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    co_return printPdf(job.pdf, *printer);
}

QCoro::Task<bool> PrintingPlugin::printDirect(QString printerName, engine::PrintJob job)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        throw engine::PluginError("No printer named " + printerName.toStdString());
    QPrinter printer(info, QPrinter::HighResolution);
    applyPageSetup(printer, job);
    co_return printPdf(job.pdf, printer);
}

void registerPrintingPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<PrintingPlugin>(registrar.view()));
}

} // namespace tinctoria::plugins
