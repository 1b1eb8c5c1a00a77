/*
 * Holds the production centre's page together: header controls, area selector and one area widget
 * at a time. Changes of the app store, the production store and the page's own state all end in
 * render(), which refreshes the header and calls showArea() only when the selected area differs
 * from the one shown. A pick in the selector only sets the state, and the area follows from that.
 * Areas get their surroundings from context() and send their actions back to runAction(). They are
 * deleted on leaving, except the line monitor, which is hidden and used again.
 */
#include "production/ui/centre/ProductionCenterScreen.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/ProductionAnalysisArea.h"
#include "production/ui/centre/ProductionAreaSelector.h"
#include "production/ui/centre/ProductionBatchesArea.h"
#include "production/ui/centre/ProductionLinesArea.h"
#include "production/ui/centre/ProductionPlanArea.h"
#include "production/ui/centre/ProductionPortalArea.h"
#include "production/ui/centre/ProductionQualityArea.h"
#include "production/ui/centre/ProductionSettingsArea.h"
#include "production/ui/centre/ProductionShiftsArea.h"
#include "production/ui/monitor/LineDemoScreen.h"
#include "production/ui/monitor/LineMonitorScreen.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Added to the synchronisation message in render(), hence the leading line break.
const QString conflictAdvice = QStringLiteral("\nPrzed uzgodnieniem konfliktu wyeksportuj dane. Zmiany oczekujące nie "
                                              "są jeszcze potwierdzone przez serwer.");

