/*
 * Checks the paint area calculator's form state by setting its text fields directly, with no
 * widget involved. input() turns the texts into numbers and totalArea() turns those into square
 * metres; a text that cannot be used counts as 0 and brings the area to 0 instead of raising an
 * error. setKind() changes the shape on the same state, so what it clears and what it keeps
 * decides the next result. The last test leaves the state aside and compares
 * areaCalculatorLayout() with a table of labels and switches for each listed kind.
 */
#include "support/TestSupport.h"

#include "orders/AreaCalculatorState.h"

namespace tinctoria::test {
namespace {

TEST(TestAreaCalculatorState, ReadsTypedTextsWithCommasAndWholeCounts)
{
    AreaCalculatorState state;
    // Kind, pieces and correction stay at their defaults: a sheet of 1000 by 500 mm is 0.5 m² a
    // side, and both sides make 1.0 m².
    state.length = QStringLiteral("1000");
    state.width = QStringLiteral("500");
    EXPECT_NEAR(state.totalArea(), 1.0, 1e-12);
    EXPECT_EQ(areaTotalText(state.totalArea()), QStringLiteral("Łączna powierzchnia: 1.000 m²"));

    state.width = QStringLiteral("12,5");
    EXPECT_DOUBLE_EQ(state.input().width, 12.5);
    state.width = QStringLiteral("pół metra");
    EXPECT_DOUBLE_EQ(state.input().width, 0.0);
    EXPECT_EQ(state.totalArea(), 0.0);

    struct Pieces {
        const char* text;
        qint64 read;
    };
    // Pieces must be a whole number: "2,5" would pass as a width, but here it reads as 0 and is
    // neither rounded nor cut to 2.
    for (const Pieces p : {Pieces{"3", 3}, Pieces{"", 0}, Pieces{"2,5", 0}, Pieces{"0", 0}, Pieces{"x", 0}}) {
        state.pieces = QString::fromUtf8(p.text);
        EXPECT_EQ(state.input().pieces, p.read) << p.text;
    }
    state.width = QStringLiteral("500");
    for (const char* noPieces : {"0", "", "2,5"}) {
        state.pieces = QString::fromUtf8(noPieces);
        EXPECT_EQ(state.totalArea(), 0.0) << noPieces;
    }
    // Back to one piece, since the loop above left a text that makes any area 0.
    state.pieces = QStringLiteral("1");
    // The correction is a percentage added on top: 1.0 m² and 10 % give 1.1 m².
    state.correction = QStringLiteral("10");
    EXPECT_NEAR(state.totalArea(), 1.1, 1e-12);
    // 101 is out of range and gives 0, not 2.01 m².
    state.correction = QStringLiteral("101");
    EXPECT_EQ(state.totalArea(), 0.0);
}

TEST(TestAreaCalculatorState, ChangingTheKindTurnsSwitchesOffAndKeepsTexts)
{
    AreaCalculatorState state;
    state.setKind(PaintAreaKind::pipe);
    state.length = QStringLiteral("1000");
    state.diameter = QStringLiteral("50");
    state.edgesOrEnds = true;
    // Ends without a wall cannot be painted: nothing to use.
    EXPECT_EQ(state.totalArea(), 0.0);
    // Turned on so that setKind() below has both switches to clear. The width is typed while the
    // kind is still pipe, which does not show it, and the sheet then uses it: 1000 by 500 mm on
    // both sides is 1.0 m².
    state.inside = true;
    state.width = QStringLiteral("500");

    state.setKind(PaintAreaKind::sheet);
    EXPECT_FALSE(state.edgesOrEnds);
    EXPECT_FALSE(state.inside);
    EXPECT_EQ(state.length, QStringLiteral("1000"));
    EXPECT_EQ(state.diameter, QStringLiteral("50"));
    EXPECT_NEAR(state.totalArea(), 1.0, 1e-12);

    // Hidden fields are still read: the fence keeps its default ten uprights and two rails.
    state.setKind(PaintAreaKind::fence);
    // The 20 by 20 mm profile has a girth of 80 mm, or 0.08 m. Ten uprights of 1.5 m and two rails
    // of 2 m make 19 m, so the area is 1.52 m².
    state.length = QStringLiteral("2000");
    state.width = QStringLiteral("20");
    state.height = QStringLiteral("1500");
    state.depth = QStringLiteral("20");
    EXPECT_EQ(state.vertical, QStringLiteral("10"));
    EXPECT_EQ(state.horizontal, QStringLiteral("2"));
    EXPECT_NEAR(state.totalArea(), 0.08 * 19.0, 1e-12);
}

TEST(TestAreaCalculatorState, EachKindShowsOnlyTheFieldsItUses)
{
    // The values are given by position, so the order of the five flags matters. A null label means
    // that the field or switch is not shown for the kind.
    struct Row {
        PaintAreaKind kind;
        const char* length;
        const char* width;
        const char* height;
        bool diameter, thickness, depth, counts, inside;
        const char* edges;
    };
    using K = PaintAreaKind;
    // The loop below visits only these rows, so a new kind is not checked until it is added here.
    const Row rows[] = {
        {K::sheet, "Długość mm", "Szerokość mm", nullptr, false, true, false, false, false, "Uwzględnij krawędzie"},
        {K::sheetOneSide, "Długość mm", "Szerokość mm", nullptr, false, true, false, false, false,
         "Uwzględnij krawędzie"},
        {K::rectProfile, "Długość mm", "Szerokość mm", "Wysokość mm", false, true, false, false, true,
         "Uwzględnij końce"},
        {K::pipe, "Długość mm", nullptr, nullptr, true, true, false, false, true, "Uwzględnij końce"},
        {K::roundBar, "Długość mm", nullptr, nullptr, true, false, false, false, false, "Uwzględnij końce"},
        {K::flatBar, "Długość mm", "Szerokość mm", "Wysokość mm", false, false, false, false, false, nullptr},
        {K::angle, "Długość mm", "Szerokość pierwszego ramienia mm", "Szerokość drugiego ramienia mm", false, false,
         false, false, false, nullptr},
        {K::channel, "Długość mm", "Szerokość środnika mm", "Wysokość półki mm", false, false, false, false, false,
         nullptr},
        {K::frame, "Szerokość całkowita mm", "Szerokość mm", "Wysokość całkowita mm", false, false, true, false, false,
         nullptr},
        {K::fence, "Szerokość całkowita mm", "Szerokość profilu mm", "Wysokość całkowita mm", false, false, true, true,
         false, nullptr},
        {K::box, "Długość mm", "Szerokość mm", "Wysokość mm", false, false, false, false, false, nullptr},
        {K::disc, nullptr, nullptr, nullptr, true, true, false, false, false, "Uwzględnij końce"},
    };
    // Keeps "no field" (nullopt) apart from a field whose label is empty.
    const auto text = [](const char* value) {
        return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    };
    for (const Row& row : rows) {
        const AreaCalculatorLayout layout = areaCalculatorLayout(row.kind);
        // The kind's key goes into each failure message, as all rows share the same assertions.
        const std::string kind = paintAreaKindInfo(row.kind).key.toStdString();
        EXPECT_EQ(layout.lengthLabel, text(row.length)) << kind;
        EXPECT_EQ(layout.widthLabel, text(row.width)) << kind;
        EXPECT_EQ(layout.heightLabel, text(row.height)) << kind;
        EXPECT_EQ(layout.diameter, row.diameter) << kind;
        EXPECT_EQ(layout.thickness, row.thickness) << kind;
        EXPECT_EQ(layout.depth, row.depth) << kind;
        EXPECT_EQ(layout.profileCounts, row.counts) << kind;
        EXPECT_EQ(layout.insideSwitch, row.inside) << kind;
        EXPECT_EQ(layout.edgesSwitchLabel, text(row.edges)) << kind;
    }
}

} // namespace
} // namespace tinctoria::test
