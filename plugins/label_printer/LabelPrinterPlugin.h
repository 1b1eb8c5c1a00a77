#pragma once
// The label printer as a system printer of a fixed name, printed to directly through the printing plug-in's page
// painting.

#include "plugins/PluginExport.h"

#include "engine/LabelPrinter.h"

#include <QStringList>

#include <functional>

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

inline constexpr const char* labelPrinterName = "Supvan_T50_Printer";

class TINCTORIA_PLUGIN_EXPORT LabelPrinterPlugin : public engine::LabelPrinter {
public:
    using PrinterNames = std::function<QStringList()>;

    // `printerNames` defaults to the system's installed printers.
    explicit LabelPrinterPlugin(PrinterNames printerNames = {});

    bool isAvailable() const override;
    QCoro::Task<bool> printLabel(QByteArray pdf, QString jobName) override;

private:
    PrinterNames m_printerNames;
};

TINCTORIA_PLUGIN_EXPORT void registerLabelPrinterPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
