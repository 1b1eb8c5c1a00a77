#pragma once

#include <QByteArray>
#include <QString>

namespace tinctoria {

// The text of an HTTP answer's body in the character set its "Content-Type" names: UTF-8, ISO-8859-1 or
// US-ASCII (any other name reads as ISO-8859-1); UTF-8 for "application/json" without one; ISO-8859-1 for any
// other type and without the header. UTF-8 with a malformed sequence and US-ASCII with a byte above 127 throw
// FormatError.
QString decodeAnswerText(const QByteArray& body, const QByteArray& contentType);

} // namespace tinctoria
