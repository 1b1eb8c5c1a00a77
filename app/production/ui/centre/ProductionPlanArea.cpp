/*
 * Shows how one chosen day is planned: a load bar for each station, chips of the colours in
 * waiting orders, and the day's batches. The day lives in the shared centre state, whose change
 * signal calls render(). That method reads the store again and derives the loads and the batch
 * cards from the same list of batches, so the two agree with each other. The constructor only lays
 * out widgets and fills in nothing that depends on the day.
 */
#include "production/ui/centre/ProductionPlanArea.h"

#include "production/centre/BatchList.h"
#include "production/centre/ProductionCenterState.h"
#include "production/centre/WorkPlan.h"
#include "production/ui/CentreParts.h"
#include "production/ui/ChipCloud.h"
#include "production/ui/centre/BatchTile.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Builds one station card from a load that is already computed. The card gets the station's id in
// its object name, while the label and bar inside have the same names on each card and must be
// looked up within it.
QFrame* loadTile(const ProductionRecord& station, const ResourceLoad& load, QWidget* parent)
{
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("plan-load-") + station.id());
    tile->setProperty("card", true);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(centreLabel(station.text("name"), tile, QStringLiteral("font-weight: 700;")));
    column->addWidget(centreLabel(load.text, tile, {}, QStringLiteral("plan-load-text")));
    auto* bar = new QProgressBar(tile);
    bar->setObjectName(QStringLiteral("plan-load-bar"));
    bar->setRange(0, 1000);
    // The fraction becomes thousandths: 0.756 gives about 756 of 1000, with the rest cut off.
    // QProgressBar ignores values outside its range, so load.bar has to lie between 0 and 1, and
    // an overload is told by the property below instead of a longer bar.
    bar->setValue(int(load.bar * 1000));
    bar->setTextVisible(false);
    bar->setProperty("centreLoad", load.over ? QStringLiteral("over") : QStringLiteral("within"));
    column->addWidget(bar);
    return tile;
}

} // namespace

ProductionPlanArea::ProductionPlanArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-plan"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Ułóż pracę na stanowiskach"),
        QStringLiteral("Łącz zlecenia o podobnym kolorze i kontroluj planowane obciążenie. Godziny są szacunkiem "
                       "operatora."),
        this, QStringLiteral("Zaplanuj partię"), QStringLiteral("plan-add-batch"),
        m_context.store.productionWorkspace().canEdit(),
        [context = m_context] { openFormLater(context, QStringLiteral("batch")); }));
    // findChild gives null when no button has this name, which is why render() tests the pointer.
    m_add = findChild<QPushButton*>(QStringLiteral("plan-add-batch"));
    m_day = selectedDayButton(m_context, this);
    m_column->addWidget(m_day, 0, Qt::AlignLeft);
    m_noStations = centreNoticeBox(QStringLiteral("Zacznij od dodania stanowiska w „Linie i stanowiska”. Możesz "
                                                  "pracować ręcznie, bez podłączonej maszyny."),
                                   this, QStringLiteral("plan-no-stations"));
    m_column->addWidget(m_noStations);
    m_loads = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_loads);
    m_column->addWidget(centreSectionHeader(QStringLiteral("Kolory czekające na malowanie"),
                                            QStringLiteral("Zlecenia przyjęte; zestawienie ułatwia wybór kolejności "
                                                           "pracy."),
                                            this));
    m_noOrders = centreNoticeBox(QStringLiteral("Brak przyjętych zleceń."), this, QStringLiteral("plan-no-orders"));
    m_column->addWidget(m_noOrders);
    m_colours = new ChipCloud(this);
    m_colours->setObjectName(QStringLiteral("plan-colours"));
    m_column->addWidget(m_colours);
    // Below the stations and the colours: the first of the day's batches are out of sight when the area opens.
    m_batches = new CentreCardList(m_context.scroll, this, 2);
    m_column->addWidget(m_batches);
    // Connected only after all widgets exist, since render() touches each of them. Using this area
    // as the context object ends the connection when the area is destroyed.
    connect(&m_context.state, &ProductionCenterState::changed, this, [this] { render(); });
    start();
}

// Order matters little between the sections, but the day must be read first, as the button text
// and the batches both depend on it.
void ProductionPlanArea::render()
{
    ProductionStore& production = m_context.store.productionWorkspace();
    const QDate day = m_context.state.selectedDay();
    m_day->setText(day.toString(QStringLiteral("dd.MM.yyyy")));
    if (m_add)
        m_add->setEnabled(production.canEdit());
    const QList<ProductionRecord> stations = production.recordsOfKind(QStringLiteral("resource"));
    const QList<ProductionRecord> batches = production.batchesOfDay(day);
    // Keyed by station id. A station without batches that day has no entry, and value() then gives
    // 0 minutes, so it still gets a tile.
    const QHash<QString, double> planned = plannedMinutesByStation(batches);
    m_noStations->setVisible(stations.isEmpty());
    m_loads->setCards(int(stations.size()), [stations, planned](int i) -> QWidget* {
        const ProductionRecord& station = stations[i];
        return loadTile(station, resourceLoad(planned.value(station.id()), station.number("capacityMinutes")), nullptr);
    });
    // Taken from all orders in the store, not from the chosen day, so changing the day alone
    // leaves the chips as they were.
    const QList<ColourPieces> colours = coloursWaiting(m_context.store.data().orders);
    m_noOrders->setVisible(colours.isEmpty());
    QStringList chips;
    for (const ColourPieces& colour : colours)
        chips.append(colourChipText(colour));
    m_colours->setChips(chips);
    // Built once for this pass and copied into the builder, so the tiles share one lookup rather
    // than each going through the orders.
    const BatchOrderNumbers numbers(m_context.store.data().orders);
    m_batches->setCards(int(batches.size()), [this, batches, numbers](int i) -> QWidget* {
        return batchTile(m_context, batches[i], numbers.of(batches[i]), nullptr);
    });
}

} // namespace tinctoria
