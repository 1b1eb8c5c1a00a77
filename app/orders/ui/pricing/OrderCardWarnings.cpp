/*
 * Builds the warning panel once and refills its lines whenever setRows gets a new list. Each row
 * is turned into a sentence by describePaintAvailability, and the sentences, not the rows, decide
 * whether the line labels are rebuilt. The title and the save note stay in place; the constructor
 * ends with setRows, so the first fill takes the same path as later ones.
 */
#include "orders/ui/pricing/OrderCardWarnings.h"

#include "orders/PricingPaintPlan.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QColor warningText{0x7A, 0x4A, 0x00};

} // namespace

OrderCardWarnings::OrderCardWarnings(const QList<PaintPlanRow>& rows, bool showSaveHint, QWidget* parent)
    : QFrame(parent)
    , m_showSaveHint(showSaveHint)
    , m_lines(new QVBoxLayout)
    , m_hint(new QLabel(
          QStringLiteral("Możesz zapisać zlecenie. Przypisz farbę lub uzupełnij magazyn przed malowaniem."), this))
{
    setObjectName(QStringLiteral("paint-stock-warnings"));
    setAttribute(Qt::WA_StyledBackground);
    // The selectors use the object name set above, so the two must change together; they keep the
    // colours to this panel and the labels inside it.
    setStyleSheet(QStringLiteral("#paint-stock-warnings { background: #FFF4D6; border: 1px solid #F2C94C; "
                                 "border-radius: 6px; } #paint-stock-warnings QLabel { color: #5C3B00; }"));
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(QStringLiteral("warning"), warningText, 20, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("Niski stan farby"), this);
    title->setProperty("textRole", QStringLiteral("headline"));
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(icon);
    head->addWidget(title, 1);
    m_hint->setWordWrap(true);
    m_hint->setVisible(showSaveHint);
    m_lines->setSpacing(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(head);
    layout->addLayout(m_lines);
    layout->addWidget(m_hint);
    setRows(rows);
}

void OrderCardWarnings::setRows(const QList<PaintPlanRow>& rows)
{
    QStringList texts;
    for (const PaintPlanRow& row : rows)
        texts.append(describePaintAvailability(row));
    // Visibility is set before the comparison: on a first call with no rows both text lists are
    // empty, and the early return would otherwise leave an empty panel showing.
    setVisible(!rows.isEmpty());
    if (texts == m_texts)
        return;
    m_rows = rows;
    m_texts = texts;
    // takeAt hands over the layout item but not its label, which still belongs to the panel, so
    // both are deleted, the label first because it is reached through the item. The loop ends when
    // takeAt returns null.
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : std::as_const(m_texts)) {
        auto* line = new QLabel(text, this);
        line->setWordWrap(true);
        m_lines->addWidget(line);
    }
}

QStringList OrderCardWarnings::lines() const { return m_texts; }

} // namespace tinctoria
