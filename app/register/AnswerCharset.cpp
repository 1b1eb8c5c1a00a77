/*
 * Chooses a character set from the header value and decodes the answer's bytes with it. An
 * explicit charset parameter wins over the default for the media type. Malformed input throws for
 * UTF-8 and ASCII, while Latin-1 accepts every byte.
 */
#include "register/AnswerCharset.h"

#include "base/Errors.h"
#include "base/Utf8Text.h"

#include <QList>

#include <algorithm>

namespace tinctoria {

namespace {

enum class Charset { utf8, latin1, ascii };

// Trims before and after removing quotes, so ' "UTF-8" ' becomes utf-8. The size test keeps a lone
// quote mark from being taken as an opening and closing pair.
Charset charsetNamed(QByteArray name)
{
    name = name.trimmed().toLower();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2).trimmed();
    if (name == "utf-8" || name == "utf8")
        return Charset::utf8;
    if (name == "us-ascii" || name == "ascii" || name == "iso646-us" || name == "us" || name == "csascii")
        return Charset::ascii;
    return Charset::latin1;
}

Charset charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Starts at 1 because part 0 is the media type. The first charset parameter decides; later
    // ones aren't looked at.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset")
            return charsetNamed(parameter.mid(equals + 1));
    }
    const QByteArray type = parts.isEmpty() ? QByteArray() : parts.first().trimmed().toLower();
    return type == "application/json" ? Charset::utf8 : Charset::latin1;
}

} // namespace

QString decodeAnswerText(const QByteArray& body, const QByteArray& contentType)
{
    switch (charsetOf(contentType)) {
    case Charset::utf8:
        return requireUtf8(body);
    case Charset::ascii:
        if (std::any_of(body.cbegin(), body.cend(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
            throw FormatError(QStringLiteral("Odpowiedź nie jest tekstem ASCII."));
        return QString::fromLatin1(body);
    case Charset::latin1:
        return QString::fromLatin1(body);
    }
    // Each enumerator returns or throws inside the switch, so this is the fallback for a value
    // outside the enum.
    return {};
}

} // namespace tinctoria
