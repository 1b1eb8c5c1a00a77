#pragma once
// The system's own writer of uncompressed ZIP archives: every entry stored as it is, dated 1980-01-01 00:00, its
// name in UTF-8, without data descriptors, extra fields, comments or ZIP64, so that every common ZIP tool opens it.

#include "documents/ArchiveEntries.h"

#include <QByteArray>
#include <QString>

namespace tinctoria {

inline constexpr qsizetype maxStoredZipEntries = 2000;
inline constexpr qsizetype maxStoredZipNameLength = 220;

// Whether the name may name an entry: folders separated by "/", each part of letters A-Z, digits, "_", "-" and ".",
// not starting with "."; at most 220 characters and no "..".
bool isStoredZipEntryName(const QString& name);

// The archive of the entries in their order. More than 2000 entries throw StateError "Za dużo plików w paczce.", a
// name that isStoredZipEntryName refuses throws StateError "Nieprawidłowa nazwa pliku."; an archive that would
// pass the 4 GB a ZIP without ZIP64 can address throws FormatError.
QByteArray writeStoredZip(const ArchiveEntries& entries);

} // namespace tinctoria
