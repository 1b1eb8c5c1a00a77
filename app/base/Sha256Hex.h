#pragma once

#include <QString>

namespace tinctoria {

// The lower-case hexadecimal SHA-256 digest of the text's UTF-8 bytes (64 characters).
QString sha256Hex(const QString& text);

} // namespace tinctoria
