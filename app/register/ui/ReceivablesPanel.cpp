/*
 * Sums up outstanding payments in a card that folds and unfolds. The constructor computes a
 * ReceivablesSummary once and writes its figures into labels: the overdue line stays in view,
 * while the three amount tiles and a note sit in m_content, which starts hidden. The header
 * button's checked state is the one record of whether the panel is open, and both clicks and
 * setExpanded() work through it.
 */
#include "register/ui/ReceivablesPanel.h"

#include "base/Formatting.h"
#include "register/ReceivablesSummary.h"
#include "shell/ui/WrapLayout.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Builds one card with a caption above an amount. The amount label gets the tile's name with a
// suffix, so "receivables-due-7" holds "receivables-due-7-amount", and the two can be looked up
// apart.
QWidget* amountTile(const QString& objectName, const QString& caption, const QString& amount, QWidget* parent)
{
    auto* tile = new QFrame(parent);
    tile->setObjectName(objectName);
    tile->setProperty("card", true);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    auto* label = new QLabel(caption, tile);
    label->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(label);
    auto* value = new QLabel(amount, tile);
    value->setObjectName(objectName + QStringLiteral("-amount"));
    value->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 18px;"));
    column->addWidget(value);
    return tile;
}

} // namespace

ReceivablesPanel::ReceivablesPanel(const QList<const Invoice*>& documents, const QString& currency, const Instant& now,
                                   QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("receivables-panel"));
    setProperty("card", true);
    // The figures are a snapshot for the given now. Neither the documents nor the summary is kept,
    // so the pointers need to be valid only during construction, and changed documents or a new
    // day call for a new panel.
    const ReceivablesSummary summary = ReceivablesSummary::compute(documents, now);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(4);
    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("receivables-toggle"));
    m_header->setText(QStringLiteral("Pilnuj płatności"));
    m_header->setCheckable(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setAutoRaise(true);
    m_header->setMinimumHeight(36);
    column->addWidget(m_header, 0, Qt::AlignLeft);
    // Placed in the outer column, not in m_content, so the overdue sum and count can be read while
    // the panel is folded. The currency is only passed to the formatter; nothing here converts
    // amounts.
    auto* subtitle =
        new QLabel(QStringLiteral("Po terminie: ") + formatMoney(summary.overdueAmount, currency)
                       + QStringLiteral(" · ") + QString::number(summary.overdueCount) + QStringLiteral(" dokumentów"),
                   this);
    subtitle->setObjectName(QStringLiteral("receivables-overdue"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(subtitle);

    m_content = new QWidget(this);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 8, 0, 0);
    content->setSpacing(10);
    auto* tiles = new QWidget(m_content);
    auto* row = new WrapLayout(10, 10, tiles);
    row->addWidget(amountTile(QStringLiteral("receivables-due-7"), QStringLiteral("Termin w ciągu 7 dni"),
                              formatMoney(summary.dueWithin7Days, currency), tiles));
    row->addWidget(amountTile(QStringLiteral("receivables-partly-paid"),
                              QStringLiteral("Pozostało z częściowo opłaconych"),
                              formatMoney(summary.partlyPaidRemainder, currency), tiles));
    row->addWidget(amountTile(QStringLiteral("receivables-overpaid"), QStringLiteral("Nadpłaty"),
                              formatMoney(summary.overpaidOthers, currency), tiles));
    content->addWidget(tiles);
    auto* note = new QLabel(QStringLiteral("Kwoty według widocznych dokumentów. Przypomnienie przygotujesz w menu "
                                           "„Więcej” przy fakturze."),
                            m_content);
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    content->addWidget(note);
    column->addWidget(m_content);
    column->addStretch(1);
    // Matches the unchecked header and its right arrow. The handler below runs only on a change,
    // so the first state has to be set by hand.
    m_content->hide();
    // toggled fires for a click and for setChecked() alike, so the arrow and the content follow
    // either way.
    connect(m_header, &QToolButton::toggled, this, [this](bool expanded) {
        m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_content->setVisible(expanded);
    });
}

bool ReceivablesPanel::isExpanded() const { return m_header->isChecked(); }

// Passing the current value does nothing, because the button emits toggled only when its state
// changes.
void ReceivablesPanel::setExpanded(bool expanded) { m_header->setChecked(expanded); }

} // namespace tinctoria
