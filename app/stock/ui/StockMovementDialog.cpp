/*
 * Takes an amount and a note for one paint and books them through the store as a delivery or a
 * correction. save first has planStockMovement judge the text and then waits for
 * adjustPowderStock. While that wait lasts, m_saving blocks both a second save and the closing of
 * the dialog. A refusal from either step is shown and leaves the entries in place; only a
 * successful booking accepts the dialog.
 */
#include "stock/ui/StockMovementDialog.h"

#include "base/StartDetached.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "stock/PaintTileText.h"
#include "stock/StockMovements.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

StockMovementDialog::StockMovementDialog(AppStore& store, Powder paint, bool isDelivery, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_paint(std::move(paint))
    , m_isDelivery(isDelivery)
{
    setObjectName(QStringLiteral("stock-movement"));
    auto* frame = new DialogFrame(
        this, (isDelivery ? QStringLiteral("Dostawa ") : QStringLiteral("Korekta ")) + m_paint.ralColor, 430);
    // The stock shown is that of the copy taken at opening; it does not follow later changes in
    // the store.
    auto* current =
        new QLabel(QStringLiteral("Aktualnie: ") + formatPointDecimal(m_paint.quantityKg, 3) + QStringLiteral(" kg"),
                   frame->body());
    current->setObjectName(QStringLiteral("stock-movement-current"));
    frame->bodyLayout()->addWidget(current);

    const QString amountCaption = isDelivery ? QStringLiteral("Dostarczono kg") : QStringLiteral("Zmiana kg, np. -0,5");
    frame->bodyLayout()->addSpacing(6);
    frame->bodyLayout()->addWidget(fieldCaption(amountCaption, frame->body()));
    m_amount = new QLineEdit(frame->body());
    m_amount->setObjectName(QStringLiteral("stock-movement-amount"));
    m_amount->setAccessibleName(amountCaption);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    frame->bodyLayout()->addWidget(m_amount);

    frame->bodyLayout()->addSpacing(6);
    frame->bodyLayout()->addWidget(fieldCaption(QStringLiteral("Opis lub numer dostawy"), frame->body()));
    m_note = new QLineEdit(frame->body());
    m_note->setObjectName(QStringLiteral("stock-movement-note"));
    m_note->setAccessibleName(QStringLiteral("Opis lub numer dostawy"));
    frame->bodyLayout()->addWidget(m_note);
    frame->bodyLayout()->addStretch(1);

    m_cancel = frame->addCancel(QStringLiteral("stock-movement-cancel"));
    m_save = frame->addMainAction(QStringLiteral("stock-movement-save"), QStringLiteral("Zapisz"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    resize(430 + 64, 360);
    m_amount->setFocus();
}

// Escape and the window's close button also end up here, so disabling the cancel button alone
// would not keep the dialog open during a booking.
void StockMovementDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

QCoro::Task<void> StockMovementDialog::save()
{
    // Since save is public, it can be called without the button, whose disabled state would then
    // stop nothing.
    if (m_saving)
        co_return;
    // The kind of movement decides how the text is read, so the plan carries the change and its
    // kind as well as a possible refusal.
    const StockMovementPlan plan = planStockMovement(m_amount->text(), m_isDelivery, m_paint.quantityKg);
    if (plan.refusal) {
        showSnackBar(this, *plan.refusal);
        co_return;
    }
    QPointer<StockMovementDialog> self = this;
    // Set before the wait, because the event loop runs during it and can deliver further clicks.
    m_saving = true;
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    QCoro::Task<std::optional<QString>> booking =
        m_store.adjustPowderStock(m_paint, plan.deltaKg, plan.kind, m_note->text().trimmed());
    const std::optional<QString> error = co_await std::move(booking);
    // The dialog may have been destroyed during the wait, for instance along with its parent
    // window, so no member may be touched before this check.
    if (!self)
        co_return;
    // Unlocked before the result is examined, so that after an error the user can correct the
    // entry, try again or cancel.
    m_saving = false;
    m_save->setEnabled(true);
    m_cancel->setEnabled(true);
    if (error) {
        showSnackBar(this, *error);
        co_return;
    }
    accept();
}

QCoro::Task<void> openStockMovementDialog(QWidget* page, AppStore& store, Powder paint, bool isDelivery)
{
    if (!page)
        co_return;
    // The page is used only here, before the wait, to find the parent window.
    QPointer<StockMovementDialog> dialog = new StockMovementDialog(store, std::move(paint), isDelivery, page->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
