// The two line demonstrations offscreen: the page "Przykładowa linia" with its situations, hour and connections,
// the dashboard's line monitor in its three modes, and charts drawn again only for new inputs.

#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "production/ui/monitor/LineDemoChart.h"
#include "production/ui/monitor/LineDemoScreen.h"
#include "production/ui/monitor/LineMonitorScreen.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace tinctoria::test {
namespace {

// A missing label gives a text with its name in it, such as "<brak demo-hour>". The comparison
// then fails and says what was not found, where a null pointer would end the whole run.
QString textOf(QWidget* root, const QString& name)
{
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<brak %1>").arg(name);
}

// Reads the six tiles by number, so the position in the list is the tile's number: tests use [1]
// for the second tile and [2] for the third.
QStringList tileValues(LineDemoScreen& screen)
{
    QStringList values;
    for (int i = 0; i < 6; ++i)
        values.append(textOf(&screen, QStringLiteral("demo-tile-value-") + QString::number(i)));
    return values;
}

// Fixture with one window that is already shown when a test adds its screen. The window owns the
// screens made with new, so no test deletes them. Qt does not show a child added to a visible
// parent by itself, hence the show() in each test.
class TestLineViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(1280, 900);
        m_window.show();
    }
    QWidget m_window;
};

TEST_F(TestLineViews, TheDemoPageOpensOnTheEndOfAProductionShift)
{
    auto* screen = new LineDemoScreen(&m_window);
    screen->resize(1200, 2400);
    screen->show();
    processPendingEvents();
    EXPECT_EQ(tileValues(*screen),
              (QStringList{QStringLiteral("182,0"), QStringLiteral("1,8"), QStringLiteral("644"),
                           QStringLiteral("116,8"), QStringLiteral("29,0"), QStringLiteral("1255,5")}));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-badge")), QStringLiteral("Przykład: Produkcja"));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-hour")), QStringLiteral("Przykładowa godzina: 14:00"));
    // The slider counts half hours from 06:00, so 16 stands for 06:00 plus eight hours, the 14:00
    // in the label above.
    EXPECT_EQ(screen->findChild<QSlider*>(QStringLiteral("demo-time"))->value(), 16);
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("demo-production"))->isChecked());
}

TEST_F(TestLineViews, AColourChangeMovesTheHourToTenAndStopsTheConveyor)
{
    auto* screen = new LineDemoScreen(&m_window);
    screen->show();
    press(screen, "demo-colorChange");
    // Choosing this situation also moves the slider, from 16 to 8: eight half hours after 06:00 is
    // 10:00.
    EXPECT_EQ(screen->findChild<QSlider*>(QStringLiteral("demo-time"))->value(), 8);
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-time-label")), QStringLiteral("10:00"));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-badge")), QStringLiteral("Przykład: Zmiana koloru"));
    EXPECT_EQ(tileValues(*screen)[1], QStringLiteral("0,0"));
}

TEST_F(TestLineViews, WithoutAConnectionTheTilesAreEmptyUntilTheSliderGoesBackToTheLastReading)
{
    auto* screen = new LineDemoScreen(&m_window);
    screen->show();
    press(screen, "demo-offline");
    // The hour stays at 14:00, later than the last reading at 12:30, so all six tiles show a dash
    // and no old value.
    EXPECT_EQ(tileValues(*screen), QStringList(6, QStringLiteral("—")));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-badge")), QStringLiteral("Przykład: brak danych"));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-footer")),
              QStringLiteral("Dane wymyślone do demonstracji • 14:00 • ostatni przykładowy odczyt 12:30"));

    // 13 half hours after 06:00 is 12:30, the time of the last reading, so values come back though
    // the situation is still the one without a connection. setValue sends the slider's change
    // signal, as a drag would.
    screen->findChild<QSlider*>(QStringLiteral("demo-time"))->setValue(13);
    processPendingEvents();
    EXPECT_EQ(tileValues(*screen)[2], QStringLiteral("516"));
    EXPECT_EQ(textOf(screen, QStringLiteral("demo-hour")), QStringLiteral("Przykładowa godzina: 12:30"));
}

TEST_F(TestLineViews, TheConnectionChipsChangeThePathAndItsNote)
{
    auto* screen = new LineDemoScreen(&m_window);
    screen->resize(1200, 2400);
    screen->show();
    processPendingEvents();
    auto* first = screen->findChild<QFrame*>(QStringLiteral("demo-connection-box-0"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findChild<QLabel*>() != nullptr);
    press(screen, "connection-json");
    EXPECT_TRUE(
        textOf(screen, QStringLiteral("demo-connection-note")).startsWith(QStringLiteral("Przygotowany import JSON")));
    // The chips exclude each other: choosing JSON must also release OPC UA.
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("connection-json"))->isChecked());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("connection-opcua"))->isChecked());
}

// The value labels share one object name across the cards, so the card is found first and the
// label inside it. A missing card and a missing label give different texts.
QString metricValue(QWidget* root, const QString& card)
{
    auto* frame = root->findChild<QFrame*>(card);
    return frame ? textOf(frame, QStringLiteral("metric-value")) : QStringLiteral("<brak %1>").arg(card);
}

