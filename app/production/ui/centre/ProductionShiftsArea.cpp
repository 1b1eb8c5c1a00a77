/*
 * Shows shift reports followed by stoppages as one run of cards, with a button for adding each
 * kind. The constructor builds the header, the second button, the notice for an empty list and the
 * card list, then calls start(). render() takes both kinds from the production store and sets the
 * buttons, the notice and the cards together from that one reading.
 */
#include "production/ui/centre/ProductionShiftsArea.h"

#include "production/centre/ShiftLog.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tinctoria {

ProductionShiftsArea::ProductionShiftsArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-shifts"), parent)
{
    // The header's action holds its own copy of the context rather than a pointer to this area.
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Przekaż zmianę bez gubienia informacji"),
        QStringLiteral("Raport opisuje problemy, zadania dla kolejnej zmiany i postoje. Wyniki ilościowe sprawdzisz w "
                       "Analizie."),
        this, QStringLiteral("Raport zmiany"), QStringLiteral("shifts-add"), false,
        [context = m_context] { openFormLater(context, QStringLiteral("shift")); }));
    // The header creates this button itself, so it is looked up by the name passed above. The two
    // names must stay equal, as render() uses m_add without a null test.
    m_add = findChild<QPushButton*>(QStringLiteral("shifts-add"));
    m_stoppage = centreButton(QStringLiteral("Zapisz przestój"), QStringLiteral("production/timer-off"),
                              QStringLiteral("shifts-add-downtime"), this);
    connect(m_stoppage, &QPushButton::clicked, this, [this] { openFormLater(m_context, QStringLiteral("downtime")); });
    m_column->addWidget(m_stoppage, 0, Qt::AlignLeft);
    m_none = centreNoticeBox(QStringLiteral("Nie dodano raportów ani postojów."), this, QStringLiteral("shifts-none"));
    m_column->addWidget(m_none);
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);
    // Comes last, when all the widgets that render() touches have been created.
    start();
}

void ProductionShiftsArea::render()
{
    const ProductionStore& production = m_context.store.productionWorkspace();
    const bool editor = production.canEdit();
    // Without the right to edit, the report button stays visible but disabled, while the stoppage
    // button disappears.
    m_add->setEnabled(editor);
    m_stoppage->setVisible(editor);
    QList<ProductionRecord> reports = production.recordsOfKind(QStringLiteral("shift"));
    // The store's order is turned round, so the record it lists last comes first; the same is done
    // for the stoppages.
    std::reverse(reports.begin(), reports.end());
    QList<ProductionRecord> stoppages = production.recordsOfKind(QStringLiteral("downtime"));
    std::reverse(stoppages.begin(), stoppages.end());
    const qsizetype shiftCount = reports.size();
    // Every report before every stoppage; the two are not merged by date.
    QList<ProductionRecord> cards = reports + stoppages;
    m_none->setVisible(cards.isEmpty());
    // The index alone tells the kind: with 2 reports and 3 stoppages, cards 0 and 1 get the report
    // text and 2 to 4 the stoppage text. The list is captured by value to outlast this call.
    m_list->setCards(int(cards.size()), [this, cards, shiftCount](int i) -> QWidget* {
        const ProductionRecord& record = cards[i];
        const CentreCardText text =
            i < shiftCount ? shiftCardText(record) : downtimeCardText(record, m_context.store.productionWorkspace());
        return centreRecordCard(text.title, text.body, {recordEditButton(m_context, record, nullptr)}, nullptr,
                                record.kind() + QStringLiteral("-card-") + record.id());
    });
}

} // namespace tinctoria
