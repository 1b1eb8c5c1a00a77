/*
 * Works out the painted area of an element from its shape and its dimensions in millimetres.
 * computePaintArea() first runs every check, then calls onePiece() for the area of one element in
 * m², and finally applies the piece count and the correction. onePiece() does no checking of its
 * own and relies on that order. The table of kinds supplies the labels and the text keys, and is
 * separate from the formulas, so a new kind needs an entry in the table as well as a case in both
 * switches.
 */
#include "orders/PaintArea.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinctoria {

namespace {

// Infinity and NaN are refused along with zero and negatives, so a needed dimension cannot carry
// them into the formulas.
bool positive(double value) { return std::isfinite(value) && value > 0.0; }

// The dimensions the kind's formula cannot do without.
bool hasNeededDimensions(const PaintAreaInput& in)
{
    // A kind without a case here falls through to false, which makes its area 0.
    switch (in.kind) {
    case PaintAreaKind::sheet:
    case PaintAreaKind::sheetOneSide:
        return positive(in.length) && positive(in.width);
    case PaintAreaKind::pipe:
    case PaintAreaKind::roundBar:
        return positive(in.length) && positive(in.diameter);
    case PaintAreaKind::disc:
        return positive(in.diameter);
    case PaintAreaKind::frame:
    case PaintAreaKind::fence:
        // These two are built from a profile: width and depth are its cross-section, length and
        // height the outline of the whole piece, so all four are needed.
        return positive(in.length) && positive(in.width) && positive(in.height) && positive(in.depth);
    case PaintAreaKind::rectProfile:
    case PaintAreaKind::flatBar:
    case PaintAreaKind::angle:
    case PaintAreaKind::channel:
    case PaintAreaKind::box:
        return positive(in.length) && positive(in.width) && positive(in.height);
    }
    return false;
}

// Ends and insides of hollow sections are only meaningful with a real wall that leaves a hole.
bool hasUsableWall(const PaintAreaInput& in)
{
    // The wall matters just for a pipe or closed profile whose ends or inside are painted. With
    // both options off, the outer surface is computed even when the thickness is 0.
    const bool hollow = in.kind == PaintAreaKind::pipe || in.kind == PaintAreaKind::rectProfile;
    if (!hollow || (!in.edgesOrEnds && !in.inside))
        return true;
    if (!(in.thickness > 0.0))
        return false;
    // Two walls must be thinner than the smaller outer size. A 40 x 20 mm profile with a 9 mm wall
    // passes (18 < 20), while a 10 mm wall leaves no hole (20 < 20 fails) and the area becomes 0.
    const double limit = in.kind == PaintAreaKind::pipe ? in.diameter : std::min(in.width, in.height);
    return 2.0 * in.thickness < limit;
}

double onePiece(const PaintAreaInput& in)
{
    constexpr double pi = std::numbers::pi;
    // Everything is converted to metres once, so each formula below gives m² directly.
    const double L = in.length / 1000.0;
    const double W = in.width / 1000.0;
    const double H = in.height / 1000.0;
    const double D = in.diameter / 1000.0;
    const double T = in.thickness / 1000.0;
    const double P = in.depth / 1000.0;
    const double r = D / 2.0;
    switch (in.kind) {
    case PaintAreaKind::sheet:
        // The option adds the four narrow edges. A 1000 x 500 x 2 mm sheet gives 2 * 1 * 0.5 = 1
        // m², plus 2 * 1.5 * 0.002 = 0.006 m² of edges.
        return 2.0 * L * W + (in.edgesOrEnds ? 2.0 * (L + W) * T : 0.0);
    case PaintAreaKind::sheetOneSide:
        return L * W + (in.edgesOrEnds ? 2.0 * (L + W) * T : 0.0);
    case PaintAreaKind::rectProfile: {
        // Outer walls first. Each end is the outer rectangle less the hole: a 40 x 20 mm profile
        // with a 2 mm wall has 800 - 36 * 16 = 224 mm² per end, counted twice.
        double area = 2.0 * (W + H) * L;
        if (in.edgesOrEnds)
            area += 2.0 * (W * H - (W - 2.0 * T) * (H - 2.0 * T));
        if (in.inside && W > 2.0 * T && H > 2.0 * T)
            area += 2.0 * ((W - 2.0 * T) + (H - 2.0 * T)) * L;
        return area;
    }
    case PaintAreaKind::pipe: {
        double area = pi * D * L;
        // Each end is a ring, the outer circle less the hole of radius r - T.
        if (in.edgesOrEnds)
            area += 2.0 * pi * (r * r - (r - T) * (r - T));
        if (in.inside && D > 2.0 * T)
            area += pi * (D - 2.0 * T) * L;
        return area;
    }
    case PaintAreaKind::roundBar:
        return pi * D * L + (in.edgesOrEnds ? 2.0 * pi * r * r : 0.0);
    case PaintAreaKind::flatBar:
    case PaintAreaKind::box:
        // All six faces are always counted, so the edges option changes nothing for these two
        // kinds.
        return 2.0 * (L * W + L * H + W * H);
    case PaintAreaKind::angle:
        // Both faces of the two legs are counted from their full widths; the thickness does not
        // enter the result.
        return 2.0 * (W + H) * L;
    case PaintAreaKind::channel:
        // Width is the web and height is each of the two flanges, with both faces counted.
        return 2.0 * (W + 2.0 * H) * L;
    case PaintAreaKind::frame:
        // The profile's perimeter times the length of four bars. A 2000 x 1000 mm frame of 40 x 20
        // mm profile gives 2 * 0.06 * 6 = 0.72 m²; overlaps at the corners are not deducted.
        return 2.0 * (W + P) * 2.0 * (L + H);
    case PaintAreaKind::fence:
        // Uprights have the panel's height and rails its length. Ten uprights of 1000 mm and two
        // rails of 2000 mm in 40 x 20 mm profile give 0.12 * (10 + 4) = 1.68 m².
        return 2.0 * (W + P) * (static_cast<double>(in.vertical) * H + static_cast<double>(in.horizontal) * L);
    case PaintAreaKind::disc:
        return 2.0 * pi * r * r + (in.edgesOrEnds ? pi * D * T : 0.0);
    }
    return 0.0;
}

} // namespace

