/*
 * Builds a demonstration page in which a scenario and a point in time drive a parameter panel,
 * three charts and a breakdown of the shift, with a separate diagram of ways to connect a line.
 * All choices live in m_state: the handlers change it, then render() copies it to the widgets, or
 * renderConnection() does so for the diagram. The constructor creates the widgets with empty texts
 * and calls both at the end. The numbers come from LineDemoState and LineDemoData, not from a
 * device or the store. openLineDemo() shows the page as an overlay.
 */
#include "production/ui/monitor/LineDemoScreen.h"

#include "production/ui/CentreParts.h"
#include "production/ui/monitor/FlowRow.h"
#include "production/ui/monitor/LineDemoChart.h"
#include "production/ui/monitor/LineDemoComposition.h"
#include "production/ui/monitor/ResponsiveGrid.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/OverlayPage.h"
#include "shell/ui/WrapLayout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int lineDemoMaxWidth = 1360;

// Wraps the content in a titled card and makes the card its parent, so content created without a
// parent is owned from here on.
QFrame* chartCard(const QString& title, const QString& explanation, QWidget* content, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(centreLabel(title, card, QStringLiteral("font-weight: 700; font-size: 16px;")));
    auto* note = centreLabel(explanation, card);
    note->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(note);
    content->setParent(card);
    column->addWidget(content);
    // Cards of one row share its height; what a card holds stays at its top.
    column->addStretch(1);
    return card;
}

// name() writes a colour as #RRGGBB, so any transparency of the two colours is dropped.
QString badgeStyle(const QColor& outline, const QColor& text)
{
    return QStringLiteral("border: 2px solid %1; border-radius: 14px; padding: 4px 12px; color: %2; font-weight: 700;")
        .arg(outline.name(), text.name());
}

} // namespace

