#pragma once
// Where backups are kept: the application's folder in the user's documents and, inside it, the folders of the
// automatic copies and of the copies written before a restore.

#include <QString>

#include <optional>

namespace tinctoria {

// "<USERPROFILE>/Documents/Tinctoria", with the current folder in place of USERPROFILE when that is unset or
// empty. Created with its parents whenever it is resolved; throws FileError when that fails.
QString appDocumentsFolder();

// "<documents folder>/Kopie automatyczne/<company id or "local">[/<job key>]", both names passed through
// sanitizeFileName. Created with its parents; throws FileError when that fails.
QString automaticBackupFolder(const std::optional<QString>& companyId, const std::optional<QString>& jobKey = {});

// Every character other than A-Z, a-z, 0-9, "_" and "-" becomes "_".
QString sanitizeFileName(const QString& name);

// "every-6h-" and the first 32 hexadecimal digits of the SHA-256 of the backend base address, so copies of two
// backends never share a folder.
QString automaticBackupJobKey(const QString& backendBaseUrl);

} // namespace tinctoria
