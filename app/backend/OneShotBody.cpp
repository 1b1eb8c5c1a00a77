/*
 * Hands out a byte array once, front to back, with m_position marking how much has been read.
 */
#include "backend/OneShotBody.h"

#include <cstring>

namespace tinctoria {

OneShotBody::OneShotBody(QByteArray data, QObject* parent)
    : QIODevice(parent)
    , m_data(std::move(data))
{
    open(QIODevice::ReadOnly);
}

// The base count adds bytes QIODevice has already buffered, which m_position has passed but the
// reader has not yet taken.
qint64 OneShotBody::bytesAvailable() const { return m_data.size() - m_position + QIODevice::bytesAvailable(); }

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_position);
    // For a sequential device -1 means the data has ended, while 0 would mean more may come.
    if (count <= 0)
        return -1;
    std::memcpy(data, m_data.constData() + m_position, size_t(count));
    m_position += count;
    return count;
}

} // namespace tinctoria
