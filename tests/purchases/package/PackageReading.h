/*
 * Unpacks a ZIP held in memory and hashes byte arrays, so tests can compare packed files with
 * their sources and with stated digests. Problems are recorded as test failures and never thrown.
 */
#pragma once
// Reads a ZIP package back entry by entry, as an unpacking program would.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace tinctoria::test {

struct PackageEntry {
    QString name;
    QByteArray bytes;
    quint16 method = 0; // 8: deflate
    quint16 flags = 0;  // bit 11: the name is UTF-8
};

// Keeps the archive's entry order. An entry that does not open is left out, which shifts later
// indexes, so callers check the size first.
inline QList<PackageEntry> readPackage(const QByteArray& zipBytes)
{
    QList<PackageEntry> entries;
    QBuffer buffer;
    buffer.setData(zipBytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        ADD_FAILURE() << "not a ZIP archive";
        return entries;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "entry does not open: " << info.name.toStdString();
            continue;
        }
        entries.append({info.name, file.readAll(), info.method, info.flags});
        // Closing after the full read is what compares the CRC, so the error code is asked for
        // afterwards.
        file.close();
        EXPECT_EQ(file.getZipError(), UNZ_OK) << info.name.toStdString();
    }
    zip.close();
    return entries;
}

inline QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace tinctoria::test
