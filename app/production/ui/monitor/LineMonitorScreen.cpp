/*
 * Builds a page of sample data about a coating line and rebuilds its middle part after a choice.
 * The constructor lays out what stays: banner, mode chips, scenario chips and the closing card. A
 * click ends in one of the select methods, which stores the choice in m_state and calls render().
 * That deletes the page shown and builds the one for the current mode from m_state and the fixed
 * sample lists. Choices therefore live in m_state and not in the widgets of a page, so they
 * outlast a rebuild.
 */
#include "production/ui/monitor/LineMonitorScreen.h"

#include "production/ui/CentreParts.h"
#include "production/ui/monitor/FlowRow.h"
#include "production/ui/monitor/ResponsiveGrid.h"
#include "production/ui/monitor/ShiftTemperatureChart.h"
#include "production/ui/monitor/StationCard.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/WrapLayout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Writes a colour as style sheet text, with the alpha given as a fraction from 0 to 1 and scaled
// to 0–255. For 0.09 the result is 0.09 * 255 = 22.95, rounded to 23.
QString rgba(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(alpha * 255));
}

// A white card with a thin border: an optional accent icon above a large bold title, then the body.
QFrame* sectionCard(const QString& title, QWidget* parent, const QString& icon = {})
{
    // The parent may be null: integrationOptions() makes its capability cards that way and hands
    // them to responsiveCards().
    auto* card = new QFrame(parent);
    // A style sheet that matches a dynamic property is not evaluated again when the property
    // changes, so it is set here, before the card is first shown. Changing it later would need the
    // style polished anew.
    card->setProperty("linePanel", QStringLiteral("light"));
    // This column becomes card->layout(). Callers add the body through it, so whatever they add
    // comes below the title, in the order of their calls.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    if (!icon.isEmpty()) {
        auto* mark = new QLabel(card);
        mark->setPixmap(iconPixmap(icon, lineMonitorAccent, 26, card->devicePixelRatioF()));
        column->addWidget(mark);
    }
    column->addWidget(centreLabel(title, card, QStringLiteral("font-weight: 700; font-size: 18px;"),
                                  QStringLiteral("section-title")));
    return card;
}

// Shows the text in the given colour on a faint tint of that same colour, so one colour per status
// is enough. Without an objectName the badge stays unnamed.
QLabel* statusBadge(const QString& text, const QColor& color, QWidget* parent, const QString& objectName = {})
{
    auto* badge = new QLabel(text, parent);
    badge->setObjectName(objectName);
    badge->setWordWrap(true);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 4px 10px; "
                                        "font-weight: 700;")
                             .arg(color.name(), rgba(color, 0.09)));
    return badge;
}

