/*
 * Shows the items of a PurchaseBankDialogState as cards and passes each confirmation back to it.
 * The dialog keeps no copy of the items: whenever the state emits changed(), render() discards the
 * cards and builds new ones. The state is held by a guarded pointer, so once it is destroyed
 * redraws and confirmations do nothing and closing is no longer held back.
 */
#include "purchases/ui/PurchaseBankDialog.h"

#include "base/StartDetached.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

PurchaseBankDialog::PurchaseBankDialog(QWidget* parent, PurchaseBankDialogState& state)
    : QDialog(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("purchase-bank-dialog"));
    setModal(true);
    m_frame = new DialogFrame(this, QStringLiteral("Dopasuj płatności zakupów"), 680);
    m_frame->bodyLayout()->addWidget(purchaseText(
        QStringLiteral("Format wymiany CSV: id;data;kwota;waluta;nip;faktura;tytul. Kwota ujemna oznacza wydatek, "
                       "dodatnia zwrot. Wymagany stały, unikalny identyfikator operacji z banku (dla kilku rachunków "
                       "dodaj prefiks rachunku). Nic nie zostanie zapisane bez zatwierdzenia; ta funkcja nie zleca "
                       "przelewu."),
        m_frame->body(), QStringLiteral("purchase-bank-intro"), QStringLiteral("secondary")));
    m_items = new QVBoxLayout;
    m_items->setSpacing(8);
    m_frame->bodyLayout()->addLayout(m_items);
    m_close = m_frame->addClose(QStringLiteral("purchase-bank-close"));
    connect(&state, &PurchaseBankDialogState::changed, this, &PurchaseBankDialog::render);
    // Has to come last, because render() uses the frame, the item layout and the close button
    // created above.
    render();
}

// Escape and the window's close button also end up here in a QDialog, so this one check covers
// them along with any button that rejects.
void PurchaseBankDialog::reject()
{
    // Closing waits for a confirmation that runs.
    if (m_state && !m_state->canClose())
        return;
    QDialog::reject();
}

void PurchaseBankDialog::render()
{
    if (!m_state)
        return;
    // Later, not now: a confirm button may be the sender that asked for this redraw.
    for (QWidget* shown : m_itemWidgets) {
        // Deletion waits for the event loop, so the old cards are hidden at once to keep them from
        // showing beside the new ones.
        shown->hide();
        shown->deleteLater();
    }
    // Emptied so that the next redraw does not reach for widgets that have been deleted by then.
    m_itemWidgets.clear();
    const QList<PurchaseBankItem> items = m_state->items();
    for (qsizetype at = 0; at < items.size(); ++at) {
        const PurchaseBankItem& item = items.at(at);
        auto* card = new QFrame(m_frame->body());
        card->setObjectName(QStringLiteral("purchase-bank-item-%1").arg(at));
        card->setProperty("card", true);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = purchaseText(item.title, card, QStringLiteral("purchase-bank-title-%1").arg(at));
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        texts->addWidget(title);
        texts->addWidget(purchaseText(item.subtitle, card, QStringLiteral("purchase-bank-subtitle-%1").arg(at),
                                      QStringLiteral("secondary")));
        row->addLayout(texts, 1);
        if (item.confirmShown) {
            auto* confirm = new QPushButton(QStringLiteral("Potwierdź zapis"), card);
            confirm->setObjectName(QStringLiteral("purchase-bank-confirm-%1").arg(at));
            confirm->setEnabled(item.confirmEnabled);
            // The position is captured by value and is an index into the state's items. It stays
            // right because a change announced by the state replaces the cards and numbers them
            // again from 0.
            connect(confirm, &QPushButton::clicked, this, [this, at] {
                if (m_state)
                    startDetached(m_state->confirm(at), this);
            });
            row->addWidget(confirm, 0, Qt::AlignVCenter);
        }
        m_items->addWidget(card);
        m_itemWidgets.append(card);
    }
    // Set on each redraw, so the button follows the same condition that reject() checks; the state
    // has to emit changed() when a confirmation starts or ends for the button to keep up.
    m_close->setEnabled(m_state->canClose());
}

// The caller keeps ownership of the state, which is passed by reference and has to exist when the
// dialog is built.
QCoro::Task<void> showPurchaseBankDialog(QWidget* parent, PurchaseBankDialogState& state)
{
    QCoro::Task<void> showing = openUntilClosed(new PurchaseBankDialog(parent, state));
    co_await std::move(showing);
}

} // namespace tinctoria
