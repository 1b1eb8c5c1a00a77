/*
 * Fills a two-line card with the selected document, or with a hint when there is none. The hint
 * and the document's widgets share the same grid cells, so just one of the two sets may be
 * visible; showDocument and showNothing each hide one set and show the other. The texts are copied
 * into the labels and the document is not kept, so a changed document has to be shown again.
 */
#include "register/ui/RegisterSelectionBar.h"

#include "invoices/model/InvoiceKindLabel.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/RegisterIndex.h"
#include "register/ui/InvoiceTableDelegate.h"
#include "shell/ui/ModuleIcon.h"

#include <QGridLayout>
#include <QLabel>

namespace tinctoria {

RegisterSelectionBar::RegisterSelectionBar(QWidget* parent)
    : QFrame(parent)
    , m_icon(new ModuleIcon(QStringLiteral("invoice"), 28, true, this))
    , m_title(new QLabel(this))
    , m_details(new QLabel(this))
    , m_toPayCaption(new QLabel(QStringLiteral("Do zapłaty"), this))
    , m_toPay(new QLabel(this))
    , m_hint(new QLabel(QStringLiteral("Zaznacz dokument w tabeli. Czynności po lewej dotyczą wybranego dokumentu."),
                        this))
{
    setObjectName(QStringLiteral("invoice-selection-bar"));
    setProperty("card", true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // The icon spans both text rows, so it stands centred beside title and details.
    grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignVCenter);
    m_title->setObjectName(QStringLiteral("invoice-selection-title"));
    m_title->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700;"));
    grid->addWidget(m_title, 0, 1);
    m_details->setObjectName(QStringLiteral("invoice-selection-details"));
    m_details->setProperty("textRole", QStringLiteral("secondary"));
    grid->addWidget(m_details, 1, 1);
    m_toPayCaption->setProperty("textRole", QStringLiteral("secondary"));
    grid->addWidget(m_toPayCaption, 0, 2, Qt::AlignRight);
    m_toPay->setObjectName(QStringLiteral("invoice-selection-to-pay"));
    m_toPay->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700;"));
    grid->addWidget(m_toPay, 1, 2, Qt::AlignRight);
    m_hint->setObjectName(QStringLiteral("invoice-selection-hint"));
    m_hint->setProperty("textRole", QStringLiteral("secondary"));
    m_hint->setWordWrap(true);
    // The hint lies over the whole grid, all three columns of both rows, in the cells of the other
    // widgets.
    grid->addWidget(m_hint, 0, 0, 2, 3);
    // The text column takes the spare width, which pushes the amount to the right edge.
    grid->setColumnStretch(1, 1);
    // The bar starts with the hint; without this call both sets would be visible over each other.
    showNothing();
}

void RegisterSelectionBar::showDocument(const Invoice& document, const RegisterRowFacts& facts)
{
    m_hint->hide();
    // The list's type is spelled out because ModuleIcon and QLabel pointers would not deduce to
    // one element type.
    for (QWidget* part : std::initializer_list<QWidget*>{m_icon, m_title, m_details, m_toPayCaption, m_toPay})
        part->show();
    m_icon->setKey(InvoiceTableDelegate::documentIconKey(document.kind, document.state));
    // A document without a number is titled as a draft: an empty number and the buyer "Auto" give
    // "Szkic · Auto".
    m_title->setText((document.number.isEmpty() ? QStringLiteral("Szkic") : document.number) + QStringLiteral(" · ")
                     + facts.buyerName);
    m_details->setText(invoiceKindLabel(document.kind) + QStringLiteral(" · ") + facts.paymentLabel
                       + QStringLiteral(" · KSeF: ") + facts.ksefText);
    m_toPay->setText(InvoiceRegisterListModel::amountText(facts, facts.amounts.toPay));
}

void RegisterSelectionBar::showNothing()
{
    for (QWidget* part : std::initializer_list<QWidget*>{m_icon, m_title, m_details, m_toPayCaption, m_toPay})
        part->hide();
    m_hint->show();
}

} // namespace tinctoria
