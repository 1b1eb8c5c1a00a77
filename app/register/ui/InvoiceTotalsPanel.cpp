/*
 * Shows the sums of the rows it is given as a set of labels. The constructor builds the labels
 * once and leaves them without text; each call of render adds up the rows afresh and rewrites them
 * all. The currency and the workspace are read from the state at that moment, so a change in
 * either shows only after another render.
 */
#include "register/ui/InvoiceTotalsPanel.h"

#include "base/Formatting.h"
#include "register/InvoiceRegisterState.h"
#include "register/InvoiceTotals.h"
#include "shell/ui/WrapLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* sumLabel(const QString& objectName, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    if (bold)
        label->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700;"));
    return label;
}

} // namespace

InvoiceTotalsPanel::InvoiceTotalsPanel(const InvoiceRegisterState& state, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("invoice-totals"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto* sums = new QWidget(this);
    auto* row = new WrapLayout(18, 4, sums);
    m_gross = sumLabel(QStringLiteral("invoice-totals-gross"), sums);
    m_settled = sumLabel(QStringLiteral("invoice-totals-settled"), sums);
    m_outstanding = sumLabel(QStringLiteral("invoice-totals-outstanding"), sums, true);
    m_overpaid = sumLabel(QStringLiteral("invoice-totals-overpaid"), sums);
    for (QLabel* label : {m_gross, m_settled, m_outstanding, m_overpaid})
        row->addWidget(label);
    column->addWidget(sums);
    m_scope = new QLabel(this);
    m_scope->setObjectName(QStringLiteral("invoice-totals-scope"));
    m_scope->setProperty("textRole", QStringLiteral("secondary"));
    m_scope->setWordWrap(true);
    column->addWidget(m_scope);
}

void InvoiceTotalsPanel::render(const RegisterRows& rows)
{
    InvoiceTotals totals;
    // Every row is handed over together with its document. The panel does no filtering of its own,
    // so what counts towards the sums is settled in InvoiceTotals.
    for (int row = 0; row < rows.count(); ++row)
        totals.add(rows.document(row), rows.facts(row).amounts);
    // The currency comes from the state and not from the rows, and nothing is converted here. The
    // rows therefore have to be in this currency for the labels to be true.
    const QString& currency = m_state.currency();
    m_gross->setText(QStringLiteral("Brutto: ") + formatMoney(totals.gross, currency));
    m_settled->setText(QStringLiteral("Wpłaty minus zwroty: ") + formatMoney(totals.settled, currency));
    m_outstanding->setText(QStringLiteral("Do zapłaty: ") + formatMoney(totals.outstanding, currency));
    m_overpaid->setText(QStringLiteral("Do zwrotu: ") + formatMoney(totals.overpaid, currency));
    // At exactly zero the label is hidden, and it comes back by itself when a later render finds
    // an overpayment.
    m_overpaid->setVisible(totals.overpaid > 0);
    // Proformas get their own sentence because the usual one says that they are left out of the
    // sums.
    const QString scope = m_state.workspace() == u"Proformy"
                              ? QStringLiteral("Proformy są ofertami płatności — nie wliczamy ich do sum faktur.")
                              : QStringLiteral("Sumy dla widocznych wystawionych faktur i korekt, bez szkiców i "
                                               "proform. Każda waluta osobno.");
    // The KSeF line is added in every workspace, below whichever sentence was chosen.
    m_scope->setText(scope + u'\n' + QStringLiteral("KSeF produkcyjny · sprawdź numer KSeF oraz UPO dokumentu."));
}

} // namespace tinctoria
