#pragma once

#include <QString>

namespace tinctoria {

// The family of the regular Noto Sans compiled into the resources, for documents drawn outside any screen (labels,
// PDF reports), so they look the same on every machine and carry the Polish letters. Throws FormatError with
// `failureText` when the font cannot be loaded.
QString embeddedDocumentFontFamily(const QString& failureText);

} // namespace tinctoria
