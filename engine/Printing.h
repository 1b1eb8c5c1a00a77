#pragma once
// System printing of ready PDF documents.

#include "engine/Plugin.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tinctoria::engine {

struct PrintJob {
    QByteArray pdf;
    QString jobName;
    QSizeF pageSizeMm;   // empty: the printer's default page
    QMarginsF marginsMm; // around the page's content
    bool operator==(const PrintJob&) const = default;
};

class TINCTORIA_ENGINE_EXPORT Printing : public Plugin {
public:
    // Names of the printers installed in the system.
    virtual QStringList printerNames() = 0;
    // Opens the system print dialog (without blocking the event loop); true when the job went to the printer, false
    // when the user cancelled. Throws PluginError when the PDF cannot be read or the chosen printer refuses it.
    virtual QCoro::Task<bool> printWithDialog(PrintJob job) = 0;
    // Prints to the named printer without a dialog and without the printer's stored settings; false when the
    // printer refused the job. Throws PluginError when there is no such printer or the PDF cannot be read.
    virtual QCoro::Task<bool> printDirect(QString printerName, PrintJob job) = 0;
};

} // namespace tinctoria::engine
