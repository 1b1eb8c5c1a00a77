/*
 * Sets what was planned for one day against what was recorded for it, in three text cards, and
 * adds a card for each cost record when the member may see costs. The constructor builds the
 * widgets once and keeps pointers to their labels; render() then only refills them from the day in
 * the shared centre state and from the production store. A change of that state leads back to
 * render(), so choosing another day refreshes the whole area.
 */
#include "production/ui/centre/ProductionAnalysisArea.h"

#include "production/centre/DayAnalysis.h"
#include "production/centre/ProductionCenterState.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {

namespace {

// A card of one sum; its body is the label returned.
QLabel* sumCard(const QString& title, const QString& objectName, QWidget* parent, QLayout* into)
{
    QFrame* card = centreRecordCard(title, QString(), {}, parent, objectName);
    into->addWidget(card);
    // The label is found by object name, so the name must match the one centreRecordCard gives its
    // body: findChild returns null otherwise, and render() writes to the label without a check.
    return card->findChild<QLabel*>(QStringLiteral("card-body"));
}

} // namespace

ProductionAnalysisArea::ProductionAnalysisArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-analysis"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Porównaj plan z rzeczywistym wykonaniem"),
        QStringLiteral("Zakres: partie zaplanowane na wybrany dzień. Rzeczywiste wartości pochodzą z rozliczeń "
                       "operatora; nie są wyliczane z liczników całej linii."),
        this));
    m_day = selectedDayButton(m_context, this);
    m_column->addWidget(m_day, 0, Qt::AlignLeft);
    m_minutes = sumCard(QStringLiteral("Czas pracy"), QStringLiteral("analysis-minutes"), this, m_column);
    m_powder = sumCard(QStringLiteral("Proszek"), QStringLiteral("analysis-powder"), this, m_column);
    m_pieces = sumCard(QStringLiteral("Sztuki i jakość"), QStringLiteral("analysis-pieces"), this, m_column);
    // Made without a parent because it is handed to the cost card below as one of its actions.
    m_addCost = centreButton(QStringLiteral("Rozlicz koszt partii"), QStringLiteral("add"),
                             QStringLiteral("analysis-add-cost"), nullptr, true);
    connect(m_addCost, &QPushButton::clicked, this, [this] { openFormLater(m_context, QStringLiteral("cost")); });
    m_costCard = centreRecordCard(QStringLiteral("Koszty przypisane do partii"), QString(), {m_addCost}, this,
                                  QStringLiteral("analysis-costs"));
    m_costs = m_costCard->findChild<QLabel*>(QStringLiteral("card-body"));
    m_column->addWidget(m_costCard);
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);
    // The area as context object ends the connection when the area is deleted. The state belongs
    // to the page and outlives the area, which is made anew at each visit.
    connect(&m_context.state, &ProductionCenterState::changed, this, [this] { render(); });
    // Comes last, once each widget that render() fills has been made.
    start();
}

void ProductionAnalysisArea::render()
{
    const ProductionStore& production = m_context.store.productionWorkspace();
    m_day->setText(m_context.state.selectedDay().toString(QStringLiteral("dd.MM.yyyy")));
    const DayAnalysis day = analyseDay(production, m_context.state.selectedDay());
    m_minutes->setText(analysisMinutesText(day));
    m_powder->setText(analysisPowderText(day));
    m_pieces->setText(analysisPiecesText(day));
    const bool costs = production.canSeeCosts();
    m_costCard->setVisible(costs);
    m_addCost->setEnabled(production.canEdit());
    m_costs->setText(analysisCostText(day)
                     + QStringLiteral("\nWartości ręczne netto. Nie są dodawane ponownie do kosztów zlecenia."));
    // Without the right to see costs the list is empty, so the card list is given a count of 0 and
    // no cost is handed to the card builder.
    const QList<ProductionRecord> records = costs ? day.costs : QList<ProductionRecord>();
    // The builder holds its own copy of the records, so it stays valid if a card is built after
    // render() has returned. QList shares its data, which keeps the copy cheap.
    m_list->setCards(int(records.size()), [this, records](int i) -> QWidget* {
        const ProductionRecord& cost = records[i];
        // The cost holds only the batch's id, so the title needs a lookup; a batch that is not
        // found leaves the general title "Partia".
        const std::optional<ProductionRecord> batch =
            m_context.store.productionWorkspace().recordById(cost.text("batchId"));
        return centreRecordCard(batch ? batch->text("code") : QStringLiteral("Partia"), costCardBody(cost),
                                {recordEditButton(m_context, cost, nullptr)}, nullptr,
                                QStringLiteral("cost-card-") + cost.id());
    });
}

} // namespace tinctoria
