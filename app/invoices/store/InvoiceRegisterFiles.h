#pragma once
// The register file of a company's sales documents and the files beside it, read and written on the calling thread
// (the store runs these on a worker). Every sibling shares the register's path and adds its suffix.

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

#include <string>

namespace tinctoria {

namespace registerSuffix {
inline QString lock() { return QStringLiteral(".lock"); }
inline QString next() { return QStringLiteral(".tmp"); }
inline QString backup() { return QStringLiteral(".bak"); }
inline QString settings() { return QStringLiteral(".settings"); }
inline QString journal() { return QStringLiteral(".pending"); }
inline QString rpcLock() { return QStringLiteral(".rpc-lock"); }
inline QString conflicts() { return QStringLiteral(".conflicts"); }
} // namespace registerSuffix

// "<support folder>/invoices/<company id>.json", every character of the id outside letters, digits, "_" and "-"
// replaced by "_".
QString invoiceRegisterFile(const QString& supportFolder, const QString& companyId);

// The documents of the register file in file order; an empty list when it does not exist. A file of another
// company throws StateError "Niezgodna lakiernia w rejestrze faktur."; a file that is not the register's JSON
// (or holds a document that does not read) throws FormatError.
QList<Invoice> readInvoiceRegisterNow(const QString& registerFile, const QString& companyId);

// The register's text: {"version":1,"companyId":…,"invoices":[…]} with each document on a line of its own, so
// that reading can parse the documents side by side.
std::string encodeInvoiceRegister(const QString& companyId, const QList<Invoice>& documents);

// Writes the text to ".tmp" (flushed to disk), copies the current register to ".bak" and renames ".tmp" over the
// register. The folder must exist. Throws FileError; the register keeps its previous content on any failure.
void replaceInvoiceRegisterNow(const QString& registerFile, const std::string& text);

// The settings document beside the register: an empty object when there is none. Throws FormatError when the
// file does not hold a JSON object.
Json readInvoiceSettingsNow(const QString& registerFile);
// Checks the numbering of a settings document: throws StateError with the text of the first failing check.
void validateInvoiceSettings(const Json& settings);
// Validates, then writes ".settings" through ".settings.tmp". The folder is created when missing.
void writeInvoiceSettingsNow(const QString& registerFile, const Json& settings);

// Appends one line per document, the document's JSON text and "\n", to the conflict file, creating it when missing.
void appendInvoiceConflictsNow(const QString& registerFile, const QList<Invoice>& documents);

} // namespace tinctoria
