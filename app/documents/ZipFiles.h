#pragma once

#include "documents/ArchiveEntries.h"

#include <QByteArray>

namespace tinctoria {

// Limits of unpacking an archive from outside: how many entries it may hold and how many bytes its files may
// unpack to together.
struct ZipLimits {
    qsizetype maxEntries = 2000;
    qint64 maxUnpackedBytes = 80'000'000;
};

// The file entries of a ZIP archive (stored or deflated) with their names and bytes, in the archive's order;
// folder entries are left out. An archive that does not open, fails its CRC or passes a limit (declared or real
// size) throws FormatError.
ArchiveEntries readZipFiles(const QByteArray& archive, const ZipLimits& limits = {});

} // namespace tinctoria