TEST_F(TestLineViews, TheMonitorPreviewOfAColourChangeStandsAtTen)
{
    auto* monitor = new LineMonitorScreen(&m_window);
    monitor->show();
    press(monitor, "visual-scenario-colorChange");
    // The preview's metrics belong to the hour the situation sets, 10:00, and not to the end of
    // the shift.
    EXPECT_EQ(metricValue(monitor, QStringLiteral("visual-metric-2")), QStringLiteral("254 szt."));
    EXPECT_EQ(metricValue(monitor, QStringLiteral("visual-metric-3")), QStringLiteral("55,9 kWh"));
    EXPECT_EQ(textOf(monitor, QStringLiteral("visual-hour")), QStringLiteral("Przykładowa godzina: 10:00"));
    EXPECT_EQ(textOf(monitor, QStringLiteral("visual-badge")), QStringLiteral("Przykład: Zmiana koloru"));
}

TEST_F(TestLineViews, TheShiftRunOfAStoppageConfirmsNinetyMinutesAndKeepsTheSituationAcrossModes)
{
    auto* monitor = new LineMonitorScreen(&m_window);
    monitor->show();
    // The station is chosen before the situation and the modes, so the checks at the end show that
    // none of these steps resets it.
    press(monitor, "visual-station-4");
    press(monitor, "visual-scenario-stoppage");
    press(monitor, "visual-view-1");
    // 90 minutes are three half-hour segments. Segment 10 starts ten half hours after 06:00, which
    // gives the 11:00–11:30 in its tooltip.
    EXPECT_EQ(metricValue(monitor, QStringLiteral("visual-shift-metric-2")), QStringLiteral("90 min"));
    EXPECT_EQ(monitor->findChild<QFrame*>(QStringLiteral("visual-segment-10"))->toolTip(),
              QStringLiteral("11:00–11:30: Przestój"));

    press(monitor, "visual-view-2");
    // The third mode does not show the situation buttons, yet the chosen situation has to be there
    // again on return to the first.
    EXPECT_FALSE(monitor->findChild<QWidget*>(QStringLiteral("visual-scenario-stoppage"))->isVisible());
    press(monitor, "visual-view-0");
    EXPECT_EQ(monitor->state().scenario, LineDemoScenario::stoppage);
    EXPECT_EQ(monitor->state().selectedStation, 4);
    EXPECT_TRUE(textOf(monitor, QStringLiteral("visual-selected-station")).contains(QStringLiteral("Kontrola")));
}

TEST_F(TestLineViews, OnlyTheThirdPathsBadgeIsAmber)
{
    auto* monitor = new LineMonitorScreen(&m_window);
    monitor->show();
    press(monitor, "visual-view-2");
    for (int path = 0; path < 3; ++path) {
        // press takes a C string. The std::string it points into is a temporary that lives until
        // the whole call has ended.
        press(monitor, ("visual-connector-" + std::to_string(path)).c_str());
        // Looked up again after each press, so the test does not depend on the badge widget being
        // kept when the path changes.
        auto* badge = monitor->findChild<QLabel*>(QStringLiteral("visual-path-badge"));
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->styleSheet().contains(QStringLiteral("#946000")), path == 2) << path;
    }
    // The loop leaves the third path chosen, so this is the text of the amber badge.
    EXPECT_EQ(textOf(monitor, QStringLiteral("visual-path-badge")),
              QStringLiteral("Możliwość do uzgodnienia • brak gotowego konektora"));
}

TEST_F(TestLineViews, AChartIsDrawnAgainOnlyForNewInputs)
{
    auto* chart = new LineDemoChart(LineDemoData(LineDemoScenario::production), 16, LineDemoSeries::pieces, &m_window);
    chart->resize(600, LineDemoChart::chartHeight);
    chart->show();
    // grab() paints the widget at once, so the count can be read without waiting for paint events.
    chart->grab();
    // Showing the chart may already have painted it, so the first count is a baseline of at least
    // one and later checks are relative to it.
    const int drawn = chart->drawCount();
    EXPECT_GE(drawn, 1);
    chart->repaint();
    // The data is a new object with equal content. It must not lead to a new drawing, so inputs
    // are compared by value; the plain repaint above must not either.
    chart->setInputs(LineDemoData(LineDemoScenario::production), 16);
    chart->grab();
    EXPECT_EQ(chart->drawCount(), drawn);

    // First the hour changes alone, then the situation alone. Each must add exactly one drawing,
    // which shows that both count as inputs.
    chart->setInputs(LineDemoData(LineDemoScenario::production), 8);
    chart->grab();
    EXPECT_EQ(chart->drawCount(), drawn + 1);
    chart->setInputs(LineDemoData(LineDemoScenario::offline), 8);
    chart->grab();
    EXPECT_EQ(chart->drawCount(), drawn + 2);
    // The description covers the whole span to 14:00, though the chart's hour now stands at 8,
    // which is 10:00.
    EXPECT_EQ(chart->accessibleDescription(),
              QStringLiteral("Przykładowy wykres sztuk co 30 minut, od 06:00 do 14:00. Dane demonstracyjne."));
}

} // namespace
} // namespace tinctoria::test
