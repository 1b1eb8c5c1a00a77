/*
 * Computes the painted area of simple metal shapes and compares it with formulas written out by
 * hand. Small builders fill a PaintAreaInput with dimensions in millimetres, then add edges or
 * inner faces, or a piece count and a correction, and computePaintArea turns the result into
 * square metres. Input that cannot describe a real shape must give zero. A second test ties the
 * list of kinds to the lookups by key and by kind, so that list, keys and labels stay in step.
 */
#include "support/TestSupport.h"

#include "orders/PaintArea.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tinctoria::test {
namespace {

constexpr double pi = std::numbers::pi;

// The expected area is in square metres while the input is in millimetres; the name is printed
// when a row fails.
struct AreaCase {
    const char* name;
    PaintAreaInput input;
    double expected;
};

// Dimensions a kind does not use are passed as zero or left out. Edges, inner faces, pieces and
// correction keep their defaults, so a plain row covers one piece without extras.
PaintAreaInput shape(PaintAreaKind kind, double length, double width, double height, double diameter = 0,
                     double thickness = 0, double depth = 0)
{
    PaintAreaInput in;
    in.kind = kind;
    in.length = length;
    in.width = width;
    in.height = height;
    in.diameter = diameter;
    in.thickness = thickness;
    in.depth = depth;
    return in;
}

// Works on its own copy, so calls can be nested around shape(). The first flag adds cut edges,
// profile ends or the rim of a disc, depending on the kind; the second adds the inner faces of a
// hollow profile.
PaintAreaInput with(PaintAreaInput in, bool edges, bool inside = false)
{
    in.edgesOrEnds = edges;
    in.inside = inside;
    return in;
}

PaintAreaInput counted(PaintAreaInput in, qint64 pieces, double correction)
{
    in.pieces = pieces;
    in.correctionPercent = correction;
    return in;
}

// Only the counts vary. The 20 × 20 mm profile has an outline of 0.08 m, verticals are 1.5 m long
// and horizontals 2 m. Ten and two of them make 19 m, so 1.52 m².
PaintAreaInput fence(qint64 vertical, qint64 horizontal)
{
    PaintAreaInput in = shape(PaintAreaKind::fence, 2000, 20, 1500, 0, 0, 20);
    in.vertical = vertical;
    in.horizontal = horizontal;
    return in;
}

TEST(TestPaintArea, EveryKindFollowsItsFormula)
{
    using K = PaintAreaKind;
    // Every comparison with this value is false, so a check such as "not above zero" alone would
    // let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The 2 mm edges of a 1000 × 500 sheet add 2 × 1.5 m × 0.002 m = 0.006. A 50 mm pipe with a 5
    // mm wall is 40 mm inside, which gives the ring 0.000625 − 0.0004 at each end. Three pieces
    // with 10 % make 3 × 1.1 = 3.3. The correction may be 0 to 100, both included. A wall that
    // fills the radius or half the shorter side leaves no inside, so the result is zero.
    const AreaCase cases[] = {
        {"sheet both sides", shape(K::sheet, 1000, 500, 0), 1.0},
        {"sheet with 2 mm edges", with(shape(K::sheet, 1000, 500, 0, 0, 2), true), 1.006},
        {"sheet edges switched off ignore thickness", shape(K::sheet, 1000, 500, 0, 0, 2), 1.0},
        {"sheet one side with edges", with(shape(K::sheetOneSide, 1000, 500, 0, 0, 2), true), 0.506},
        {"pipe", shape(K::pipe, 1000, 0, 0, 50), pi * 0.05},
        {"pipe with ends", with(shape(K::pipe, 1000, 0, 0, 50, 5), true), pi * 0.05 + 2 * pi * (0.000625 - 0.0004)},
        {"pipe inside", with(shape(K::pipe, 1000, 0, 0, 50, 5), false, true), pi * 0.05 + pi * 0.04},
        {"round bar with ends", with(shape(K::roundBar, 1000, 0, 0, 20), true), pi * 0.02 + 2 * pi * 0.0001},
        {"rect profile", shape(K::rectProfile, 1000, 40, 20), 0.12},
        {"rect profile ends", with(shape(K::rectProfile, 1000, 40, 20, 0, 2), true), 0.12 + 2 * (0.0008 - 0.000576)},
        {"rect profile inside", with(shape(K::rectProfile, 1000, 40, 20, 0, 2), false, true), 0.12 + 0.104},
        {"flat bar", shape(K::flatBar, 1000, 50, 10), 0.121},
        {"angle", shape(K::angle, 1000, 40, 40), 0.16},
        {"channel", shape(K::channel, 1000, 100, 50), 0.4},
        {"frame", shape(K::frame, 2000, 40, 1000, 0, 0, 20), 2 * 0.06 * 2 * 3.0},
        {"fence with the default counts", fence(10, 2), 2 * 0.04 * (10 * 1.5 + 2 * 2.0)},
        {"box", shape(K::box, 500, 400, 300), 0.94},
        {"disc", shape(K::disc, 0, 0, 0, 300), 2 * pi * 0.0225},
        {"disc with its rim", with(shape(K::disc, 0, 0, 0, 300, 3), true), 2 * pi * 0.0225 + pi * 0.3 * 0.003},
        {"three pieces with 10 % correction", counted(shape(K::sheet, 1000, 500, 0), 3, 10), 3.3},
        {"correction of 100 %", counted(shape(K::sheet, 1000, 500, 0), 1, 100), 2.0},
        // Unusable inputs.
        {"pipe ends without a wall", with(shape(K::pipe, 1000, 0, 0, 50), true), 0},
        {"pipe wall as thick as the radius", with(shape(K::pipe, 1000, 0, 0, 50, 25), false, true), 0},
        {"rect profile 10 mm wall in 20 mm side", with(shape(K::rectProfile, 1000, 40, 20, 0, 10), false, true), 0},
        {"correction above 100", counted(shape(K::sheet, 1000, 500, 0), 1, 101), 0},
        {"negative correction", counted(shape(K::sheet, 1000, 500, 0), 1, -1), 0},
        {"no pieces", counted(shape(K::sheet, 1000, 500, 0), 0, 0), 0},
        {"fence without profiles", fence(0, 0), 0},
        {"fence with a negative count", fence(-1, 5), 0},
        {"box without height", shape(K::box, 500, 400, 0), 0},
        {"frame without depth", shape(K::frame, 2000, 40, 1000), 0},
        {"negative thickness", shape(K::sheet, 1000, 500, 0, 0, -1), 0},
        {"length not a number", shape(K::sheet, nan, 500, 0), 0},
        {"infinite width", shape(K::sheet, 1000, std::numeric_limits<double>::infinity(), 0), 0},
        {"disc without diameter", shape(K::disc, 1000, 1000, 0), 0},
    };
    // The tolerance absorbs the rounding of products with pi and is far below the smallest area
    // that a row adds.
    for (const AreaCase& c : cases)
        EXPECT_NEAR(computePaintArea(c.input), c.expected, 1e-9) << c.name;
}

TEST(TestPaintArea, KindsKeepTheirListOrderKeysAndLabels)
{
    const QList<PaintAreaKindInfo>& kinds = paintAreaKinds();
    QStringList keys;
    // Goes from key to kind and from kind back to label for each entry, so an entry added to the
    // list but missing in a lookup fails here.
    for (const PaintAreaKindInfo& info : kinds) {
        keys.append(info.key);
        EXPECT_EQ(paintAreaKindFromKey(info.key), info.kind);
        EXPECT_EQ(paintAreaKindInfo(info.kind).label, info.label);
    }
    // The order is fixed as well as the content, so a new kind has to be added here in its place.
    EXPECT_EQ(keys, (QStringList{"sheet", "sheet_one_side", "rect_profile", "pipe", "round_bar", "flat_bar", "angle",
                                 "channel", "frame", "fence", "box", "disc"}));
    EXPECT_EQ(kinds.first().label, QStringLiteral("Blacha — obie strony"));
    EXPECT_EQ(paintAreaKindInfo(PaintAreaKind::fence).explanation,
              QStringLiteral("Suma pionowych i poziomych profili w jednym przęśle."));
    // An unknown key gives no value instead of falling back to a first kind.
    EXPECT_FALSE(paintAreaKindFromKey(QStringLiteral("cylinder")).has_value());
}

} // namespace
} // namespace tinctoria::test