QWidget* accessPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("production-no-access"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 48, 24, 48);
    column->setSpacing(12);
    // This stretch of 1 and the one of 2 at the end share the spare height, so the content sits
    // above the middle: of 300 px, 100 go above and 200 below.
    column->addStretch(1);
    auto* icon = new QLabel(panel);
    icon->setPixmap(
        iconPixmap(QStringLiteral("production/factory"), colors::secondaryText, 56, panel->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Centrum produkcji"), panel);
    title->setProperty("textRole", QStringLiteral("centreTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Planowanie stanowisk, partie zleceń, jakość, raporty zmianowe i "
                                           "przygotowanie połączeń z liniami.\nDostęp pracownikom nadaje właściciel."),
                            panel);
    text->setObjectName(QStringLiteral("production-no-access-text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(2);
    return panel;
}

// One frame of the refresh button's spinner: a three-quarter arc turned by the angle.
QIcon spinnerIcon(int angle, qreal ratio)
{
    // The pixmap is sized in device pixels and then told its ratio, so the drawing below can count
    // in a 20 by 20 square. At a ratio of 2 it has 40 by 40 pixels. The ratio has to be set before
    // the painter starts.
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors::secondaryText, 2.2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, counter-clockwise for positive values, so the
    // minus sign turns the arc clockwise: an angle of 30 starts it at -480. The 3 px margin leaves
    // room for the pen, which reaches 1.1 px beyond the arc.
    painter.drawArc(QRectF(3, 3, 14, 14), -angle * 16, 270 * 16);
    return QIcon(pixmap);
}

} // namespace

ProductionCenterScreen::ProductionCenterScreen(AppStore& store, ProductionCentreServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
    , m_state(Clock::nowLocal().toDateTime().date())
{
    setObjectName(QStringLiteral("production-centre"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_noAccess = accessPanel(this);
    layout->addWidget(m_noAccess);

    auto* actions = new QWidget(this);
    auto* actionRow = new WrapLayout(8, 8, actions);
    QPushButton* demo = centreButton(QStringLiteral("Przykładowe wykresy"), QStringLiteral("production/heart-monitor"),
                                     QStringLiteral("production-demo-open"), actions);
    actionRow->addWidget(demo);
    m_pending = new QLabel(actions);
    m_pending->setObjectName(QStringLiteral("production-pending"));
    m_pending->setProperty("textRole", QStringLiteral("centreChip"));
    actionRow->addWidget(m_pending);
    m_refresh = centreButton(QStringLiteral("Odśwież"), QStringLiteral("production/sync"),
                             QStringLiteral("production-refresh"), actions);
    actionRow->addWidget(m_refresh);
    m_export = centreButton(QStringLiteral("Eksport danych"), QStringLiteral("production/download"),
                            QStringLiteral("production-export"), actions);
    actionRow->addWidget(m_export);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_syncNote = centreNoticeBox(QString(), body, QStringLiteral("production-sync-note"));
    column->addWidget(m_syncNote);
    m_selector = new ProductionAreaSelector(m_state.selectedArea(), body);
    column->addWidget(m_selector);
    auto* areaBox = new QWidget(body);
    m_areaLayout = new QVBoxLayout(areaBox);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(areaBox);
    m_busy = new QProgressBar(body);
    m_busy->setObjectName(QStringLiteral("production-busy"));
    // An empty range makes the bar show endless movement instead of a percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    column->addWidget(m_busy);
    column->addStretch(1);

    m_page = new PageLayout(QStringLiteral("Centrum produkcji"), QStringLiteral("Plan → partia → kontrola → wydanie"),
                            body, actions, this);
    layout->addWidget(m_page);

    m_spinner.setInterval(80);
    // Steps of 30 degrees every 80 ms make a full turn in 12 frames, or 960 ms; the remainder
    // brings 330 back to 0.
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        renderSpinner();
    });
    connect(demo, &QPushButton::clicked, this, [this] { startDetached(openLineDemo(this), this); });
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { startDetached(m_store.productionWorkspace().sync(), this); });
    // Unlike the refresh above, the export goes through the page's runner, so it counts as an
    // action of the page and its failure is shown there.
    connect(m_export, &QPushButton::clicked, this, [this] {
        startDetached(runAction([this] { return exportProductionData(this, m_store, m_services); }), this);
    });
    // The selector does not switch the area itself: the state's change signal calls render(),
    // which does.
    connect(m_selector, &ProductionAreaSelector::areaChosen, &m_state, &ProductionCenterState::setSelectedArea);
    connect(&m_state, &ProductionCenterState::changed, this, &ProductionCenterScreen::render);
    connect(&m_store.productionWorkspace(), &ProductionStore::changed, this, &ProductionCenterScreen::render);
    connect(&m_store, &AppStore::changed, this, &ProductionCenterScreen::render);
    // The first pass sets the visibility and texts and makes the first area, so it needs all the
    // widgets above.
    render();
}

// The context refers to the page's store and state and points to the page and its scroll area, so
// its holder must not outlive the page. Only the runner guards itself: it does nothing once the
// page is gone.
CentreContext ProductionCenterScreen::context()
{
    return CentreContext{m_store,
                         m_state,
                         m_services,
                         this,
                         m_page->scrollArea(),
                         [self = QPointer<ProductionCenterScreen>(this)](CentreAction action) {
                             if (self)
                                 startDetached(self->runAction(std::move(action)), self);
                         }};
}

// Hands the action to the state and waits for its message. No message means that there is nothing
// to show, and the page is checked after the wait because it may have been destroyed meanwhile.
QCoro::Task<void> ProductionCenterScreen::runAction(CentreAction action)
{
    QPointer<ProductionCenterScreen> self(this);
    QCoro::Task<std::optional<QString>> running = m_state.runAction(std::move(action));
    const std::optional<QString> message = co_await std::move(running);
    if (self && message)
        showSnackBar(self, *message, true);
}

void ProductionCenterScreen::render()
{
    ProductionStore& production = m_store.productionWorkspace();
    const bool readable = production.canRead();
    m_noAccess->setVisible(!readable);
    m_page->setVisible(readable);
    if (!readable) {
        m_spinner.stop();
        if (m_area) {
            // The monitor is only hidden, because m_monitor is a plain pointer that makeArea()
            // uses again; deleting the widget here would leave it dangling.
            if (m_area != m_monitor)
                delete m_area;
            else
                m_monitor->hide();
            m_area = nullptr;
            // Marks that no area is shown. When access returns, the comparison at the end of
            // render() then differs and the area is made again, even if the selection has not
            // changed.
            m_areaShown = -2;
        }
        return;
    }
    const int pending = production.pendingCount();
    m_pending->setVisible(pending > 0);
    m_pending->setText(QStringLiteral("Lokalnie: %1 zmian").arg(pending));
    const bool syncing = production.isSyncing();
    m_refresh->setEnabled(!syncing);
    // Acts only when synchronising begins or ends. render() runs on many changes, and restarting
    // an active timer each time would hold back its next frame. The first frame is drawn at once
    // rather than after 80 ms.
    if (syncing && !m_spinner.isActive()) {
        m_spinner.start();
        renderSpinner();
    } else if (!syncing && m_spinner.isActive()) {
        m_spinner.stop();
        m_refresh->setIcon(appIcon(QStringLiteral("production/sync"), colors::primary));
    }
    const std::optional<QString>& message = production.syncMessage();
    m_syncNote->setVisible(message.has_value());
    if (message)
        m_syncNote->setText(*message + conflictAdvice);
    // Writes the state back to the selector; setArea() emits nothing, so this does not come round
    // again.
    m_selector->setArea(m_state.selectedArea());
    m_busy->setVisible(m_state.busy());
    // Without this comparison each store change would delete the area shown and make a new one.
    if (m_areaShown != m_state.selectedArea())
        showArea();
}

void ProductionCenterScreen::renderSpinner() { m_refresh->setIcon(spinnerIcon(m_spinnerAngle, devicePixelRatioF())); }

void ProductionCenterScreen::showArea()
{
    // Laid out once, when the box shows again with the new area in it.
    fillWhileHidden(*m_areaLayout->parentWidget(), [this] {
        // At the very first call both pointers are null and therefore equal, which is why the
        // second branch checks the monitor. With no area shown but a monitor kept from before, the
        // first branch deletes null, which does nothing.
        if (m_area != m_monitor)
            delete m_area;
        else if (m_monitor)
            m_monitor->hide();
        // Noted before the area is made, so that a render() set off while it is being made finds
        // the area current and does not start a second one.
        m_areaShown = m_state.selectedArea();
        m_area = makeArea(m_areaShown);
        // A monitor used again is still in the layout from its first showing, while the other
        // areas are new and have to be added.
        if (m_areaLayout->indexOf(m_area) < 0)
            m_areaLayout->addWidget(m_area);
        // The monitor was hidden explicitly, so it needs an explicit show to appear again.
        m_area->show();
    });
}

QWidget* ProductionCenterScreen::makeArea(int area)
{
    switch (area) {
    case productionDashboardArea:
        // Made once: a view this rich takes longer to make than a change of area may.
        if (!m_monitor) {
            // Made without a parent; adding it to the layout in showArea() gives it to the area
            // box, which then owns it.
            m_monitor = new LineMonitorScreen();
            connect(m_monitor, &LineMonitorScreen::openLines, &m_state,
                    [this] { m_state.setSelectedArea(productionLinesArea); });
            connect(m_monitor, &LineMonitorScreen::openPlan, &m_state,
                    [this] { m_state.setSelectedArea(productionPlanArea); });
        } else {
            m_monitor->reset();
        }
        return m_monitor;
    case productionPlanArea:
        return new ProductionPlanArea(context());
    case productionBatchesArea:
        return new ProductionBatchesArea(context());
    case productionQualityArea:
        return new ProductionQualityArea(context());
    case productionShiftsArea:
        return new ProductionShiftsArea(context());
    case productionLinesArea:
        return new ProductionLinesArea(context());
    case productionAnalysisArea:
        return new ProductionAnalysisArea(context());
    case productionPortalArea:
        return new ProductionPortalArea(context());
    // Takes the settings area and also any value not listed above, so makeArea() returns a widget
    // for every number.
    default:
        return new ProductionSettingsArea(context());
    }
}

} // namespace tinctoria