// Stacks icon, label, value and caption of one figure. The objectName belongs to the card and
// tells the cards of a page apart; the card is built without a parent by the pages and placed by
// responsiveCards().
QFrame* metricCard(const LineMonitorMetric& metric, QWidget* parent, const QString& objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("linePanel", QStringLiteral("light"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(2);
    auto* icon = new QLabel(card);
    icon->setPixmap(iconPixmap(metric.icon, metric.color, 22, card->devicePixelRatioF()));
    column->addWidget(icon);
    // Short texts on one line each: a card this narrow still holds them, and lines that need not wrap cost the page
    // no measuring of their height at every width.
    auto* label = new QLabel(metric.label, card);
    label->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(label);
    auto* value = new QLabel(metric.value, card);
    // This name is the same in each metric card, so a value has to be looked up inside its own
    // card and not from the whole page.
    value->setObjectName(QStringLiteral("metric-value"));
    value->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    column->addWidget(value);
    auto* caption = new QLabel(metric.caption, card);
    caption->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(caption);
    return card;
}

// Puts finished cards into a grid that works out its columns from its width. minimumWidth is the
// card width the column calculation starts from, and the cards keep the order of the list.
ResponsiveGrid* responsiveCards(const QList<QWidget*>& cards, int minimumWidth, QWidget* parent)
{
    const int count = int(cards.size());
    // The grid keeps this callback beyond the call, so both numbers are captured by value; a
    // reference to these locals would dangle.
    auto* grid = new ResponsiveGrid(
        [minimumWidth, count](int width) { return responsiveColumns(width, minimumWidth, count).columns; }, 12, parent);
    for (QWidget* card : cards)
        grid->addCard(card);
    return grid;
}

// The four nodes of a connection path: the last, the system itself, dark; the others light.
void fillConnectionFlow(QBoxLayout* layout, bool row, const QStringList& nodes)
{
    // Icons go by position along the path. value(i) below yields an empty name for a node past the
    // fourth instead of reading outside the list.
    static const QStringList icons = {QStringLiteral("production/machine"), QStringLiteral("production/router"),
                                      QStringLiteral("production/shield"), QStringLiteral("production/dashboard")};
    // The layout comes from FlowRow already set on a widget. Nodes are created as children of that
    // widget, so they belong to the same parent as the layout that places them.
    QWidget* owner = layout->parentWidget();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // An arrow goes before each node but the first: four nodes get three arrows, before
        // indexes 1, 2 and 3. The row flag is passed on so that the arrow can suit the direction
        // of the layout.
        if (i > 0)
            FlowRow::addArrow(layout, row);
        const bool last = i == nodes.size() - 1;
        auto* node = new QFrame(owner);
        node->setObjectName(QStringLiteral("visual-flow-node-") + QString::number(i));
        // The rule is tied to the node's own name because QLabel is a QFrame too. A plain QFrame
        // rule would also give the icon and the text inside the node this background and rounding.
        node->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                                .arg(node->objectName(), last ? QStringLiteral("#17232F") : QStringLiteral("#EEF7FB")));
        auto* column = new QVBoxLayout(node);
        column->setContentsMargins(12, 12, 12, 12);
        auto* icon = new QLabel(node);
        icon->setPixmap(iconPixmap(icons.value(i), last ? QColor(0x56, 0xD4, 0xEF) : lineMonitorAccent, 24,
                                   node->devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        auto* label = centreLabel(nodes[i], node,
                                  QStringLiteral("font-weight: 700; color: %1;")
                                      .arg(last ? QStringLiteral("white") : QStringLiteral("#171E26")));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        // Equal stretch gives the nodes the same share of the free length, whichever way the
        // layout runs.
        layout->addWidget(node, 1);
    }
}

} // namespace

// Builds the lasting parts once and leaves the middle to render(). The call to render() has to
// stay last: it reads both chip lists, m_scenarioBox and m_contentLayout, which are all filled in
// here.
LineMonitorScreen::LineMonitorScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("production-visuals"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("visual-banner"));
    banner->setProperty("linePanel", QStringLiteral("banner"));
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(20, 18, 20, 18);
    bannerColumn->setSpacing(8);
    bannerColumn->addWidget(centreLabel(QStringLiteral("Cała linia. Jeden widok."), banner,
                                        QStringLiteral("color: white; font-size: 26px; font-weight: 800;")));
    bannerColumn->addWidget(centreLabel(QStringLiteral("Od zawieszki do gotowej powłoki — zobacz parametry, przebieg "
                                                       "zmiany i przepływ danych."),
                                        banner, QStringLiteral("color: rgba(255, 255, 255, 210);")));
    bannerColumn->addWidget(centreLabel(
        QStringLiteral("POKAZ • DANE PRZYKŁADOWE\nNie są to odczyty Twojej lakierni. Pokaz niczego nie "
                       "zapisuje i nie steruje maszyną."),
        banner, QStringLiteral("background: #E6F6FB; color: #17232F; border-radius: 8px; padding: 8px 12px;"),
        QStringLiteral("visual-demo-badge")));
    column->addWidget(banner);

    auto* modes = new QWidget(this);
    auto* modeWrap = new WrapLayout(8, 8, modes);
    static const QStringList modeIcons = {QStringLiteral("production/factory"), QStringLiteral("production/chart-line"),
                                          QStringLiteral("production/router")};
    // The position of a chip is the mode number. It has to agree with the order of modeIcons
    // above, with the cases in render() and with the range in selectMode().
    for (int mode = 0; mode < lineMonitorModes().size(); ++mode) {
        QPushButton* chip =
            centreChip(lineMonitorModes()[mode], QStringLiteral("visual-view-") + QString::number(mode), modes);
        chip->setIcon(centreChipIcon(modeIcons.value(mode)));
        // The number is captured by value, since the loop variable is gone by the time of a click.
        connect(chip, &QPushButton::clicked, this, [this, mode] { selectMode(mode); });
        modeWrap->addWidget(chip);
        m_modeChips.append(chip);
    }
    column->addWidget(modes);

    m_scenarioBox = new QWidget(this);
    auto* scenarioColumn = new QVBoxLayout(m_scenarioBox);
    scenarioColumn->setContentsMargins(0, 0, 0, 0);
    scenarioColumn->addWidget(centreLabel(QStringLiteral("Wybierz przykładową sytuację"), m_scenarioBox,
                                          QStringLiteral("font-weight: 700;")));
    auto* scenarios = new QWidget(m_scenarioBox);
    auto* scenarioWrap = new WrapLayout(8, 8, scenarios);
    // Chips are appended in the order of allValues, and render() relies on it when it matches chip
    // i with scenario i. Sorting or skipping a chip here would put the check mark on the wrong
    // one.
    for (const LineDemoScenario scenario : allValues<LineDemoScenario>()) {
        QPushButton* chip = centreChip(lineMonitorScenarioLabel(scenario),
                                       QStringLiteral("visual-scenario-") + name(scenario), scenarios);
        connect(chip, &QPushButton::clicked, this, [this, scenario] { selectScenario(scenario); });
        scenarioWrap->addWidget(chip);
        m_scenarioChips.append(chip);
    }
    scenarioColumn->addWidget(scenarios);
    column->addWidget(m_scenarioBox);

    // A holder for the changing page, placed between the scenario chips and the closing card.
    // Replacing the page inside it leaves the order of the outer column alone.
    auto* content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);

    QFrame* closing = sectionCard(QStringLiteral("Przejdź od pokazu do własnej lakierni"), this);
    closing->layout()->addWidget(
        centreLabel(QStringLiteral("Dodaj rzeczywiste stanowiska i ułóż plan pracy. Automatyczne "
                                   "odczyty wymagają osobnego uruchomienia integracji."),
                    closing));
    auto* buttons = new QWidget(closing);
    auto* buttonWrap = new WrapLayout(8, 8, buttons);
    QPushButton* lines = centreButton(QStringLiteral("Moje linie i stanowiska"), QStringLiteral("production/factory"),
                                      QStringLiteral("visual-configure"), buttons, true);
    QPushButton* plan = centreButton(QStringLiteral("Mój plan pracy"), QStringLiteral("production/plan"),
                                     QStringLiteral("visual-plan"), buttons);
    buttonWrap->addWidget(lines);
    buttonWrap->addWidget(plan);
    closing->layout()->addWidget(buttons);
    column->addWidget(closing);
    connect(lines, &QPushButton::clicked, this, &LineMonitorScreen::openLines);
    connect(plan, &QPushButton::clicked, this, &LineMonitorScreen::openPlan);
    render();
}

