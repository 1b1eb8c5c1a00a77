#include "base/Ids.h"

#include "base/Clock.h"

#include <QRandomGenerator>

#include <array>

namespace tinctoria {

QString generateUuid()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 16; ++i)
        bytes[i] = quint8(words[i / 4] >> (8 * (i % 4)));
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);

    static constexpr char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += QLatin1Char('-');
        out += QLatin1Char(hex[bytes[i] >> 4]);
        out += QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return out;
}

QString generateTimestampId()
{
    const quint32 random = QRandomGenerator::system()->generate();
    return QString::number(Clock::nowUtc().microsSinceEpoch()) + QLatin1Char('-') + QString::number(random);
}

QString generateInviteCode()
{
    constexpr quint32 alphabetSize = sizeof(inviteCodeAlphabet) - 1;
    static_assert(alphabetSize == 32);
    QString code;
    code.reserve(inviteCodeLength);
    for (int i = 0; i < inviteCodeLength; ++i)
        code.append(QLatin1Char(inviteCodeAlphabet[QRandomGenerator::system()->bounded(alphabetSize)]));
    return code;
}

} // namespace tinctoria
