#pragma once
// The type of every document the program writes: Noto Sans, its regular and its bold cut, compiled into the
// resources from the Debian font package, with Noto Sans Math for the arrows Noto Sans has no glyph for. Every cut
// is registered, so bold text never falls back to whatever bold the machine happens to have (or to a regular face
// thickened by Qt), and a missing glyph never to a system font: the documents look the same everywhere and carry
// the Polish letters.

#include <QFont>
#include <QString>
#include <QStringList>

namespace tinctoria::pdf {

// The families of the packaged faces, Noto Sans first, registered once for the process. Throws FormatError with
// `failureText` when the fonts cannot be loaded.
QStringList documentFontFamilies(const QString& failureText);

// The packaged face at `pointSize`, bold or regular, without hinting, so text is measured and placed by the font's
// own outlines on every device.
QFont documentFont(const QStringList& families, double pointSize, bool bold = false);

} // namespace tinctoria::pdf
