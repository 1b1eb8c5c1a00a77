#pragma once
// The register's view file: the owner's workspace, filters, sort and selection of one company, kept beside the
// company's register file under the register file's name followed by ".view". It is this device's own: never sent
// to the backend.

#include "register/RegisterView.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// A view file larger than this is not read: it cannot be one the register wrote.
inline constexpr qint64 maxRegisterViewFileBytes = 64 * 1024;

// "<register file>.view".
QString registerViewFile(const QString& registerFile);

// One JSON object without indentation, its keys in a fixed order: sortColumn, ascending, currency, workspace,
// search, selectedId, filter, ksefFilter, methodFilter, periodFrom, periodTo (the period's days as local
// date-times at midnight, or null).
QByteArray encodeRegisterView(const RegisterView& view);

// The view a file holds, read key by key in the order above over the default view. A value the register would not
// show (an unknown currency, workspace or filter) leaves its field at the default; a value of the wrong type, text
// that is not a JSON object or any other fault stops the reading there, keeping what was read before it. A period
// is taken only when both ends read as date-times and the end is not before the start.
RegisterView decodeRegisterView(const QByteArray& bytes);

// The file's view, or none when there is no file or it is larger than the limit. Failures to read are none too.
std::optional<RegisterView> readRegisterViewFileNow(const QString& path);

// Creates the folder when missing and replaces the file with the view's text (through ".tmp", flushed). Throws
// FileError.
void writeRegisterViewFileNow(const QString& path, const RegisterView& view);

} // namespace tinctoria
