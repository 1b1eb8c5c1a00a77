/*
 * Asks for a yes or no before a stocktake is closed and returns the answer to the awaiting caller.
 * The dialog only states the value and the consequences; the approval itself is not carried out
 * here. Closing it in any way other than the confirm button counts as no.
 */
#include "stock/ui/StocktakeApprovalDialog.h"

#include "shell/ui/DialogFrame.h"
#include "stock/FixedPoint.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

StocktakeApprovalDialog::StocktakeApprovalDialog(qint64 ownValueCents, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("stocktake-approval-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Zatwierdzić remanent?"), 420);
    // The value is in hundredths: 123456 stands for 1234 zł and 56 hundredths.
    auto* text = new QLabel(QStringLiteral("Wartość własnych farb: %1 zł.\nDokument zostanie zamknięty do edycji. "
                                           "Magazyn nie zostanie zmieniony.")
                                .arg(formatFixedPoint(ownValueCents, 2)),
                            frame->body());
    text->setObjectName(QStringLiteral("stocktake-approval-text"));
    text->setWordWrap(true);
    frame->bodyLayout()->addWidget(text);
    frame->addCancel(QStringLiteral("stocktake-approval-back"), QStringLiteral("Wróć"));
    QPushButton* approve =
        frame->addMainAction(QStringLiteral("stocktake-approval-confirm"), QStringLiteral("Zatwierdź"));
    connect(approve, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> askStocktakeApproval(QWidget* parent, qint64 ownValueCents)
{
    // The parent may delete the dialog during the wait, and the guarded pointer then turns null.
    QPointer<StocktakeApprovalDialog> dialog = new StocktakeApprovalDialog(ownValueCents, parent);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    // The result code is copied out, so the answer below does not need the dialog any more.
    const int outcome = co_await finished;
    if (dialog)
        dialog->deleteLater();
    co_return outcome == QDialog::Accepted;
}

} // namespace tinctoria
