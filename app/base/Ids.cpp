#include "base/Ids.h"

#include "base/Clock.h"

#include <QRandomGenerator>

#include <array>

namespace tinctoria {

namespace {

// The UUID text of four random words.
QString uuidOfWords(const quint32* words)
{
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 16; ++i)
        bytes[i] = quint8(words[i / 4] >> (8 * (i % 4)));
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);

    static constexpr char hex[] = "0123456789abcdef";
    QString out(36, Qt::Uninitialized);
    QChar* at = out.data();
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *at++ = QLatin1Char('-');
        *at++ = QLatin1Char(hex[bytes[i] >> 4]);
        *at++ = QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return out;
}

} // namespace

QString generateUuid()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return uuidOfWords(words.data());
}

QList<QString> generateUuids(qsizetype count)
{
    // One draw from the system's generator for all of them: a draw is a system call, and a restored backup asks
    // for a hundred thousand ids at once.
    QList<quint32> words(count * 4);
    if (count > 0)
        QRandomGenerator::system()->fillRange(words.data(), words.size());
    QList<QString> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append(uuidOfWords(words.constData() + i * 4));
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
