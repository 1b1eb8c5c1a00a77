#pragma once
// The nine areas of the production centre in the order of its selector, and the words its record form is titled
// with.

#include <QList>
#include <QString>

namespace tinctoria {

struct ProductionArea {
    int value; // -1 for the dashboard, 0..7 for the tabs
    QString label;
};

inline constexpr int productionDashboardArea = -1;
inline constexpr int productionPlanArea = 0;
inline constexpr int productionBatchesArea = 1;
inline constexpr int productionQualityArea = 2;
inline constexpr int productionShiftsArea = 3;
inline constexpr int productionLinesArea = 4;
inline constexpr int productionAnalysisArea = 5;
inline constexpr int productionPortalArea = 6;
inline constexpr int productionSettingsArea = 7;

// "Pulpit i integracje", then the eight tabs.
const QList<ProductionArea>& productionAreas();
QString productionAreaLabel(int area);

// From this width the selector is a row of chips; narrower, a drop-down.
inline constexpr int productionAreaChipsFrom = 680;
inline bool productionAreaSelectorUsesChips(int availableWidth) { return availableWidth >= productionAreaChipsFrom; }

// The kind's word in the form's title ("partię", "kontrolę jakości" …); the kind itself when unknown.
QString productionKindNoun(const QString& kind);
// "Dodaj • partię" for a new record, "Edytuj • partię" for a stored one.
QString recordFormTitle(const QString& kind, bool existing);

} // namespace tinctoria
