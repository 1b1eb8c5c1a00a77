#pragma once
// Printing of PDF documents: each page is rendered by QtPdf and painted onto a QPrinter.

#include "plugins/PluginExport.h"

#include "engine/Printing.h"

#include <QPointer>
#include <QWidget>

class QPrintDialog;
class QPrinter;

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT PrintingPlugin : public engine::Printing {
public:
    explicit PrintingPlugin(QWidget* parent);

    QStringList printerNames() override;
    QCoro::Task<bool> printWithDialog(engine::PrintJob job) override;
    QCoro::Task<bool> printDirect(QString printerName, engine::PrintJob job) override;

    // Paints every page of `pdf` onto `printer` at its actual size from the sheet's corner (smaller only on a
    // smaller sheet); false when the printer refused to start. Throws PluginError when the bytes are not a readable
    // PDF.
    static bool printPdf(const QByteArray& pdf, QPrinter& printer);
    // The print dialog as printWithDialog shows it for `printer`, not yet open (the screens gallery draws it).
    static QPrintDialog* newPrintDialog(QPrinter* printer, QWidget* parent);

private:
    QPointer<QWidget> m_parent;
};

TINCTORIA_PLUGIN_EXPORT void registerPrintingPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