void LineMonitorScreen::selectMode(int mode)
{
    // Out-of-range numbers are pulled in: -1 becomes 0 and 5 becomes 2. The upper bound is written
    // out, so a fourth mode needs it raised together with a new case in render(); otherwise its
    // chip, number 3, would open mode 2.
    m_state.mode = std::clamp(mode, 0, 2);
    render();
}

// The scenario is kept when the mode changes, so the line preview and the shift page show the same
// situation.
void LineMonitorScreen::selectScenario(LineDemoScenario scenario)
{
    m_state.scenario = scenario;
    render();
}

void LineMonitorScreen::selectStation(int station)
{
    // linePreview() uses this number as an index without a further check, so it is kept in range
    // here. With N stations the highest value is N - 1; the list must hold at least one, as
    // std::clamp needs its upper bound not below the lower.
    m_state.selectedStation = std::clamp(station, 0, int(lineMonitorStations().size()) - 1);
    render();
}

void LineMonitorScreen::selectConnection(int connection)
{
    // Kept in range for the same reason as the station: integrationOptions() indexes the list of
    // paths with it directly. That list must not be empty either.
    m_state.selectedConnection = std::clamp(connection, 0, int(lineMonitorPaths().size()) - 1);
    render();
}

// Returns mode, scenario, station and connection to their defaults together, by replacing the
// whole state.
void LineMonitorScreen::reset()
{
    // With nothing changed the page is left standing, which spares a rebuild.
    if (m_state == LineMonitorState())
        return;
    m_state = LineMonitorState();
    render();
}

