/*
 * Turns the calculator's typed texts into numbers for computePaintArea() and decides which fields
 * each kind of shape shows. The two halves are linked by the kind alone: the layout doesn't filter
 * the input, so text typed for one kind is still passed on after a switch to another. Nothing is
 * cached, so the total always reflects the current texts.
 */
#include "orders/AreaCalculatorState.h"

#include "base/Validation.h"

namespace tinctoria {

namespace {

double dimension(const QString& text) { return parseDecimal(text).value_or(0.0); }

// Accepts a whole number with spaces around it: " 12 " gives 12. Empty text, "2,5" and a value too
// large for 64 bits make the conversion fail and give 0. A minus sign is accepted, so "-3" is
// passed on as -3.
qint64 count(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// The switches are cleared even when the same kind is chosen again.
void AreaCalculatorState::setKind(PaintAreaKind newKind)
{
    kind = newKind;
    edgesOrEnds = false;
    inside = false;
}

PaintAreaInput AreaCalculatorState::input() const
{
    PaintAreaInput in;
    in.kind = kind;
    in.length = dimension(length);
    in.width = dimension(width);
    in.height = dimension(height);
    in.diameter = dimension(diameter);
    in.thickness = dimension(thickness);
    in.depth = dimension(depth);
    in.vertical = count(vertical);
    in.horizontal = count(horizontal);
    in.pieces = count(pieces);
    in.correctionPercent = dimension(correction);
    in.edgesOrEnds = edgesOrEnds;
    in.inside = inside;
    return in;
}

double AreaCalculatorState::totalArea() const { return computePaintArea(input()); }

AreaCalculatorLayout areaCalculatorLayout(PaintAreaKind kind)
{
    AreaCalculatorLayout layout;
    const QString width = QStringLiteral("Szerokość mm");
    const QString height = QStringLiteral("Wysokość mm");
    const QString ends = QStringLiteral("Uwzględnij końce");
    const QString edges = QStringLiteral("Uwzględnij krawędzie");
    // A disc is described by its diameter, so it alone has no length. Frames and fences use the
    // length field for their overall width, hence the different label.
    if (kind != PaintAreaKind::disc) {
        const bool overall = kind == PaintAreaKind::frame || kind == PaintAreaKind::fence;
        layout.lengthLabel = overall ? QStringLiteral("Szerokość całkowita mm") : QStringLiteral("Długość mm");
    }
    // Each case turns on only what it needs, and the rest keeps the defaults of the struct. The
    // single edgesOrEnds flag serves both labels: sheets ask about edges, while profiles, pipes,
    // bars and discs ask about ends.
    switch (kind) {
    case PaintAreaKind::sheet:
    case PaintAreaKind::sheetOneSide:
        layout.widthLabel = width;
        layout.thickness = true;
        layout.edgesSwitchLabel = edges;
        break;
    case PaintAreaKind::rectProfile:
        layout.widthLabel = width;
        layout.heightLabel = height;
        layout.thickness = true;
        layout.insideSwitch = true;
        layout.edgesSwitchLabel = ends;
        break;
    case PaintAreaKind::pipe:
        layout.diameter = true;
        layout.thickness = true;
        layout.insideSwitch = true;
        layout.edgesSwitchLabel = ends;
        break;
    case PaintAreaKind::roundBar:
        layout.diameter = true;
        layout.edgesSwitchLabel = ends;
        break;
    case PaintAreaKind::flatBar:
    case PaintAreaKind::box:
        layout.widthLabel = width;
        layout.heightLabel = height;
        break;
    case PaintAreaKind::angle:
        layout.widthLabel = QStringLiteral("Szerokość pierwszego ramienia mm");
        layout.heightLabel = QStringLiteral("Szerokość drugiego ramienia mm");
        break;
    case PaintAreaKind::channel:
        layout.widthLabel = QStringLiteral("Szerokość środnika mm");
        layout.heightLabel = QStringLiteral("Wysokość półki mm");
        break;
    case PaintAreaKind::frame:
        layout.widthLabel = width;
        layout.heightLabel = QStringLiteral("Wysokość całkowita mm");
        layout.depth = true;
        break;
    case PaintAreaKind::fence:
        layout.widthLabel = QStringLiteral("Szerokość profilu mm");
        layout.heightLabel = QStringLiteral("Wysokość całkowita mm");
        layout.depth = true;
        layout.profileCounts = true;
        break;
    case PaintAreaKind::disc:
        layout.diameter = true;
        layout.thickness = true;
        layout.edgesSwitchLabel = ends;
        break;
    }
    return layout;
}

QString areaTotalText(double totalM2)
{
    // QString::number() ignores the locale, so the decimal sign is a point: 1.0056 is shown as
    // 1.006.
    return QStringLiteral("Łączna powierzchnia: %1 m²").arg(QString::number(totalM2, 'f', 3));
}

} // namespace tinctoria
