#pragma once
// The painted surface of one kind of element, worked out from its dimensions in millimetres.

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

enum class PaintAreaKind {
    sheet,
    sheetOneSide,
    rectProfile,
    pipe,
    roundBar,
    flatBar,
    angle,
    channel,
    frame,
    fence,
    box,
    disc,
};

struct PaintAreaKindInfo {
    PaintAreaKind kind;
    QString key; // kept in the calculator's state, e.g. "sheet_one_side"
    QString label;
    QString explanation;
};

// The twelve kinds in the order of the calculator's drop-down list.
const QList<PaintAreaKindInfo>& paintAreaKinds();
const PaintAreaKindInfo& paintAreaKindInfo(PaintAreaKind kind);
std::optional<PaintAreaKind> paintAreaKindFromKey(const QString& key);

// Dimensions in millimetres, counts as typed, the technological correction in per cent.
struct PaintAreaInput {
    PaintAreaKind kind = PaintAreaKind::sheet;
    double length = 0.0;
    double width = 0.0;
    double height = 0.0;
    double diameter = 0.0;
    double thickness = 0.0;
    double depth = 0.0;
    qint64 vertical = 0;
    qint64 horizontal = 0;
    qint64 pieces = 1;
    double correctionPercent = 0.0;
    bool edgesOrEnds = false;
    bool inside = false;
};

// Total area in m² of all pieces with the correction added; 0 whenever the input cannot describe a real element
// (a missing dimension, a wall too thick for the section, no pieces, a correction outside 0–100 %).
double computePaintArea(const PaintAreaInput& input);

} // namespace tinctoria
