#pragma once
// What a RAL colour tile shows: its fill, the dot texture of a structured finish and its hover hint. The tile
// widget only paints what these give.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

namespace tinctoria {

enum class RalTexture { none, fine, coarse };

// "gruba" (coarse structure) anywhere in the finish wins over "drobna" (fine structure); any other finish is smooth.
RalTexture ralTextureOf(const QString& finish);

struct RalDots {
    double radius = 0.0;
    QColor colour;
    QList<QPointF> centres;
};

// The staggered dot grid of a textured tile of width × height over the fill colour: rows every g from g/2, even
// rows starting at g/2 and odd rows at g, dots every g (g = 7 coarse, 3.5 fine). Light dots on a dark fill.
RalDots ralDotsFor(RalTexture texture, const QColor& fill, double width, double height);

// WCAG relative luminance L of the colour is dark when (L + 0.05)² <= 0.15.
bool isDarkColour(const QColor& colour);

// The normalised code, then " • " and the finish when there is one: "RAL 7016 • Gruba struktura".
QString ralSwatchHint(const QString& code, const QString& finish);

} // namespace tinctoria
