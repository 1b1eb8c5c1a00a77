#include "register/ui/ReceivablesPanel.h"

#include "base/Formatting.h"
#include "invoices/ui/editor/CollapsibleGroup.h"
#include "register/ReceivablesSummary.h"
#include "shell/ui/WrapLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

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
    const ReceivablesSummary summary = ReceivablesSummary::compute(documents, now);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(4);
    m_section = new CollapsibleGroup(QStringLiteral("receivables"), QStringLiteral("Pilnuj płatności"), this);
    column->addWidget(m_section);
    auto* subtitle =
        new QLabel(QStringLiteral("Po terminie: ") + formatMoney(summary.overdueAmount, currency)
                       + QStringLiteral(" · ") + QString::number(summary.overdueCount) + QStringLiteral(" dokumentów"),
                   this);
    subtitle->setObjectName(QStringLiteral("receivables-overdue"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    column->insertWidget(1, subtitle);

    auto* tiles = new QWidget(m_section->content());
    auto* row = new WrapLayout(10, 10, tiles);
    row->addWidget(amountTile(QStringLiteral("receivables-due-7"), QStringLiteral("Termin w ciągu 7 dni"),
                              formatMoney(summary.dueWithin7Days, currency), tiles));
    row->addWidget(amountTile(QStringLiteral("receivables-partly-paid"),
                              QStringLiteral("Pozostało z częściowo opłaconych"),
                              formatMoney(summary.partlyPaidRemainder, currency), tiles));
    row->addWidget(amountTile(QStringLiteral("receivables-overpaid"), QStringLiteral("Nadpłaty"),
                              formatMoney(summary.overpaidOthers, currency), tiles));
    m_section->contentLayout()->addWidget(tiles);
    auto* note = new QLabel(QStringLiteral("Kwoty według widocznych dokumentów. Przypomnienie przygotujesz w menu "
                                           "„Więcej” przy fakturze."),
                            m_section->content());
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    m_section->contentLayout()->addWidget(note);
}

} // namespace tinctoria
