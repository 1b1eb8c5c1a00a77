#include "plugins/printing/PrintingPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QGroupBox>
#include <QLineEdit>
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

// Captions of Qt's print dialog that its Polish catalogue does not hold yet (the page list and two-sided printing):
// left alone, they would be the only English words of the dialog. Each is replaced only while it is still English.
struct MissingCaption {
    const char* objectName;
    const char* english;
    const char* polish;
};
constexpr MissingCaption missingCaptions[] = {
    {"pagesRadioButton", "Pages", "Strony"},
    {"duplex", "Double Sided Printing", "Drukowanie dwustronne"},
    {"noDuplex", "Off", "Wyłączone"},
    {"duplexLong", "Long side binding", "Zszycie wzdłuż dłuższej krawędzi"},
    {"duplexShort", "Short side binding", "Zszycie wzdłuż krótszej krawędzi"},
};

void fillCatalogueGaps(QPrintDialog& dialog)
{
    for (const MissingCaption& caption : missingCaptions) {
        const QString name = QString::fromLatin1(caption.objectName);
        const QLatin1String english(caption.english);
        const QString polish = QString::fromUtf8(caption.polish);
        if (auto* button = dialog.findChild<QAbstractButton*>(name); button && button->text() == english)
            button->setText(polish);
        if (auto* group = dialog.findChild<QGroupBox*>(name); group && group->title() == english)
            group->setTitle(polish);
    }
    auto* list = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    if (list && list->toolTip().startsWith(QLatin1String("Specify pages")))
        list->setToolTip(QStringLiteral("Podaj strony lub zakresy stron rozdzielone przecinkami. Zakres to dwie liczby "
                                        "połączone łącznikiem, np. 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."));
}

// The application's style sheet lets a button shrink to the sheet's small minimum, and Qt lays its dialog out for the
// shorter English captions: "Właściwości" would be cut. Each button keeps the width its caption needs.
void keepCaptionsWhole(QPrintDialog& dialog)
{
    dialog.ensurePolished();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty())
            button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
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

    // A page carries its own margins, so it is painted from the corner of the sheet at its actual size: fitting it
    // into the printable area would take the margins off it a second time. Only a page larger than the sheet is
    // scaled down, keeping its proportions.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QSizeF sheet = painter.viewport().size();
    const double devicePixelsPerPoint = printer.resolution() / 72.0;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * renderDpi / 72.0).toSize());
        QSizeF size = points * devicePixelsPerPoint;
        if (size.width() > sheet.width() || size.height() > sheet.height())
            size.scale(sheet, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
    }
    return painter.end();
}

QPrintDialog* PrintingPlugin::newPrintDialog(QPrinter* printer, QWidget* parent)
{
    auto* dialog = new QPrintDialog(printer, parent);
    fillCatalogueGaps(*dialog);
    keepCaptionsWhole(*dialog);
    return dialog;
}

QCoro::Task<bool> PrintingPlugin::printWithDialog(engine::PrintJob job)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applyPageSetup(*printer, job);
    QPointer<QPrintDialog> dialog = newPrintDialog(printer.get(), m_parent ? m_parent->window() : nullptr);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    // False is the user's cancel: a printer that refuses the job is a failure the caller reports as such.
    if (!printPdf(job.pdf, *printer))
        throw engine::PluginError("The printer refused the document");
    co_return true;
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

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_printing, tinctoria::plugins::registerPrintingPlugin)
