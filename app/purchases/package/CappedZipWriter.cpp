/*
 * Packs named byte arrays into a ZIP held in a memory buffer, refusing unsuitable names, repeats
 * and anything over the size cap before the archive is touched. Each accepted entry adds to the
 * running total and to the digest list, which also serves as the list of names taken. finish() can
 * be used once: it clears the open flag that add(), finish() and the destructor consult.
 */
#include "purchases/package/CappedZipWriter.h"

#include "base/Errors.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileDevice>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace tinctoria {

namespace {

[[noreturn]] void failWriting() { throw FormatError(QStringLiteral("Nie udało się przygotować paczki ZIP.")); }

// Names that an unpacking program could place outside its folder, or that would hide another entry.
bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // "XML/a.xml" splits into two named parts and passes; "PDF/" and "a//b" each give an empty
    // part and are refused.
    for (const QStringView part : QStringView(name).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

} // namespace

// The zip works on the address of the buffer, so the buffer must stay declared first: it is built
// before the zip and destroyed after it.
struct CappedZipWriter::Archive {
    QBuffer buffer;
    QuaZip zip{&buffer};
    bool open = true;
};

CappedZipWriter::CappedZipWriter(QDateTime entryTime)
    : m_archive(std::make_unique<Archive>())
    , m_entryTime(std::move(entryTime))
{
    m_archive->buffer.open(QIODevice::ReadWrite);
    m_archive->zip.setUtf8Enabled(true);
    if (!m_archive->zip.open(QuaZip::mdCreate))
        failWriting();
}

CappedZipWriter::~CappedZipWriter()
{
    if (m_archive->open)
        m_archive->zip.close();
}

void CappedZipWriter::add(const QString& name, const QByteArray& bytes)
{
    if (!m_archive->open)
        failWriting();
    if (!isSafeEntryName(name))
        throw StateError(QStringLiteral("Nieprawidłowa nazwa pliku w paczce: ") + name);
    for (const auto& [known, digest] : std::as_const(m_digests)) {
        if (known == name)
            throw StateError(QStringLiteral("Nieprawidłowa nazwa pliku w paczce: ") + name);
    }
    // Written as a subtraction so that the sum cannot overflow. With 59,000,000 bytes added,
    // 1,000,000 more still fit and 1,000,001 are refused.
    if (bytes.size() > maxTotalBytes - m_totalBytes)
        throw StateError(QStringLiteral("Paczka przekracza 60 MB. Wybierz mniej faktur."));

    QuaZipNewInfo info(name);
    info.dateTime = m_entryTime;
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    QuaZipFile entry(&m_archive->zip);
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
        failWriting();
    const bool written = entry.write(bytes) == bytes.size();
    // Closing finishes the compressed entry and can itself fail, so the error is read only
    // afterwards.
    entry.close();
    if (!written || entry.getZipError() != ZIP_OK)
        failWriting();
    m_totalBytes += bytes.size();
    m_digests.append({name, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
}

QByteArray CappedZipWriter::finish()
{
    if (!m_archive->open)
        failWriting();
    // Cleared before closing, so that the destructor does not close the archive again if the check
    // below throws.
    m_archive->open = false;
    m_archive->zip.close();
    if (m_archive->zip.getZipError() != ZIP_OK)
        failWriting();
    return m_archive->buffer.data();
}

} // namespace tinctoria
