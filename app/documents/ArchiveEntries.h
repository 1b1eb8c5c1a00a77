#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace tinctoria {

// The files of an archive as an ordered map from entry name to bytes: entries are written in the order they were
// first inserted, each name once.
class ArchiveEntries {
public:
    using Entry = std::pair<QString, QByteArray>;

    // A new name goes last; a name already present keeps its place and takes the new bytes.
    void insert(const QString& name, QByteArray data);
    bool contains(const QString& name) const { return m_index.contains(name); }
    qsizetype size() const noexcept { return m_entries.size(); }
    bool isEmpty() const noexcept { return m_entries.isEmpty(); }
    // The bytes of every entry together, names not counted.
    qint64 totalBytes() const noexcept { return m_totalBytes; }
    const QList<Entry>& entries() const noexcept { return m_entries; }
    QStringList names() const;
    // The bytes of the entry, empty when there is none of that name.
    QByteArray bytesOf(const QString& name) const;

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
    qint64 m_totalBytes = 0;
};

} // namespace tinctoria
