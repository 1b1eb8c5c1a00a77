#include "documents/StoredZip.h"

#include "base/Errors.h"

#include <QRegularExpression>
#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace tinctoria {

namespace {

constexpr quint16 versionNeeded = 20;
constexpr quint16 utf8NamesFlag = 0x0800;
constexpr quint16 storedMethod = 0;
constexpr quint16 midnight = 0;
// 1980-01-01 in the MS-DOS date form: the day 1 and the month 1 (bits 5-8) of the year 1980 + 0.
constexpr quint16 firstDosDay = 0x0021;
constexpr qsizetype localHeaderSize = 30;
constexpr qsizetype centralRecordSize = 46;
constexpr qsizetype endRecordSize = 22;

// Appends little-endian fields to the end of a buffer reserved beforehand.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(QByteArray& out)
        : m_out(out)
    {
    }
    void u16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 2);
    }
    void u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 4);
    }
    void bytes(const QByteArray& data) { m_out.append(data); }

private:
    QByteArray& m_out;
};

quint32 crc32Of(const QByteArray& data)
{
    const uLong initial = crc32_z(0L, Z_NULL, 0);
    return quint32(crc32_z(initial, reinterpret_cast<const Bytef*>(data.constData()), z_size_t(data.size())));
}

quint32 field32(qint64 value)
{
    if (value < 0 || value > qint64(std::numeric_limits<quint32>::max()))
        throw FormatError(QStringLiteral("Archiwum ZIP przekracza 4 GB."));
    return quint32(value);
}

// The fields a local header and its central record share, from "version needed" to the extra field length.
void writeSharedFields(LittleEndianWriter& out, quint32 crc, quint32 size, quint16 nameLength)
{
    out.u16(versionNeeded);
    out.u16(utf8NamesFlag);
    out.u16(storedMethod);
    out.u16(midnight);
    out.u16(firstDosDay);
    out.u32(crc);
    out.u32(size); // compressed: stored as it is
    out.u32(size);
    out.u16(nameLength);
    out.u16(0); // no extra field
}

} // namespace

bool isStoredZipEntryName(const QString& name)
{
    // Anchored to the whole text: a plain "$" would also match before a final line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z0-9_-][a-zA-Z0-9_.-]*(/[a-zA-Z0-9_-][a-zA-Z0-9_.-]*)*")));
    return name.size() <= maxStoredZipNameLength && !name.contains(QLatin1String(".."))
           && pattern.match(name).hasMatch();
}

QByteArray writeStoredZip(const ArchiveEntries& entries)
{
    if (entries.size() > maxStoredZipEntries)
        throw StateError(QStringLiteral("Za dużo plików w paczce."));
    qint64 namesBytes = 0;
    QList<QByteArray> names;
    names.reserve(entries.size());
    for (const ArchiveEntries::Entry& entry : entries.entries()) {
        if (!isStoredZipEntryName(entry.first))
            throw StateError(QStringLiteral("Nieprawidłowa nazwa pliku."));
        // The names are ASCII by their pattern, so their UTF-8 form has one byte per character.
        names.append(entry.first.toUtf8());
        namesBytes += names.last().size();
    }

    const qint64 dataEnd = entries.totalBytes() + namesBytes + localHeaderSize * entries.size();
    const qint64 directorySize = namesBytes + centralRecordSize * entries.size();
    field32(dataEnd + directorySize);
    QByteArray archive;
    archive.reserve(qsizetype(dataEnd + directorySize + endRecordSize));
    QByteArray directory;
    directory.reserve(qsizetype(directorySize));
    LittleEndianWriter out(archive);
    LittleEndianWriter central(directory);

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& data = entries.entries()[i].second;
        const QByteArray& name = names[i];
        const quint32 crc = crc32Of(data);
        const quint32 offset = field32(archive.size());
        const quint32 size = field32(data.size());
        const auto nameLength = quint16(name.size());

        out.u32(0x04034B50);
        writeSharedFields(out, crc, size, nameLength);
        out.bytes(name);
        out.bytes(data);

        central.u32(0x02014B50);
        central.u16(versionNeeded); // version made by
        writeSharedFields(central, crc, size, nameLength);
        central.u16(0); // file comment length
        central.u16(0); // disk number start
        central.u16(0); // internal attributes
        central.u32(0); // external attributes
        central.u32(offset);
        central.bytes(name);
    }

    const quint32 directoryOffset = field32(archive.size());
    archive.append(directory);
    out.u32(0x06054B50);
    out.u16(0); // this disk
    out.u16(0); // disk of the central directory
    out.u16(quint16(entries.size()));
    out.u16(quint16(entries.size()));
    out.u32(field32(directory.size()));
    out.u32(directoryOffset);
    out.u16(0); // no comment
    return archive;
}

} // namespace tinctoria
