/*
 * Sends a PDF label to the one system printer with the fixed name, without a dialog. printLabel
 * runs the isAvailable check, sets up that printer for a 30 by 40 mm page and leaves the painting
 * to PrintingPlugin::printPdf.
 */
#include "plugins/label_printer/LabelPrinterPlugin.h"

#include "engine/PluginRegistrar.h"
#include "plugins/printing/PrintingPlugin.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace tinctoria::plugins {

// An empty function is swapped for Qt's list of installed printers, so isAvailable can call the
// member without testing it.
LabelPrinterPlugin::LabelPrinterPlugin(PrinterNames printerNames)
    : m_printerNames(printerNames ? std::move(printerNames) : PrinterNames(&QPrinterInfo::availablePrinterNames))
{
}

bool LabelPrinterPlugin::isAvailable() const
{
    // The name must match exactly and only once: printing to a look-alike could feed labels to an office printer.
    return m_printerNames().count(QString::fromLatin1(labelPrinterName)) == 1;
}

QCoro::Task<bool> LabelPrinterPlugin::printLabel(QByteArray pdf, QString jobName)
{
    if (!isAvailable())
        throw engine::PluginError(std::string("No single printer named ") + labelPrinterName);
    // The names may come from an injected function, so a name that passed isAvailable can still be
    // unknown to the system; isNull catches that.
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLatin1(labelPrinterName));
    if (info.isNull())
        throw engine::PluginError(std::string("No printer named ") + labelPrinterName);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setFullPage(true);
    // ExactMatch keeps the 30 by 40 mm size from being replaced by a similar standard one.
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(30, 40), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    co_return PrintingPlugin::printPdf(pdf, printer);
}

void registerLabelPrinterPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<LabelPrinterPlugin>());
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_label_printer, tinctoria::plugins::registerLabelPrinterPlugin)