// Everything render() and renderConnection() touch has to exist before the two calls at the end,
// including what buildPanel() and buildConnection() create.
LineDemoScreen::LineDemoScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("line-demo"));
    setMaximumWidth(lineDemoMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* chipRow = new QWidget(this);
    auto* chipLine = new QHBoxLayout(chipRow);
    chipLine->setContentsMargins(0, 0, 0, 0);
    chipLine->setSpacing(10);
    auto* chip = new QLabel(chipRow);
    chip->setObjectName(QStringLiteral("demo-chip"));
    chip->setProperty("textRole", QStringLiteral("centreChip"));
    chip->setText(QStringLiteral("DANE DEMONSTRACYJNE"));
    auto* flask = new QLabel(chipRow);
    // The icon is rendered for the screen's pixel ratio at this moment and is not renewed by
    // render().
    flask->setPixmap(iconPixmap(QStringLiteral("production/flask"), colors::primary, 18, devicePixelRatioF()));
    chipLine->addWidget(flask);
    chipLine->addWidget(chip);
    chipLine->addWidget(
        centreLabel(QStringLiteral("Wykresy i parametry przykładowe • bez połączenia z urządzeniem"), chipRow), 1);
    column->addWidget(chipRow);

    column->addWidget(
        centreLabel(QStringLiteral("Zobacz, co dzieje się na linii."), this,
                    QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 800; font-size: 30px;")));
    column->addWidget(
        centreLabel(QStringLiteral("Wybierz sytuację i przesuń czas. Zobaczysz, jak mogą wyglądać odczyty i "
                                   "historia pracy po wdrożeniu integracji."),
                    this));

    auto* scenarios = new QWidget(this);
    auto* scenarioWrap = new WrapLayout(8, 8, scenarios);
    // The chips are appended in the order of allValues(), and render() finds a chip's scenario by
    // its index, so the two loops must run over the same list.
    for (const LineDemoScenario scenario : allValues<LineDemoScenario>()) {
        QPushButton* button =
            centreChip(lineDemoScenarioLabel(scenario), QStringLiteral("demo-") + name(scenario), scenarios);
        connect(button, &QPushButton::clicked, this, [this, scenario] { chooseScenario(scenario); });
        scenarioWrap->addWidget(button);
        m_scenarioChips.append(button);
    }
    column->addWidget(scenarios);

    // Also sets m_badge, m_tileValues and m_footer, which render() fills.
    column->addWidget(buildPanel());

    m_hour = centreLabel(QString(), this, QStringLiteral("font-weight: 700;"), QStringLiteral("demo-hour"));
    column->addWidget(m_hour);
    auto* sliderRow = new QWidget(this);
    auto* sliderLine = new QHBoxLayout(sliderRow);
    sliderLine->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, sliderRow);
    m_slider->setObjectName(QStringLiteral("demo-time"));
    // Slider positions are the steps themselves, so a value goes to setStep() without conversion.
    m_slider->setRange(0, lineDemoLastStep);
    // Qt's default page step is 10, which would jump five hours at a click beside the handle; 1
    // moves by half an hour.
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    sliderLine->addWidget(m_slider, 1);
    m_sliderLabel =
        centreLabel(QString(), sliderRow, QStringLiteral("font-weight: 700;"), QStringLiteral("demo-time-label"));
    // Keeps the time on one line, as the stretching slider would otherwise squeeze the label.
    m_sliderLabel->setWordWrap(false);
    sliderLine->addWidget(m_sliderLabel);
    column->addWidget(sliderRow);
    auto* marks = new QWidget(this);
    auto* markLine = new QHBoxLayout(marks);
    markLine->setContentsMargins(0, 0, 0, 0);
    // The marks are fixed texts, unlike the slider's range; they hold as long as the sample shift
    // runs from 06:00 to 14:00.
    markLine->addWidget(centreLabel(QStringLiteral("06:00"), marks));
    auto* middle = centreLabel(QStringLiteral("Przykładowa zmiana"), marks);
    middle->setAlignment(Qt::AlignCenter);
    markLine->addWidget(middle, 1);
    auto* end = centreLabel(QStringLiteral("14:00"), marks);
    end->setAlignment(Qt::AlignRight);
    markLine->addWidget(end);
    column->addWidget(marks);
    // Connected after the range is set, so setting up the slider does not reach setStep().
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { setStep(value); });

    // Two cards side by side from a width of 900, otherwise one.
    auto* charts = new ResponsiveGrid([](int width) { return width >= 900 ? 2 : 1; }, 12, this);
    const LineDemoData data = m_state.data();
    const struct {
        QString title;
        QString explanation;
        LineDemoSeries series;
    } chartRows[] = {
        {QStringLiteral("Temperatura powietrza w piecu"),
         QStringLiteral("Przykładowy przebieg, bez zalecanej temperatury procesu."), LineDemoSeries::temperature},
        {QStringLiteral("Elementy na zmianie"), QStringLiteral("Sztuki zliczone w kolejnych odcinkach 30 minut."),
         LineDemoSeries::pieces},
        {QStringLiteral("Energia od początku zmiany"), QStringLiteral("Przykład narastającego licznika energii."),
         LineDemoSeries::energy},
    };
    // Each chart is created without a parent and gets one in chartCard(). It is also kept in
    // m_charts, through which render() passes on later inputs.
    for (const auto& row : chartRows) {
        auto* chart = new LineDemoChart(data, m_state.step, row.series);
        // The name contains the number of the enum value, so reordering LineDemoSeries would
        // change the charts' names.
        chart->setObjectName(QStringLiteral("demo-chart-") + QString::number(int(row.series)));
        m_charts.append(chart);
        charts->addCard(chartCard(row.title, row.explanation, chart, charts));
    }
    auto* composition = new QWidget();
    auto* compositionColumn = new QVBoxLayout(composition);
    compositionColumn->setContentsMargins(0, 6, 0, 0);
    compositionColumn->setSpacing(8);
    m_composition = new LineDemoComposition(m_state.scenario, composition);
    compositionColumn->addWidget(m_composition);
    m_legend = new QWidget(composition);
    // The layout installs itself on m_legend through its parent argument, which is why no pointer
    // is kept; render() gets it back with layout().
    new QVBoxLayout(m_legend);
    m_legend->layout()->setContentsMargins(0, 0, 0, 0);
    compositionColumn->addWidget(m_legend);
    m_total = centreLabel(QString(), composition, {}, QStringLiteral("demo-composition-total"));
    compositionColumn->addWidget(m_total);
    charts->addCard(chartCard(QStringLiteral("Na co składa się zmiana?"),
                              QStringLiteral("Brak łączności to brak wiedzy o stanie, a nie potwierdzony przestój."),
                              composition, charts));
    column->addWidget(charts);

    column->addWidget(buildConnection());
    auto* closing = centreLabel(
        QStringLiteral("Przykład nie steruje linią, nie zapisuje pomiarów i nie zmienia zleceń ani magazynu. Możliwość "
                       "odczytu każdego parametru wymaga potwierdzenia w danym urządzeniu. Temperatura powietrza nie "
                       "oznacza temperatury detalu."),
        this);
    closing->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(closing);
    column->addStretch(1);
    // Both calls are needed, since neither fills the widgets of the other.
    render();
    renderConnection();
}

