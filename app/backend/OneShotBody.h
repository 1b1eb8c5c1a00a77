#pragma once

#include <QByteArray>
#include <QIODevice>

namespace tinctoria {

// A request body that can be read only once. QtNetwork silently sends a request again when the connection drops
// before an answer; for a write the server may already have committed that would repeat it. With this body (and
// upload buffering off) Qt cannot re-read the data and reports the drop instead.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray data, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

} // namespace tinctoria
