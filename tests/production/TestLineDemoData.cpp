// The sample shift of the line demonstrations: the series of each situation, what the page "Przykładowa linia"
// shows for a situation and an hour, and what the dashboard's line monitor shows.

#include "support/TestSupport.h"

#include "production/monitor/LineDemoState.h"
#include "production/monitor/LineMonitorState.h"

namespace tinctoria::test {
namespace {

// The minutes of a case add up to the 480 of an eight-hour shift, for example 30 + 390 + 60 for
// the colour change.
struct ShiftTotals {
    LineDemoScenario scenario;
    int pieces;
    double energy;
    QList<LineDemoStatusMinutes> minutes;
    double chartEnergyMaximum;
};

TEST(TestLineDemoData, EachSituationAddsUpToItsShiftTotals)
{
    const ShiftTotals cases[] = {
        {LineDemoScenario::production, 644, 116.8, {{lineDemoWarmUp, 30}, {lineDemoRunning, 450}}, 120},
        {LineDemoScenario::colorChange,
         556,
         112.5,
         {{lineDemoWarmUp, 30}, {lineDemoRunning, 390}, {lineDemoColorChange, 60}},
         120},
        {LineDemoScenario::stoppage,
         516,
         104.0,
         {{lineDemoWarmUp, 30}, {lineDemoRunning, 360}, {lineDemoStoppage, 90}},
         120},
        {LineDemoScenario::offline,
         516,
         95.0,
         {{lineDemoWarmUp, 30}, {lineDemoRunning, 360}, {lineDemoNoData, 90}},
         100},
    };
    for (const ShiftTotals& row : cases) {
        const LineDemoData data(row.scenario);
        SCOPED_TRACE(name(row.scenario).toStdString());
        EXPECT_EQ(data.piecesUntil(lineDemoLastStep), row.pieces);
        // A sum of decimal fractions need not hit 116.8 exactly in binary, so the energy is
        // compared with a tolerance, while the pieces are whole and compared as they are.
        EXPECT_NEAR(data.energyUntil(lineDemoLastStep), row.energy, 1e-9);
        EXPECT_EQ(data.statusMinutes(), row.minutes);
        EXPECT_EQ(lineDemoChartMaximum(data, LineDemoSeries::energy), row.chartEnergyMaximum);
    }
}

TEST(TestLineDemoData, StepsAreHalfHoursFromSix)
{
    // A step is a point in time, not an interval: step 13 is 13 × 30 = 390 minutes after 06:00, so
    // 12:30, and step 16 ends the shift.
    const std::pair<int, const char*> cases[] = {
        {0, "06:00"}, {1, "06:30"}, {8, "10:00"}, {13, "12:30"}, {16, "14:00"}};
    for (const auto& [step, text] : cases)
        EXPECT_EQ(formatShiftTime(step), QString::fromLatin1(text)) << step;
}

TEST(TestLineDemoData, ReadingsStopAtHalfPastTwelveWithoutAConnection)
{
    const LineDemoData offline(LineDemoScenario::offline);
    // Step 13 still has a reading, taken at 12:30. Segment 13 runs from 12:30 to 13:00 and so lies
    // past it: its pieces are absent, not zero, and its status says there is no data.
    EXPECT_EQ(offline.readingLimit(), 13);
    EXPECT_EQ(offline.airTemperatureAt(13), 182.0);
    EXPECT_FALSE(offline.airTemperatureAt(14).has_value());
    EXPECT_FALSE(offline.piecesInSegment(13).has_value());
    EXPECT_EQ(offline.segmentStatus(13), lineDemoNoData);
    EXPECT_EQ(LineDemoData(LineDemoScenario::production).airTemperatureAt(16), 182.0);

    // Segments 9 to 11 are 10:30 to 12:00, the 90 minutes of the stoppage. The line makes nothing
    // but goes on using energy, and the 0 is a real reading, unlike the absent value without a
    // connection.
    const LineDemoData stoppage(LineDemoScenario::stoppage);
    for (int segment = 9; segment <= 11; ++segment) {
        EXPECT_EQ(stoppage.piecesInSegment(segment), 0) << segment;
        EXPECT_EQ(stoppage.energyInSegment(segment), 3.2) << segment;
    }
    EXPECT_EQ(LineDemoData(LineDemoScenario::colorChange).energyInSegment(7), 5.2);
}

// Gives the values in the order of the tiles. Other tests index the same list and rely on position
// 1 for the transport and position 2 for the pieces.
QStringList tileValues(const LineDemoState& state)
{
    QStringList values;
    for (const LineDemoTile& tile : state.tiles())
        values.append(tile.value);
    return values;
}

TEST(TestLineDemoData, ThePageOpensOnTheEndOfAProductionShift)
{
    const LineDemoState state;
    EXPECT_EQ(state.step, 16);
    EXPECT_EQ(state.badgeText(), QStringLiteral("Przykład: Produkcja"));
    EXPECT_EQ(state.hourLine(), QStringLiteral("Przykładowa godzina: 14:00"));
    EXPECT_EQ(tileValues(state),
              (QStringList{QStringLiteral("182,0"), QStringLiteral("1,8"), QStringLiteral("644"),
                           QStringLiteral("116,8"), QStringLiteral("29,0"), QStringLiteral("1255,5")}));
    EXPECT_EQ(state.footer(), QStringLiteral("Dane wymyślone do demonstracji • 14:00 • przedział 13:30–14:00"));
}

struct ScenarioChoice {
    LineDemoScenario scenario;
    int step;
    const char* badge;
    const char* transport;
};

TEST(TestLineDemoData, ChoosingASituationMovesToWhereItShows)
{
    const ScenarioChoice cases[] = {
        {LineDemoScenario::colorChange, 8, "Przykład: Zmiana koloru", "0,0"},
        {LineDemoScenario::stoppage, 11, "Przykład: Przestój", "0,0"},
        {LineDemoScenario::production, 16, "Przykład: Produkcja", "1,8"},
        {LineDemoScenario::offline, 16, "Przykład: brak danych", "—"},
    };
    for (const ScenarioChoice& row : cases) {
        LineDemoState state;
        // Moved off the default first, so a choice that left the slider alone would be caught; for
        // production the state already opens on step 16.
        state.setStep(3);
        state.chooseScenario(row.scenario);
        SCOPED_TRACE(row.badge);
        EXPECT_EQ(state.step, row.step);
        EXPECT_EQ(state.badgeText(), QString::fromUtf8(row.badge));
        // A standing line reads "0,0" and a missing reading gives a dash; the two must not be
        // mixed up.
        EXPECT_EQ(state.tiles()[1].value, QString::fromUtf8(row.transport));
    }
}

TEST(TestLineDemoData, WithoutAConnectionEveryTileIsEmptyUntilTheSliderReachesTheLastReading)
{
    LineDemoState state;
    state.chooseScenario(LineDemoScenario::offline);
    EXPECT_EQ(tileValues(state), QStringList(6, QStringLiteral("—")));
    EXPECT_EQ(state.hourLine(), QStringLiteral("Przykładowa godzina: 14:00 • brak odczytu po 12:30"));
    EXPECT_EQ(state.footer(),
              QStringLiteral("Dane wymyślone do demonstracji • 14:00 • ostatni przykładowy odczyt 12:30"));

    state.setStep(13);
    // The badge goes by the segment that ends at the step. For step 13 that is 12:00 to 12:30,
    // when the line still ran; segment 13 would already have no data. The pieces are then the 516
    // of the whole shift.
    EXPECT_EQ(state.badgeText(), QStringLiteral("Przykład: Produkcja"));
    EXPECT_EQ(state.tiles()[2].value, QStringLiteral("516"));
}

TEST(TestLineDemoData, AtSixTheIntervalIsTheFirstHalfHourAndNothingIsCounted)
{
    LineDemoState state;
    // No interval ends at step 0, so the first one is shown instead, and its status, warming up,
    // goes on the badge.
    state.setStep(0);
    EXPECT_EQ(state.footer(), QStringLiteral("Dane wymyślone do demonstracji • 06:00 • przedział 06:00–06:30"));
    EXPECT_EQ(state.tiles()[2].value, QStringLiteral("0"));
    EXPECT_EQ(state.badgeText(), QStringLiteral("Przykład: Rozgrzewanie"));
}

TEST(TestLineDemoData, TheShiftCompositionIgnoresTheHour)
{
    LineDemoState state;
    state.chooseScenario(LineDemoScenario::stoppage);
    // Taken at the step the situation opens on and compared after moving to 07:00, since the
    // composition speaks of the shift as a whole.
    const QString description = state.compositionDescription();
    const QString total = state.compositionTotal();
    state.setStep(2);
    EXPECT_EQ(state.compositionDescription(), description);
    EXPECT_EQ(state.compositionTotal(), total);
    EXPECT_EQ(description, QStringLiteral("Rozgrzewanie: 30 minut, Produkcja: 360 minut, Przestój: 90 minut"));
    EXPECT_EQ(total, QStringLiteral("Razem: 480 min • 516 szt. w dostępnych odczytach"));
}

// The metrics are temperature, transport, pieces and energy in that order; the stoppage is read
// from the third of the shift's metrics.
struct MonitorPreview {
    LineDemoScenario scenario;
    const char* hour;
    QStringList metrics;
    const char* stoppage;
};

TEST(TestLineDemoData, TheMonitorShowsEachSituationAtItsSampleHour)
{
    // No step is set here: the hour follows from the situation. Without a connection the monitor
    // differs from the page, as it keeps the sums up to 12:30 and blanks the two momentary values.
    // Neither a colour change nor missing data counts as stoppage time.
    const MonitorPreview cases[] = {
        {LineDemoScenario::production,
         "Przykładowa godzina: 14:00",
         {QStringLiteral("182 °C"), QStringLiteral("1,8 m/min"), QStringLiteral("644 szt."),
          QStringLiteral("116,8 kWh")},
         "0 min"},
        {LineDemoScenario::colorChange,
         "Przykładowa godzina: 10:00",
         {QStringLiteral("182 °C"), QStringLiteral("0,0 m/min"), QStringLiteral("254 szt."),
          QStringLiteral("55,9 kWh")},
         "0 min"},
        {LineDemoScenario::stoppage,
         "Przykładowa godzina: 11:30",
         {QStringLiteral("184 °C"), QStringLiteral("0,0 m/min"), QStringLiteral("342 szt."),
          QStringLiteral("71,8 kWh")},
         "90 min"},
        {LineDemoScenario::offline,
         "Ostatni przykładowy odczyt: 12:30",
         {QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("516 szt."), QStringLiteral("95,0 kWh")},
         "0 min"},
    };
    for (const MonitorPreview& row : cases) {
        LineMonitorState state;
        state.scenario = row.scenario;
        SCOPED_TRACE(row.hour);
        EXPECT_EQ(state.hourText(), QString::fromUtf8(row.hour));
        QStringList values;
        for (const LineMonitorMetric& metric : state.previewMetrics())
            values.append(metric.value);
        EXPECT_EQ(values, row.metrics);
        EXPECT_EQ(state.shiftMetrics()[2].value, QString::fromUtf8(row.stoppage));
    }
}

TEST(TestLineDemoData, TheMonitorWithoutAConnectionSaysWhatItLacks)
{
    LineMonitorState state;
    state.scenario = LineDemoScenario::offline;
    const QList<LineMonitorMetric> metrics = state.previewMetrics();
    EXPECT_EQ(metrics[2].caption, QStringLiteral("Suma do ostatniego odczytu"));
    EXPECT_EQ(metrics[3].caption, QStringLiteral("Suma do ostatniego odczytu"));
    EXPECT_EQ(state.chartNote(), QStringLiteral("Brak danych po 12:30 — wykres nie uzupełnia odczytów."));
    EXPECT_EQ(state.chartAccessibleLabel(), QStringLiteral("Wykres przykładowej temperatury, od 22 do 182.0 stopni "
                                                           "Celsjusza."));
    EXPECT_EQ(state.segmentTooltip(14), QStringLiteral("13:00–13:30: Brak danych"));
    EXPECT_EQ(lineMonitorStatusColor(state.demoData().segmentStatus(14)), QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(state.statusBadges().last().first, QStringLiteral("Brak danych: 90 min"));
}

TEST(TestLineDemoData, TheMonitorTimelineNamesEverySegment)
{
    LineMonitorState state;
    EXPECT_EQ(state.segmentTooltip(0), QStringLiteral("06:00–06:30: Rozgrzewanie"));
    EXPECT_EQ(state.timelineAccessibleLabel(), QStringLiteral("Rozgrzewanie: 30 minut, Produkcja: 450 minut"));
    state.scenario = LineDemoScenario::colorChange;
    // Segments 7 and 8 together are the 60 minutes of the colour change, from 09:30 to 10:30; the
    // line runs again from segment 9.
    EXPECT_EQ(state.segmentTooltip(7), QStringLiteral("09:30–10:00: Zmiana koloru"));
    EXPECT_EQ(state.segmentTooltip(8), QStringLiteral("10:00–10:30: Zmiana koloru"));
    EXPECT_EQ(state.segmentTooltip(9), QStringLiteral("10:30–11:00: Produkcja"));
}

TEST(TestLineDemoData, OnlyTheVendorPathIsStillToBeAgreed)
{
    // The badge colour is what marks a path still to be agreed. The size is asserted first because
    // the lines after it index the list.
    const QColor amber(0x94, 0x60, 0x00);
    ASSERT_EQ(lineMonitorPaths().size(), 3);
    EXPECT_NE(lineMonitorPaths()[0].badgeColor, amber);
    EXPECT_NE(lineMonitorPaths()[1].badgeColor, amber);
    EXPECT_EQ(lineMonitorPaths()[2].badgeColor, amber);
}

struct ColumnsCase {
    int width;
    int minimum;
    int cards;
    int columns;
    double cardWidth;
};

TEST(TestLineDemoData, CardRowsTakeAsManyColumnsAsFit)
{
    // The widths fit a gap of 12 between cards. At 1000, four cards need 4 × 235 + 36 = 976 and
    // get (1000 − 36) / 4 = 241 each; at 700 three would need 729, so two share it at 344. A width
    // under the minimum still gets one column, and 2000 gets no more columns than its three cards.
    const ColumnsCase cases[] = {
        {1000, 235, 4, 4, 241},
        {700, 235, 4, 2, 344},
        {200, 235, 4, 1, 200},
        {2000, 250, 3, 3, 658.6666666666666},
    };
    for (const ColumnsCase& row : cases) {
        const ResponsiveColumns columns = responsiveColumns(row.width, row.minimum, row.cards);
        EXPECT_EQ(columns.columns, row.columns) << row.width;
        EXPECT_NEAR(columns.cardWidth, row.cardWidth, 1e-6) << row.width;
    }
    // Both sides of the two limits: 500 and 950 already belong to the wider layout, and the strip
    // goes from 1 to 3 to 5 columns.
    const std::pair<int, int> strip[] = {{499, 1}, {500, 3}, {949, 3}, {950, 5}};
    for (const auto& [width, columns] : strip)
        EXPECT_EQ(stationStripColumns(width), columns) << width;
}

} // namespace
} // namespace tinctoria::test