// Creates the dark panel with empty badge, tiles and footer; the caller puts the returned widget
// into its layout.
QWidget* LineDemoScreen::buildPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("demo-hmi"));
    panel->setProperty("linePanel", QStringLiteral("dark"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);

    auto* top = new QWidget(panel);
    auto* topWrap = new WrapLayout(16, 8, top);
    auto* titles = new QWidget(top);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    QLabel* line = centreLabel(QStringLiteral("LINIA 01 / PODGLĄD DEMO"), titles,
                               QStringLiteral("color: #00B8ED; font-weight: 700; letter-spacing: 2px;"));
    line->setWordWrap(false);
    titleColumn->addWidget(line);
    titleColumn->addWidget(centreLabel(QStringLiteral("Panel parametrów"), titles,
                                       QStringLiteral("color: white; font-size: 24px; font-weight: 700;")));
    topWrap->addWidget(titles);
    m_badge = centreLabel(QString(), top, {}, QStringLiteral("demo-badge"));
    m_badge->setWordWrap(false);
    topWrap->addWidget(m_badge);
    column->addWidget(top);

    // Three columns from a width of 850, two from 260 and one below that; six tiles divide evenly
    // by each of these counts.
    auto* tiles = new ResponsiveGrid(
        [](int width) {
            if (width >= 850)
                return 3;
            return width >= 260 ? 2 : 1;
        },
        10, panel);
    for (int i = 0; i < 6; ++i) {
        auto* tile = new QFrame(tiles);
        tile->setObjectName(QStringLiteral("demo-tile-") + QString::number(i));
        tile->setProperty("linePanel", QStringLiteral("tile"));
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(12, 10, 12, 10);
        tileColumn->setSpacing(2);
        auto* icon = new QLabel(tile);
        // Icon, label and unit have the same name in each tile, so they must be looked up within
        // one tile and not from the screen. The value's name carries the tile's index.
        icon->setObjectName(QStringLiteral("tile-icon"));
        tileColumn->addWidget(icon);
        auto* label = centreLabel(QString(), tile, QStringLiteral("color: rgba(255, 255, 255, 180);"),
                                  QStringLiteral("tile-label"));
        tileColumn->addWidget(label);
        auto* value = centreLabel(QString(), tile, QStringLiteral("color: white; font-size: 26px; font-weight: 700;"),
                                  QStringLiteral("demo-tile-value-") + QString::number(i));
        tileColumn->addWidget(value);
        auto* unit = centreLabel(QString(), tile, QStringLiteral("color: rgba(255, 255, 255, 180); font-size: 12px;"),
                                 QStringLiteral("tile-unit"));
        tileColumn->addWidget(unit);
        // Just the value label is remembered; render() reaches the rest of the tile through its
        // parent, so the value must stay a direct child of the tile.
        m_tileValues.append(value);
        tiles->addCard(tile);
    }
    column->addWidget(tiles);
    m_footer = centreLabel(QString(), panel, QStringLiteral("color: rgba(255, 255, 255, 178); font-size: 12px;"),
                           QStringLiteral("demo-footer"));
    column->addWidget(m_footer);
    return panel;
}