// Brings the chips in line with m_state and replaces the page. Each select method calls it even
// when the choice is the same as before, so whatever changes m_state must end here to be seen.
void LineMonitorScreen::render()
{
    // A click on a checkable button toggles it on its own. Setting each chip from the state
    // restores the mark when the chosen one is clicked again, and clears the one chosen before.
    for (qsizetype i = 0; i < m_modeChips.size(); ++i)
        m_modeChips[i]->setChecked(i == m_state.mode);
    for (qsizetype i = 0; i < m_scenarioChips.size(); ++i)
        m_scenarioChips[i]->setChecked(allValues<LineDemoScenario>()[i] == m_state.scenario);
    // The connection page does not read the scenario, so its chips are hidden there. The choice
    // itself stays in m_state and is marked again on return.
    m_scenarioBox->setVisible(m_state.mode != 2);
    // The old page goes with all its children, and its item leaves m_contentLayout too, so the
    // layout holds one page at a time. No pointer to a widget inside a page may be kept across a
    // call to render().
    delete m_content;
    switch (m_state.mode) {
    case 0:
        m_content = linePreview();
        break;
    case 1:
        m_content = shiftRun();
        break;
    default:
        m_content = integrationOptions();
        break;
    }
    // The pages are created without a parent; adding one to the layout makes it a child of the
    // holder widget, which then owns it.
    m_contentLayout->addWidget(m_content);
}

// Builds the page of mode 0: the station strip with the chosen station's hint, the metrics and the
// temperature chart. It only reads m_state and returns a widget without a parent, which render()
// places.
QWidget* LineMonitorScreen::linePreview()
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("visual-preview"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QFrame* line = sectionCard(QStringLiteral("Linia demonstracyjna 01"), box);
    auto* badgeRow = new QWidget(line);
    auto* badgeWrap = new WrapLayout(12, 6, badgeRow);
    badgeWrap->addWidget(
        statusBadge(m_state.badgeText(), m_state.badgeColor(), badgeRow, QStringLiteral("visual-badge")));
    auto* hour = centreLabel(m_state.hourText(), badgeRow, {}, QStringLiteral("visual-hour"));
    // On one line the label asks for the width of its whole text, so the wrapping row moves the
    // hour as one piece.
    hour->setWordWrap(false);
    badgeWrap->addWidget(hour);
    line->layout()->addWidget(badgeRow);
    auto* strip = new ResponsiveGrid(&stationStripColumns, 10, line);
    for (int i = 0; i < lineMonitorStations().size(); ++i) {
        const LineMonitorStation& station = lineMonitorStations()[i];
        auto* card = new StationCard(station, strip);
        card->setObjectName(QStringLiteral("visual-station-") + QString::number(i));
        // The mark is set while building, as the cards are new after each render(). A click thus
        // does not move the mark: it changes selectedStation, and the next strip is built with the
        // other card checked.
        card->setChecked(i == m_state.selectedStation);
        connect(card, &StationCard::clicked, this, [this, i] { selectStation(i); });
        strip->addCard(card);
    }
    line->layout()->addWidget(strip);
    const LineMonitorStation& selected = lineMonitorStations()[m_state.selectedStation];
    auto* chosen = centreLabel(QStringLiteral("Wybrane stanowisko: <b>%1</b>").arg(selected.name), line, {},
                               QStringLiteral("visual-selected-station"));
    // Set explicitly so that the bold tags take effect without relying on QLabel's detection. The
    // station name is parsed as markup along with them, so it has to be written as valid rich
    // text.
    chosen->setTextFormat(Qt::RichText);
    line->layout()->addWidget(chosen);
    auto* hint = centreLabel(selected.hint, line, {}, QStringLiteral("visual-station-hint"));
    hint->setProperty("textRole", QStringLiteral("secondary"));
    line->layout()->addWidget(hint);
    column->addWidget(line);

    QList<QWidget*> metrics;
    const QList<LineMonitorMetric> values = m_state.previewMetrics();
    // The index in the name follows the order of previewMetrics(), so reordering that list renames
    // the cards.
    for (qsizetype i = 0; i < values.size(); ++i)
        metrics.append(metricCard(values[i], nullptr, QStringLiteral("visual-metric-") + QString::number(i)));
    column->addWidget(responsiveCards(metrics, 235, box));

    QFrame* chartCard = sectionCard(QStringLiteral("Temperatura powietrza w piecu • °C"), box);
    chartCard->layout()->addWidget(
        centreLabel(m_state.chartNote(), chartCard, {}, QStringLiteral("visual-chart-note")));
    auto* chart = new ShiftTemperatureChart(m_state.demoData(), m_state.currentBoundary(), chartCard);
    chart->setObjectName(QStringLiteral("visual-chart"));
    chart->setAccessibleName(m_state.chartAccessibleLabel());
    chartCard->layout()->addWidget(chart);
    column->addWidget(chartCard);
    return box;
}

