#pragma once

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class DialogFrame;
class PaymentDialogState;

// "Zarejestruj wpłatę" / "Zarejestruj zwrot": one payment or refund on a document, recorded from the dialog's state.
class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(PaymentDialogState& state, QWidget* parent = nullptr);

    void reject() override;

private:
    void render();
    QCoro::Task<void> save();
    QCoro::Task<void> pickDate();

    PaymentDialogState& m_state;
    DialogFrame* m_frame;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QPushButton* m_date;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Shows the dialog over `parent` and completes when it has closed.
QCoro::Task<void> showPaymentDialog(QWidget* parent, PaymentDialogState& state);

} // namespace tinctoria