// Builds the diagram's section; the chips, the path and the note get their state later from
// renderConnection().
QWidget* LineDemoScreen::buildConnection()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        centreLabel(QStringLiteral("Jak możemy podłączyć linię?"), box,
                    QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 800; font-size: 25px;")));
    column->addWidget(
        centreLabel(QStringLiteral("Dobieramy drogę do interfejsu konkretnego sterownika. Poniższy schemat "
                                   "pokazuje kierunek odczytu danych."),
                    box));
    auto* chips = new QWidget(box);
    auto* wrap = new WrapLayout(8, 8, chips);
    // As with the scenarios, the order of the chips has to match allValues(), because
    // renderConnection() pairs them by index.
    for (const LineDemoConnection connection : allValues<LineDemoConnection>()) {
        QPushButton* chip =
            centreChip(lineDemoConnectionLabel(connection), QStringLiteral("connection-") + name(connection), chips);
        connect(chip, &QPushButton::clicked, this, [this, connection] { chooseConnection(connection); });
        wrap->addWidget(chip);
        m_connectionChips.append(chip);
    }
    column->addWidget(chips);
    // Starts with an empty fill, which FlowRow skips, and receives its boxes through setFill().
    // They stand in a row from a width of 850.
    m_boxes = new FlowRow(850, {}, box);
    m_boxes->setObjectName(QStringLiteral("demo-connection-path"));
    column->addWidget(m_boxes);
    m_connectionNote = centreLabel(QString(), box, {}, QStringLiteral("demo-connection-note"));
    column->addWidget(m_connectionNote);
    auto* readable =
        centreLabel(QStringLiteral("Co można odczytywać po potwierdzeniu dostępności: stan pracy, licznik sztuk, "
                                   "temperaturę, prędkość transportu oraz liczniki energii, proszku i godzin pracy."),
                    box);
    readable->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(readable);
    return box;
}

// There is no early return for the scenario already chosen: a click can uncheck its chip, and
// render() checks it again.
void LineDemoScreen::chooseScenario(LineDemoScenario scenario)
{
    m_state.chooseScenario(scenario);
    render();
}

// The connection affects nothing but the diagram, so the charts and tiles are left alone.
void LineDemoScreen::chooseConnection(LineDemoConnection connection)
{
    m_state.connection = connection;
    renderConnection();
}

void LineDemoScreen::setStep(int step)
{
    // An unchanged step skips the whole render(), which would otherwise rebuild the legend and set
    // every text again.
    if (step == m_state.step)
        return;
    m_state.setStep(step);
    render();
}

// Copies the state to the widgets and decides nothing itself, so it can run after any change.
// Charts and composition compare their inputs and keep their pictures when nothing they draw has
// changed.
void LineDemoScreen::render()
{
    const LineDemoData data = m_state.data();
    for (qsizetype i = 0; i < m_scenarioChips.size(); ++i)
        m_scenarioChips[i]->setChecked(allValues<LineDemoScenario>()[i] == m_state.scenario);
    const std::optional<QString> status = m_state.badgeStatus();
    m_badge->setText(m_state.badgeText());
    // With a status, its colour serves for both outline and text; without one, the badge gets a
    // neutral outline and white text on the dark panel.
    m_badge->setStyleSheet(status ? badgeStyle(lineDemoStatusColor(*status), lineDemoStatusColor(*status))
                                  : badgeStyle(colors::outline, Qt::white));
    const QList<LineDemoTile> tiles = m_state.tiles();
    // Bounded by both lists: surplus tiles of the state are not shown, and surplus widgets keep
    // their previous texts.
    for (qsizetype i = 0; i < tiles.size() && i < m_tileValues.size(); ++i) {
        QWidget* tile = m_tileValues[i]->parentWidget();
        // The names must match those given in buildPanel(), since the result of each lookup is
        // used without a null test.
        tile->findChild<QLabel*>(QStringLiteral("tile-label"))->setText(tiles[i].label);
        tile->findChild<QLabel*>(QStringLiteral("tile-unit"))->setText(tiles[i].unit);
        tile->findChild<QLabel*>(QStringLiteral("tile-icon"))
            ->setPixmap(iconPixmap(tiles[i].icon, colors::cyan, 20, devicePixelRatioF()));
        m_tileValues[i]->setText(tiles[i].value);
    }
    m_footer->setText(m_state.footer());
    m_hour->setText(m_state.hourLine());
    {
        // Without the blocker, setting the slider from the state would emit valueChanged and call
        // setStep() from within render(). The braces end the blocking right after the value is
        // set.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(m_state.step);
    }
    m_sliderLabel->setText(formatShiftTime(m_state.step));
    for (LineDemoChart* chart : m_charts)
        chart->setInputs(data, m_state.step);
    m_composition->setScenario(m_state.scenario);
    QLayout* legend = m_legend->layout();
    // The rows are built anew because the set of statuses depends on the scenario. They can be
    // deleted at once, since no row has a handler that leads back to render().
    while (QLayoutItem* item = legend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const LineDemoStatusMinutes& entry : data.statusMinutes()) {
        auto* row = new QWidget(m_legend);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* square = new QFrame(row);
        square->setFixedSize(12, 12);
        square->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(lineDemoStatusColor(entry.status).name()));
        line->addWidget(square);
        line->addWidget(new QLabel(entry.status, row), 1);
        line->addWidget(centreLabel(QString::number(entry.minutes) + QStringLiteral(" min"), row,
                                    QStringLiteral("font-weight: 700;")));
        legend->addWidget(row);
    }
    m_total->setText(m_state.compositionTotal());
}

