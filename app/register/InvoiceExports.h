#pragma once
// The register's files written on request into the documents folder, and the date key the register compares dates
// by.

#include "base/Instant.h"

#include <QCoroTask>
#include <QString>

namespace tinctoria {

// The "yyyy-MM-dd" day of the moment in its own zone (local for a local moment): the first ten characters of its
// ISO text, so that days compare as texts.
QString dateKey(const Instant& moment);

// "faktury_<ms since 1970-01-01 UTC>.<extension>".
QString invoicesExportFileName(const Instant& now, const QString& extension);

// Write the text as UTF-8 under invoicesExportFileName of now (replacing a file of that name) and give the written
// file's path. Failures of the documents folder pass on.
QCoro::Task<QString> exportInvoicesCsv(QString text);
QCoro::Task<QString> exportInvoicesJson(QString text);

} // namespace tinctoria
