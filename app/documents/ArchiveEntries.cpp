/*
 * Holds named byte arrays in the order their names were first added, with an index from name to
 * position and a running total of the bytes. Inserting a known name replaces its bytes in place,
 * so positions in the index stay valid.
 */
#include "documents/ArchiveEntries.h"

#include <QStringList>

namespace tinctoria {

void ArchiveEntries::insert(const QString& name, QByteArray data)
{
    // Counted before `data` is moved. Replacing 100 bytes with 30 adds 30 here and takes off 100
    // below.
    m_totalBytes += data.size();
    if (const auto found = m_index.constFind(name); found != m_index.cend()) {
        QByteArray& held = m_entries[*found].second;
        m_totalBytes -= held.size();
        held = std::move(data);
        return;
    }
    // The size before the append is the new entry's position.
    m_index.insert(name, m_entries.size());
    m_entries.append({name, std::move(data)});
}

QStringList ArchiveEntries::names() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        out.append(entry.first);
    return out;
}

// An unknown name and an entry without bytes both give an empty array.
QByteArray ArchiveEntries::bytesOf(const QString& name) const
{
    const auto found = m_index.constFind(name);
    return found == m_index.constEnd() ? QByteArray() : m_entries.at(*found).second;
}

} // namespace tinctoria
