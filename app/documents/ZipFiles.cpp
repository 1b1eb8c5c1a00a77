/*
 * Unpacks a ZIP archive held in memory into named byte arrays. Limits are checked twice: against
 * the entry count and sizes the archive declares, before anything is decompressed, then against
 * the bytes that really come out. The files are read in one forward walk, and a failure at any
 * step leaves by exception, so the caller gets the whole set or nothing.
 */
#include "documents/ZipFiles.h"

#include "base/Errors.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace tinctoria {

namespace {

const QString zipDamagedText = QStringLiteral("Archiwum ZIP jest uszkodzone.");
const QString zipTooLargeText = QStringLiteral("Archiwum ZIP jest zbyt duże po rozpakowaniu.");

} // namespace

ArchiveEntries readZipFiles(const QByteArray& archive, const ZipLimits& limits)
{
    // QBuffer needs a pointer to a non-const array; this copy is declared before `buffer` and
    // `zip`, so it outlives both.
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw FormatError(zipDamagedText);
    if (zip.getEntriesCount() > limits.maxEntries)
        throw FormatError(zipTooLargeText);
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK)
        throw FormatError(zipDamagedText);
    qint64 declared = 0;
    // The sum is tested after each entry: with the default limit of 80,000,000, two entries
    // declaring 50,000,000 each are refused at the second.
    for (const QuaZipFileInfo64& info : infos) {
        declared += qint64(info.uncompressedSize);
        if (declared > limits.maxUnpackedBytes)
            throw FormatError(zipTooLargeText);
    }

    ArchiveEntries files;
    qint64 unpacked = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name.endsWith(QLatin1Char('/')))
            continue;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            throw FormatError(zipDamagedText);
        QByteArray data;
        char chunk[64 * 1024];
        while (true) {
            const qint64 read = file.read(chunk, sizeof chunk);
            if (read < 0)
                throw FormatError(zipDamagedText);
            if (read == 0)
                break;
            // A hostile archive may declare less than it holds: the real bytes count too.
            unpacked += read;
            if (unpacked > limits.maxUnpackedBytes)
                throw FormatError(zipTooLargeText);
            data.append(chunk, read);
        }
        file.close();
        // Closing checks the CRC of what was read.
        if (file.getZipError() != UNZ_OK)
            throw FormatError(zipDamagedText);
        files.insert(name, std::move(data));
    }
    // goToNextFile() returns false both at the end and on an error, so leaving the loop does not
    // yet prove that the whole archive was walked.
    if (zip.getZipError() != UNZ_OK)
        throw FormatError(zipDamagedText);
    return files;
}

} // namespace tinctoria
