#pragma once
// The sample shift of the line demonstrations: 06:00 to 14:00 in 16 half-hour segments, in one of four situations.
// Everything here is built into the program; nothing is read from a device, stored or sent.
//
// A step (0..16) is a point in time, 06:00 plus that many half hours; segment j (0..15) is the half hour between
// steps j and j + 1.

#include "records/NamedEnums.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// LineDemoScenario and LineDemoConnection are shared vocabularies (records/NamedEnums.h); their member names key
// the views' choice chips ("demo-colorChange", "connection-opcua").

inline constexpr int lineDemoSegments = 16;
inline constexpr int lineDemoLastStep = 16;

inline const QString lineDemoWarmUp = QStringLiteral("Rozgrzewanie");
inline const QString lineDemoRunning = QStringLiteral("Produkcja");
inline const QString lineDemoColorChange = QStringLiteral("Zmiana koloru");
inline const QString lineDemoStoppage = QStringLiteral("Przestój");
inline const QString lineDemoNoData = QStringLiteral("Brak danych");
// A value without a reading.
inline const QString lineDemoNoValue = QStringLiteral("—");

// "06:00" for step 0, "12:30" for 13, "14:00" for 16.
QString formatShiftTime(int step);

struct LineDemoStatusMinutes {
    QString status;
    int minutes = 0;
    bool operator==(const LineDemoStatusMinutes&) const = default;
};

// The sample series of one situation.
class LineDemoData {
public:
    explicit LineDemoData(LineDemoScenario scenario)
        : m_scenario(scenario)
    {
    }

    LineDemoScenario scenario() const noexcept { return m_scenario; }
    // The last step with a reading: 13 (12:30) without a connection, else 16.
    int readingLimit() const noexcept { return m_scenario == LineDemoScenario::offline ? 13 : lineDemoLastStep; }

    QString segmentStatus(int segment) const;
    // None past the readings; 0 while the colour changes or the line stands.
    std::optional<int> piecesInSegment(int segment) const;
    double energyInSegment(int segment) const;
    // The sums over the segments before the step, as far as readings go.
    int piecesUntil(int step) const;
    double energyUntil(int step) const;
    // The oven air temperature in °C; none past the readings.
    std::optional<double> airTemperatureAt(int step) const;
    // 30 minutes per segment added to its status, the statuses in the order of their first segment.
    QList<LineDemoStatusMinutes> statusMinutes() const;

private:
    LineDemoScenario m_scenario;
};

// A sample value with one decimal and a decimal comma: "116,8".
QString formatDemoDecimal(double value);

// The colours of the demonstration page ("Przykładowa linia") for a segment status.
QColor lineDemoStatusColor(const QString& status);

} // namespace tinctoria