// Builds the page of mode 1: the shift as a strip of coloured segments, its totals and the sample
// order of batches. Like the other pages it only reads m_state and returns a widget without a
// parent.
QWidget* LineMonitorScreen::shiftRun()
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("visual-shift"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Taken once, so that the colours of all segments come from the same set of data and it is not
    // requested anew for each bar.
    const LineDemoData data = m_state.demoData();

    QFrame* run = sectionCard(QStringLiteral("Przebieg przykładowej zmiany • 06:00–14:00"), box);
    run->layout()->addWidget(centreLabel(
        QStringLiteral("Każdy segment to 30 minut. Zmiana scenariusza pokazuje jego wpływ na wykonanie i energię."),
        run));
    auto* timeline = new QWidget(run);
    timeline->setObjectName(QStringLiteral("visual-timeline"));
    timeline->setAccessibleName(m_state.timelineAccessibleLabel());
    auto* bars = new QHBoxLayout(timeline);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(2);
    // The texts around the strip promise 30 minutes a segment from 06:00 to 14:00. Eight hours
    // make 16 segments: number 0 starts at 06:00, number 8 at 10:00 and number 15 ends at 14:00. A
    // different lineDemoSegments would need other texts and marks.
    for (int segment = 0; segment < lineDemoSegments; ++segment) {
        auto* bar = new QFrame(timeline);
        bar->setObjectName(QStringLiteral("visual-segment-") + QString::number(segment));
        bar->setFixedHeight(48);
        bar->setToolTip(m_state.segmentTooltip(segment));
        // Naming the bar in the rule keeps the colour off its tooltip, which takes over the style
        // sheet of the widget it belongs to.
        bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 3px; }")
                               .arg(bar->objectName(), lineMonitorStatusColor(data.segmentStatus(segment)).name()));
        // Equal stretch makes equal spans of time equally wide, which the hour marks below depend
        // on.
        bars->addWidget(bar, 1);
    }
    run->layout()->addWidget(timeline);
    auto* marks = new QWidget(run);
    auto* markLine = new QHBoxLayout(marks);
    markLine->setContentsMargins(0, 0, 0, 0);
    // Two equal stretches push the outer hours to the edges and leave 10:00 in the middle, under
    // the border between segments 7 and 8.
    markLine->addWidget(new QLabel(QStringLiteral("06:00"), marks));
    markLine->addStretch(1);
    markLine->addWidget(new QLabel(QStringLiteral("10:00"), marks));
    markLine->addStretch(1);
    markLine->addWidget(new QLabel(QStringLiteral("14:00"), marks));
    run->layout()->addWidget(marks);
    auto* badges = new QWidget(run);
    auto* badgeWrap = new WrapLayout(8, 8, badges);
    // Each entry pairs a text with its colour, in that order.
    const auto statuses = m_state.statusBadges();
    for (qsizetype i = 0; i < statuses.size(); ++i)
        badgeWrap->addWidget(statusBadge(statuses[i].first, statuses[i].second, badges,
                                         QStringLiteral("visual-status-") + QString::number(i)));
    run->layout()->addWidget(badges);
    run->layout()->addWidget(centreLabel(
        QStringLiteral("Brak łączności oznacza brak wiedzy o stanie linii, nie potwierdzony przestój."), run));
    column->addWidget(run);

    QList<QWidget*> metrics;
    const QList<LineMonitorMetric> values = m_state.shiftMetrics();
    for (qsizetype i = 0; i < values.size(); ++i)
        metrics.append(metricCard(values[i], nullptr, QStringLiteral("visual-shift-metric-") + QString::number(i)));
    column->addWidget(responsiveCards(metrics, 250, box));

    QFrame* order = sectionCard(QStringLiteral("Przykładowa kolejność partii"), box);
    for (const LineMonitorBatchRow& row : lineMonitorBatchRows()) {
        auto* line = new QWidget(order);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* swatch = new QFrame(line);
        swatch->setFixedSize(32, 32);
        // The border keeps a white or very pale sample colour visible on the white card.
        swatch->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid #DBE0E4; border-radius: 6px;").arg(row.swatch.name()));
        layout->addWidget(swatch);
        // The four texts are filled in by a single arg() call, so a percent sign followed by a
        // digit in one of them is not taken for a further placeholder. The stretch of 1 gives the
        // text all the width left beside the swatch.
        layout->addWidget(
            centreLabel(QStringLiteral("<b>%1</b><br>%2 • %3 • %4").arg(row.batch, row.product, row.colour, row.time),
                        line),
            1);
        order->layout()->addWidget(line);
    }
    order->layout()->addWidget(centreLabel(
        QStringLiteral("Ilustracja planu, nie zapisane partie ani automatycznie wyliczony harmonogram."), order));
    column->addWidget(order);
    return box;
}

