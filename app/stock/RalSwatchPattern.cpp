/*
 * Works out the look of a colour tile from its finish text and fill colour, without painting. The
 * texture from ralTextureOf decides the spacing and radius in ralDotsFor, which asks isDarkColour
 * whether the dots are white or black. The functions share no state.
 */
#include "stock/RalSwatchPattern.h"

#include "stock/RalPalette.h"

#include <cmath>

namespace tinctoria {

namespace {

// Undoes the sRGB gamma of a channel from 0 to 1; luminance weights apply only to linear values.
double linearChannel(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

RalTexture ralTextureOf(const QString& finish)
{
    const QString lower = finish.toLower();
    if (lower.contains(QStringLiteral("gruba")))
        return RalTexture::coarse;
    if (lower.contains(QStringLiteral("drobna")))
        return RalTexture::fine;
    return RalTexture::none;
}

bool isDarkColour(const QColor& colour)
{
    const double luminance = 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF())
                             + 0.0722 * linearChannel(colour.blueF());
    // This holds up to a luminance of about 0.337, since the square root of 0.15 is about 0.387.
    return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

RalDots ralDotsFor(RalTexture texture, const QColor& fill, double width, double height)
{
    RalDots dots;
    double spacing = 0.0;
    switch (texture) {
    case RalTexture::none:
        return dots;
    case RalTexture::fine:
        spacing = 3.5;
        dots.radius = 0.55;
        break;
    case RalTexture::coarse:
        spacing = 7.0;
        dots.radius = 1.35;
        break;
    }
    // The dots are translucent so that the fill shows through: alpha 71 for white, 56 for black.
    dots.colour = isDarkColour(fill) ? QColor(255, 255, 255, qRound(255 * 0.28)) : QColor(0, 0, 0, qRound(255 * 0.22));
    // A coarse 20 × 20 tile gets rows at y 3.5, 10.5 and 17.5 with 3, 2 and 3 dots. The loops end
    // because the spacing is above zero once none has returned.
    for (int row = 0;; ++row) {
        const double y = spacing / 2.0 + row * spacing;
        if (y >= height)
            break;
        for (double x = row % 2 == 0 ? spacing / 2.0 : spacing; x < width; x += spacing)
            dots.centres.append(QPointF(x, y));
    }
    return dots;
}

QString ralSwatchHint(const QString& code, const QString& finish)
{
    const QString key = normalizeRalCode(code);
    return finish.isEmpty() ? key : key + QStringLiteral(" • ") + finish;
}

} // namespace tinctoria
