#pragma once
// "Dopasuj płatności zakupów": the operations of a bank file, each with its match or why it has none, and
// "Potwierdź zapis" for an operation matched to exactly one received invoice.

#include "purchases/PurchaseBankDialogState.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DialogFrame;

class PurchaseBankDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseBankDialog(QWidget* parent, PurchaseBankDialogState& state);

protected:
    void reject() override;

private:
    void render();

    QPointer<PurchaseBankDialogState> m_state;
    DialogFrame* m_frame;
    QVBoxLayout* m_items;
    QList<QWidget*> m_itemWidgets;
    QPushButton* m_close;
};

// Shows the dialog over the state and completes once it has been closed.
QCoro::Task<void> showPurchaseBankDialog(QWidget* parent, PurchaseBankDialogState& state);

} // namespace tinctoria
