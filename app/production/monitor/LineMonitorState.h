#pragma once
// What the line monitor view of the production centre's dashboard shows: three modes (line preview, shift run,
// integration options), a sample situation, a selected station of the sample line and a selected connection path.
// The same for every user and company; it reads, saves and sends nothing.

#include "production/monitor/LineDemoData.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tinctoria {

struct LineMonitorStation {
    QString name;
    QString description;
    QString number; // "01" … "05"
    QString hint;
    QString icon;
};

struct LineMonitorMetric {
    QString label;
    QString value;
    QString caption;
    QString icon;
    QColor color;
};

struct LineMonitorBatchRow {
    QString batch;
    QString product;
    QString colour;
    QString time;
    QColor swatch;
};

struct LineMonitorPath {
    QString chip;
    QStringList flow; // four nodes, left to right
    QString badge;
    QColor badgeColor;
    QString description;
};

struct LineMonitorCapability {
    QString title;
    QString description;
    QString icon;
};

// Columns and card width of a row of cards that wraps: as many columns of at least `minimumWidth` as fit (at most
// one per card, at least one), 12 px apart.
struct ResponsiveColumns {
    int columns = 1;
    double cardWidth = 0;
};
ResponsiveColumns responsiveColumns(int availableWidth, int minimumWidth, int cards);

// Station cards per row of the sample line: 5 from 950 px, 3 from 500 px, else 1.
int stationStripColumns(int availableWidth);
// The connection flow stands side by side from 800 px, one node under another below.
inline constexpr int connectionFlowHorizontalFrom = 800;

inline const QColor lineMonitorAccent{0x08, 0x7F, 0xA5};

class LineMonitorState {
public:
    int mode = 0;            // 0 line preview, 1 shift run, 2 integration options
    int selectedStation = 2; // "Kabina"
    int selectedConnection = 0;
    LineDemoScenario scenario = LineDemoScenario::production;

    bool operator==(const LineMonitorState&) const = default;

    LineDemoData demoData() const { return LineDemoData(scenario); }
    // The sample hour of the situation: 10:00 for a colour change, 11:30 for a stoppage, 14:00 otherwise.
    int currentBoundary() const;

    // ---- line preview ------------------------------------------------------------------------------------------
    QString badgeText() const;
    QColor badgeColor() const;
    QString hourText() const;
    QList<LineMonitorMetric> previewMetrics() const;
    QString chartNote() const;
    QString chartAccessibleLabel() const;

    // ---- shift run -----------------------------------------------------------------------------------------------
    // "06:00–06:30: Rozgrzewanie" for segment 0.
    QString segmentTooltip(int segment) const;
    QString timelineAccessibleLabel() const;
    // "Produkcja: 450 min" …, each with its status colour.
    QList<std::pair<QString, QColor>> statusBadges() const;
    QList<LineMonitorMetric> shiftMetrics() const;
};

// "Praca", "Zmiana koloru", "Przestój", "Brak łączności".
QString lineMonitorScenarioLabel(LineDemoScenario scenario);
// The colours of the shift timeline and its legend.
QColor lineMonitorStatusColor(const QString& status);
const QList<QString>& lineMonitorModes();
const QList<LineMonitorStation>& lineMonitorStations();
const QList<LineMonitorBatchRow>& lineMonitorBatchRows();
const QList<LineMonitorPath>& lineMonitorPaths();
const QList<LineMonitorCapability>& lineMonitorCapabilities();
const QStringList& lineMonitorRolloutSteps();

} // namespace tinctoria
