/*
 * Keeps the fixed tables behind the area selector and the record form's title, and looks entries
 * up in them by a linear scan. Both tables are built on first use and then shared, so the returned
 * reference stays valid for the program's run.
 */
#include "production/centre/ProductionAreas.h"

namespace tinctoria {

const QList<ProductionArea>& productionAreas()
{
    static const QList<ProductionArea> areas = {
        {productionDashboardArea, QStringLiteral("Pulpit i integracje")},
        {productionPlanArea, QStringLiteral("Plan pracy")},
        {productionBatchesArea, QStringLiteral("Partie i QR")},
        {productionQualityArea, QStringLiteral("Jakość")},
        {productionShiftsArea, QStringLiteral("Zmiany i przestoje")},
        {productionLinesArea, QStringLiteral("Linie i stanowiska")},
        {productionAnalysisArea, QStringLiteral("Analiza")},
        {productionPortalArea, QStringLiteral("Portal klienta")},
        {productionSettingsArea, QStringLiteral("Ustawienia")},
    };
    return areas;
}

QString productionAreaLabel(int area)
{
    // Matches the stored value, not the list position: the dashboard is -1 but stands first, so
    // value 0 is at index 1. The empty result for an unknown value is what setSelectedArea uses to
    // refuse it.
    for (const ProductionArea& entry : productionAreas()) {
        if (entry.value == area)
            return entry.label;
    }
    return {};
}

QString productionKindNoun(const QString& kind)
{
    // The nouns are in the accusative, as objects of "Dodaj" or "Edytuj", so they do not serve as
    // standalone names.
    static const QList<std::pair<QString, QString>> nouns = {
        {QStringLiteral("resource"), QStringLiteral("stanowisko")},
        {QStringLiteral("batch"), QStringLiteral("partię")},
        {QStringLiteral("quality"), QStringLiteral("kontrolę jakości")},
        {QStringLiteral("downtime"), QStringLiteral("przestój")},
        {QStringLiteral("shift"), QStringLiteral("raport zmiany")},
        {QStringLiteral("recipe"), QStringLiteral("recepturę")},
        {QStringLiteral("maintenance"), QStringLiteral("przegląd")},
        {QStringLiteral("cost"), QStringLiteral("koszt")},
    };
    for (const auto& [key, noun] : nouns) {
        if (key == kind)
            return noun;
    }
    return kind;
}

QString recordFormTitle(const QString& kind, bool existing)
{
    return (existing ? QStringLiteral("Edytuj") : QStringLiteral("Dodaj")) + QStringLiteral(" • ")
           + productionKindNoun(kind);
}

} // namespace tinctoria
