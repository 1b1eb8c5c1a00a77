/*
 * Decodes UTF-8 with one strict decoder and reports malformed bytes either as none or as an
 * exception.
 */
#include "base/Utf8Text.h"

#include "base/Errors.h"

#include <QStringDecoder>

namespace tinctoria {

std::optional<QString> decodeUtf8Strictly(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy proxy: converting it to QString runs the decoding, so hasError
    // must come after.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString requireUtf8(const QByteArray& bytes)
{
    std::optional<QString> text = decodeUtf8Strictly(bytes);
    if (!text)
        throw FormatError(QStringLiteral("Tekst nie jest poprawnym UTF-8."));
    return std::move(*text);
}

} // namespace tinctoria
