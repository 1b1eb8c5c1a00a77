#pragma once
// The workshop's label printer: the system printer "Supvan_T50_Printer", fed one 30 × 40 mm portrait page per label
// directly, without a print dialog.

#include "engine/Plugin.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT LabelPrinter : public Plugin {
public:
    // True when exactly one system printer carries the label printer's name.
    virtual bool isAvailable() const = 0;
    // Prints the PDF's pages as they are (30 × 40 mm, no margins) under `jobName`; false when the printer refused
    // the job. Throws PluginError when the printer is not there or the PDF cannot be read.
    virtual QCoro::Task<bool> printLabel(QByteArray pdf, QString jobName) = 0;
};

} // namespace tinctoria::engine
