#pragma once

#include <QFont>
#include <QString>

namespace tinctoria {

// The text wrapped at `width` and cut after `lines` lines, the last line ending in "…" when text is left over.
QString elideToLines(const QString& text, const QFont& font, int width, int lines);

} // namespace tinctoria
