#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// The text of UTF-8 bytes, or none when they hold a malformed sequence (nothing is replaced or guessed).
std::optional<QString> decodeUtf8Strictly(const QByteArray& bytes);

// The same for bytes that must be text: a malformed sequence throws FormatError.
QString requireUtf8(const QByteArray& bytes);

} // namespace tinctoria
