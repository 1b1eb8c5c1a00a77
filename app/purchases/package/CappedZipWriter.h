#pragma once
// A ZIP archive built in memory, its entries compressed as they are added, with a cap on the sum of their sizes
// and the SHA-256 of each. Only the archive's bytes, the names and the digests are kept, never the entries
// themselves.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace tinctoria {

class CappedZipWriter {
public:
    // The largest sum of entry sizes, before compression.
    static constexpr qint64 maxTotalBytes = 60'000'000;

    // Every entry is dated `entryTime`.
    explicit CappedZipWriter(QDateTime entryTime);
    ~CappedZipWriter();
    CappedZipWriter(const CappedZipWriter&) = delete;
    CappedZipWriter& operator=(const CappedZipWriter&) = delete;

    // Adds the entry, deflated, under its UTF-8 name and keeps its digest. Over the cap it fails with StateError
    // "Paczka przekracza 60 MB. Wybierz mniej faktur." and adds nothing. A name that is empty, absolute, holds a
    // backslash or a ".." part, or repeats one already added throws StateError; a failure of the archive
    // FormatError.
    void add(const QString& name, const QByteArray& bytes);

    // The lower-case hexadecimal SHA-256 of every entry, by name, in the order added.
    const QList<std::pair<QString, QString>>& digests() const noexcept { return m_digests; }
    qint64 totalBytes() const noexcept { return m_totalBytes; }

    // Closes the archive and gives its bytes; nothing can be added afterwards.
    QByteArray finish();

private:
    struct Archive;
    std::unique_ptr<Archive> m_archive;
    QDateTime m_entryTime;
    qint64 m_totalBytes = 0;
    QList<std::pair<QString, QString>> m_digests;
};

} // namespace tinctoria