// Checks the chosen connection's chip and gives the diagram new boxes; setFill() rebuilds the path
// immediately.
void LineDemoScreen::renderConnection()
{
    for (qsizetype i = 0; i < m_connectionChips.size(); ++i)
        m_connectionChips[i]->setChecked(allValues<LineDemoConnection>()[i] == m_state.connection);
    const QList<LineDemoBox> boxes = lineDemoConnectionBoxes(m_state.connection);
    // FlowRow keeps this function and runs it again whenever it turns between row and column, so
    // the boxes are captured by value. Nothing from this call may be captured by reference.
    m_boxes->setFill([boxes](QBoxLayout* layout, bool row) {
        // The layout belongs to the FlowRow, so its parent widget becomes the owner of the cards.
        QWidget* owner = layout->parentWidget();
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            // An arrow goes before each box except the first, so three boxes get two arrows.
            if (i > 0)
                FlowRow::addArrow(layout, row);
            auto* card = new QFrame(owner);
            card->setObjectName(QStringLiteral("demo-connection-box-") + QString::number(i));
            // The rule names this one card because QLabel derives from QFrame: a plain QFrame rule
            // would give the labels inside the background and rounding too.
            card->setStyleSheet(
                QStringLiteral("QFrame#%1 { background: #EEF7FB; border-radius: 10px; }").arg(card->objectName()));
            auto* column = new QVBoxLayout(card);
            column->setContentsMargins(12, 12, 12, 12);
            column->setSpacing(4);
            auto* icon = new QLabel(card);
            icon->setPixmap(iconPixmap(boxes[i].icon, QColor(0x08, 0x7F, 0xA5), 24, card->devicePixelRatioF()));
            icon->setAlignment(Qt::AlignCenter);
            column->addWidget(icon);
            auto* title = centreLabel(boxes[i].title, card, QStringLiteral("font-weight: 700;"));
            title->setAlignment(Qt::AlignCenter);
            column->addWidget(title);
            auto* subtitle = centreLabel(boxes[i].subtitle, card);
            subtitle->setProperty("textRole", QStringLiteral("secondary"));
            subtitle->setAlignment(Qt::AlignCenter);
            column->addWidget(subtitle);
            // Equal stretch shares the spare room among the cards, while the arrows, added without
            // stretch, keep to what they need.
            layout->addWidget(card, 1);
        }
    });
    m_connectionNote->setText(lineDemoConnectionNote(m_state.connection));
}

// Does nothing without a page. The page is used just to find the window before the wait, and the
// task completes when showOverlayPage() does.
QCoro::Task<void> openLineDemo(QWidget* page)
{
    if (!page)
        co_return;
    auto* overlay = new OverlayPage(page->window(), QStringLiteral("Przykładowa linia"));
    overlay->setObjectName(QStringLiteral("line-demo-page"));
    overlay->bodyLayout()->addWidget(new LineDemoScreen(overlay->body()));
    QCoro::Task<void> showing = showOverlayPage(overlay);
    co_await std::move(showing);
}

} // namespace tinctoria
