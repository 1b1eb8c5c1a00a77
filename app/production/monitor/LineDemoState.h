#pragma once
// What the page "Przykładowa linia" shows for its three choices: the situation, the way of connecting a line and
// the sample hour. The page draws these texts and values; they hold no widget.

#include "production/monitor/LineDemoData.h"

#include <QColor>
#include <QList>
#include <QString>

namespace tinctoria {

// The chip labels of the page: "Produkcja", "Zmiana koloru", "Przestój", "Brak łączności".
QString lineDemoScenarioLabel(LineDemoScenario scenario);
// "OPC UA i bramka", "Import pliku JSON", "API producenta".
QString lineDemoConnectionLabel(LineDemoConnection connection);

enum class LineDemoSeries { temperature, pieces, energy };

struct LineDemoTile {
    QString icon;
    QString label;
    QString value; // "—" without a reading
    QString unit;
};

struct LineDemoBox {
    QString icon;
    QString title;
    QString subtitle;
};

class LineDemoState {
public:
    LineDemoScenario scenario = LineDemoScenario::production;
    LineDemoConnection connection = LineDemoConnection::opcua;
    int step = lineDemoLastStep;

    // Also moves the sample hour to where the situation shows: 10:00 for a colour change, 11:30 for a stoppage,
    // 14:00 otherwise.
    void chooseScenario(LineDemoScenario chosen);
    // Rounded and kept within the shift.
    void setStep(double value);

    LineDemoData data() const { return LineDemoData(scenario); }
    bool hasReading() const { return step <= data().readingLimit(); }
    // The status of the half hour before the step (the first one at 06:00); none without a reading.
    std::optional<QString> badgeStatus() const;
    QString badgeText() const;
    QString hourLine() const;
    QList<LineDemoTile> tiles() const;
    QString footer() const;

    // The whole shift, whatever the hour.
    QString compositionDescription() const;
    QString compositionTotal() const;
};

QString lineDemoChartDescription(LineDemoSeries series);
// The top of the chart's scale: 200 °C, 60 pieces, or the shift's energy rounded up to 20 kWh.
double lineDemoChartMaximum(const LineDemoData& data, LineDemoSeries series);
QString lineDemoChartUnit(LineDemoSeries series);

// The four boxes of a way of connecting and the note under them.
QList<LineDemoBox> lineDemoConnectionBoxes(LineDemoConnection connection);
QString lineDemoConnectionNote(LineDemoConnection connection);

} // namespace tinctoria
