// What a RAL tile draws: the texture of its finish, the dot grid, the dot colour on dark and light fills, the hint.

#include "support/TestSupport.h"

#include "stock/RalPalette.h"
#include "stock/RalSwatchPattern.h"

namespace tinctoria {
namespace {

TEST(TestRalSwatchPattern, FinishDecidesTheTexture)
{
    // Case is ignored, and coarse wins when a finish names both structures. A finish that names
    // neither, or an empty one, draws no dots.
    const std::pair<QString, RalTexture> rows[] = {
        {QStringLiteral("Drobna struktura"), RalTexture::fine}, {QStringLiteral("Gruba struktura"), RalTexture::coarse},
        {QStringLiteral("drobna i GRUBA"), RalTexture::coarse}, {QStringLiteral("Mat"), RalTexture::none},
        {QStringLiteral("Połysk"), RalTexture::none},           {QString(), RalTexture::none},
    };
    for (const auto& [finish, texture] : rows)
        EXPECT_EQ(ralTextureOf(finish), texture) << finish.toStdString();
}

TEST(TestRalSwatchPattern, StaggeredDotGrid)
{
    const RalDots coarse = ralDotsFor(RalTexture::coarse, Qt::gray, 22.0, 22.0);
    EXPECT_DOUBLE_EQ(coarse.radius, 1.35);
    // Dots are 7 apart and start at half a step, 3.5. Every second row moves right by another 3.5,
    // so it begins at 7. The next row would lie at 24.5, outside the 22 high tile.
    const QList<QPointF> expected{{3.5, 3.5},   {10.5, 3.5}, {17.5, 3.5},  {7.0, 10.5}, {14.0, 10.5},
                                  {21.0, 10.5}, {3.5, 17.5}, {10.5, 17.5}, {17.5, 17.5}};
    EXPECT_EQ(coarse.centres, expected);

    const RalDots fine = ralDotsFor(RalTexture::fine, Qt::gray, 46.0, 28.0);
    EXPECT_DOUBLE_EQ(fine.radius, 0.55);
    EXPECT_EQ(fine.centres.first(), QPointF(1.75, 1.75));
    // The step is 3.5. Rows from 1.75 to 26.25 make 8, and both plain and shifted rows fit 13 dots
    // into a width of 46.
    EXPECT_EQ(fine.centres.size(), 8 * 13);

    // The first coarse dot would sit at 3.5, exactly on the edge, and a centre must lie inside the
    // tile.
    EXPECT_TRUE(ralDotsFor(RalTexture::coarse, Qt::gray, 3.5, 28.0).centres.isEmpty());
    EXPECT_TRUE(ralDotsFor(RalTexture::none, Qt::gray, 46.0, 28.0).centres.isEmpty());
}

TEST(TestRalSwatchPattern, LightDotsOnDarkFills)
{
    const QColor black = *ralColorOf(QStringLiteral("RAL 9005"));
    const QColor yellow = *ralColorOf(QStringLiteral("RAL 1026"));
    EXPECT_TRUE(isDarkColour(black));
    EXPECT_FALSE(isDarkColour(yellow));
    // The dots are translucent, white on dark and black on light, so the fill still shows through.
    EXPECT_EQ(ralDotsFor(RalTexture::coarse, black, 22, 22).colour, QColor(255, 255, 255, 71));
    EXPECT_EQ(ralDotsFor(RalTexture::coarse, yellow, 22, 22).colour, QColor(0, 0, 0, 56));
}

TEST(TestRalSwatchPattern, HintNamesCodeAndFinish)
{
    // The code is normalised first and the bullet appears only with a finish. A code outside the
    // palette is still shown.
    EXPECT_EQ(ralSwatchHint(QStringLiteral("ral 7016"), QStringLiteral("Gruba struktura")),
              QStringLiteral("RAL 7016 • Gruba struktura"));
    EXPECT_EQ(ralSwatchHint(QStringLiteral("RAL 5000"), QString()), QStringLiteral("RAL 5000"));
    EXPECT_EQ(ralSwatchHint(QStringLiteral("abc"), QStringLiteral("Mat")), QStringLiteral("ABC • Mat"));
    EXPECT_EQ(ralSwatchHint(QString(), QString()), QString());
}

} // namespace
} // namespace tinctoria
