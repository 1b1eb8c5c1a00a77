#pragma once
// What the area calculator holds while it is open: the chosen kind, the two switches and the typed texts, and
// which of its fields each kind shows.

#include "orders/PaintArea.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct AreaCalculatorState {
    PaintAreaKind kind = PaintAreaKind::sheet;
    bool edgesOrEnds = false;
    bool inside = false;
    QString length;
    QString width;
    QString height;
    QString diameter;
    QString thickness;
    QString depth;
    QString vertical = QStringLiteral("10");
    QString horizontal = QStringLiteral("2");
    QString pieces = QStringLiteral("1");
    QString correction = QStringLiteral("0");

    // The typed texts stay; the switches belong to the kind, so they go off.
    void setKind(PaintAreaKind newKind);
    // Every field is read, hidden ones too: dimensions and the correction with "," as a decimal point (0 when not
    // a number), counts as whole numbers (0 when not one, so "2,5" pieces count as none).
    PaintAreaInput input() const;
    double totalArea() const;
};

// The fields a kind shows; none or false for a field the kind does not use.
struct AreaCalculatorLayout {
    std::optional<QString> lengthLabel;
    std::optional<QString> widthLabel;
    std::optional<QString> heightLabel;
    bool diameter = false;
    bool thickness = false;
    bool depth = false;
    bool profileCounts = false;
    bool insideSwitch = false;
    std::optional<QString> edgesSwitchLabel;
};

AreaCalculatorLayout areaCalculatorLayout(PaintAreaKind kind);

// "Łączna powierzchnia: 1.006 m²"
QString areaTotalText(double totalM2);

} // namespace tinctoria