const QList<PaintAreaKindInfo>& paintAreaKinds()
{
    // Built once and kept for the life of the program, so the references returned here and by
    // paintAreaKindInfo() stay valid.
    static const QList<PaintAreaKindInfo> kinds{
        {PaintAreaKind::sheet, QStringLiteral("sheet"), QStringLiteral("Blacha — obie strony"),
         QStringLiteral("Liczone są dwie duże powierzchnie blachy.")},
        {PaintAreaKind::sheetOneSide, QStringLiteral("sheet_one_side"), QStringLiteral("Blacha — jedna strona"),
         QStringLiteral("Liczone jest malowanie jednej strony blachy.")},
        {PaintAreaKind::rectProfile, QStringLiteral("rect_profile"),
         QStringLiteral("Profil zamknięty prostokątny / kwadratowy"),
         QStringLiteral("Liczone są cztery zewnętrzne ścianki profilu.")},
        {PaintAreaKind::pipe, QStringLiteral("pipe"), QStringLiteral("Rura okrągła"),
         QStringLiteral("Liczone jest pobocznice rury; wnętrze i końce są opcjonalne.")},
        {PaintAreaKind::roundBar, QStringLiteral("round_bar"), QStringLiteral("Pręt okrągły"),
         QStringLiteral("Liczone jest pobocznice pełnego pręta okrągłego.")},
        {PaintAreaKind::flatBar, QStringLiteral("flat_bar"), QStringLiteral("Płaskownik / belka pełna"),
         QStringLiteral("Liczone są wszystkie ściany płaskownika lub belki.")},
        {PaintAreaKind::angle, QStringLiteral("angle"), QStringLiteral("Kątownik"),
         QStringLiteral("Powierzchnia rozwinięta obu ramion kątownika.")},
        {PaintAreaKind::channel, QStringLiteral("channel"), QStringLiteral("Ceownik"),
         QStringLiteral("Powierzchnia rozwinięta środnika i dwóch półek ceownika.")},
        {PaintAreaKind::frame, QStringLiteral("frame"), QStringLiteral("Rama prostokątna z profilu"),
         QStringLiteral("Rama z czterech odcinków profilu o podanym przekroju.")},
        {PaintAreaKind::fence, QStringLiteral("fence"), QStringLiteral("Przęsło ogrodzenia z profili"),
         QStringLiteral("Suma pionowych i poziomych profili w jednym przęśle.")},
        {PaintAreaKind::box, QStringLiteral("box"), QStringLiteral("Skrzynka / prosta konstrukcja zamknięta"),
         QStringLiteral("Liczone jest sześć zewnętrznych ścian konstrukcji.")},
        {PaintAreaKind::disc, QStringLiteral("disc"), QStringLiteral("Tarcza / koło płaskie"),
         QStringLiteral("Liczone są dwie powierzchnie koła.")},
    };
    return kinds;
}

const PaintAreaKindInfo& paintAreaKindInfo(PaintAreaKind kind)
{
    const QList<PaintAreaKindInfo>& kinds = paintAreaKinds();
    const auto found =
        std::find_if(kinds.cbegin(), kinds.cend(), [kind](const PaintAreaKindInfo& info) { return info.kind == kind; });
    // A kind missing from the table gets the first entry, so the function always has something to
    // refer to.
    return found != kinds.cend() ? *found : kinds.first();
}

std::optional<PaintAreaKind> paintAreaKindFromKey(const QString& key)
{
    for (const PaintAreaKindInfo& info : paintAreaKinds()) {
        if (info.key == key)
            return info.kind;
    }
    return std::nullopt;
}

double computePaintArea(const PaintAreaInput& in)
{
    if (in.pieces < 1 || !hasNeededDimensions(in))
        return 0.0;
    // Zero is allowed because the thickness is optional for several shapes; with edges switched
    // on, a sheet of thickness 0 simply gains nothing.
    if (!std::isfinite(in.thickness) || in.thickness < 0.0)
        return 0.0;
    if (!std::isfinite(in.correctionPercent) || in.correctionPercent < 0.0 || in.correctionPercent > 100.0)
        return 0.0;
    // One direction may be absent, but a panel needs at least one bar in total.
    if (in.kind == PaintAreaKind::fence && (in.vertical < 0 || in.horizontal < 0 || in.vertical + in.horizontal <= 0))
        return 0.0;
    if (!hasUsableWall(in))
        return 0.0;
    // The correction enlarges the total: 1.006 m² per piece, 10 pieces and 5 % give 10.06 * 1.05 =
    // 10.563 m².
    return onePiece(in) * static_cast<double>(in.pieces) * (1.0 + in.correctionPercent / 100.0);
}

} // namespace tinctoria
