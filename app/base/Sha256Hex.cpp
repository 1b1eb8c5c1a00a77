/*
 * Hashes a text; the hex digits are plain ASCII, so the Latin-1 conversion loses nothing.
 */
#include "base/Sha256Hex.h"

#include <QCryptographicHash>

namespace tinctoria {

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace tinctoria
