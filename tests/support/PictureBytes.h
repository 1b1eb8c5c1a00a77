#pragma once
// Pictures as a picked file would hand them over, made in memory for the photo and colour-sample tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tinctoria::test {

// A plain picture of that size in the format ("PNG", "JPG", "GIF" …).
inline QByteArray pngPicture(int width, int height, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xB0, 0x8D, 0x57));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline quint32 pngChunkCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A few hundred bytes that claim 20,000 × 20,000 pixels: a small PNG whose header says so (with its checksum).
inline QByteArray hugeClaimingPng()
{
    QByteArray bytes = pngPicture(8, 8);
    const auto put = [&bytes](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, 20000);
    put(20, 20000);
    put(29, pngChunkCrc(bytes.mid(12, 17)));
    return bytes;
}

} // namespace tinctoria::test