// Builds the page of mode 2: the ways of connecting with a diagram of the chosen one, the
// capabilities and the rollout steps. The chosen path supplies the diagram, the badge and the
// description together, so the three always match.
QWidget* LineMonitorScreen::integrationOptions()
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("visual-integration"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const LineMonitorPath& path = lineMonitorPaths()[m_state.selectedConnection];

    QFrame* ways = sectionCard(QStringLiteral("Jak dane mogą trafić do Tinctoria?"), box);
    ways->layout()->addWidget(centreLabel(QStringLiteral("Wybierz drogę połączenia. To schemat możliwości — nie "
                                                         "potwierdzenie zgodności konkretnej maszyny."),
                                          ways));
    auto* chips = new QWidget(ways);
    auto* chipWrap = new WrapLayout(8, 8, chips);
    for (int i = 0; i < lineMonitorPaths().size(); ++i) {
        QPushButton* chip =
            centreChip(lineMonitorPaths()[i].chip, QStringLiteral("visual-connector-") + QString::number(i), chips);
        // These chips are part of the page, so their mark is set here and not in render(), which
        // updates just the mode and scenario chips.
        chip->setChecked(i == m_state.selectedConnection);
        connect(chip, &QPushButton::clicked, this, [this, i] { selectConnection(i); });
        chipWrap->addWidget(chip);
    }
    ways->layout()->addWidget(chips);
    // The callback holds its own copy of the node names, because FlowRow can call it after this
    // function has returned. Its row argument says which direction the nodes are being laid out
    // in.
    auto* flow = new FlowRow(
        connectionFlowHorizontalFrom,
        [nodes = path.flow](QBoxLayout* layout, bool row) { fillConnectionFlow(layout, row, nodes); }, ways);
    flow->setObjectName(QStringLiteral("visual-flow"));
    ways->layout()->addWidget(flow);
    auto* badgeRow = new QWidget(ways);
    auto* badgeWrap = new WrapLayout(8, 8, badgeRow);
    badgeWrap->addWidget(statusBadge(path.badge, path.badgeColor, badgeRow, QStringLiteral("visual-path-badge")));
    ways->layout()->addWidget(badgeRow);
    ways->layout()->addWidget(centreLabel(path.description, ways, {}, QStringLiteral("visual-path-description")));
    column->addWidget(ways);

    QList<QWidget*> cards;
    for (const LineMonitorCapability& capability : lineMonitorCapabilities()) {
        QFrame* card = sectionCard(capability.title, nullptr, capability.icon);
        card->layout()->addWidget(centreLabel(capability.description, card));
        cards.append(card);
    }
    column->addWidget(responsiveCards(cards, 250, box));

    QFrame* steps = sectionCard(QStringLiteral("Cztery kroki do uruchomienia"), box);
    // One label per step, in the order of the list; the title names four, so the list and the
    // title have to change together.
    for (const QString& step : lineMonitorRolloutSteps())
        steps->layout()->addWidget(centreLabel(step, steps));
    column->addWidget(steps);
    return box;
}

} // namespace tinctoria
