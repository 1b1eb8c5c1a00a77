#pragma once

#include "invoices/model/Invoice.h"

#include <QString>

namespace tinctoria {

// "<number>.pdf", or "szkic_<id>.pdf" for an unnumbered draft, every character but letters, digits, "_" and "-"
// made "_".
QString documentPdfFileName(const Invoice& document);
// The print job's name: the number, or "Szkic".
QString documentPrintJobName(const Invoice& document);
// The shared file's subject: the kind label, a space and the number (which may be empty).
QString documentShareSubject(const Invoice& document);

} // namespace tinctoria
