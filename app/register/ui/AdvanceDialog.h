#pragma once

#include <QCoroTask>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tinctoria {

class AdvanceDialogState;
class DialogFrame;
class FormField;

// "Wystaw fakturę zaliczkową": the advance's gross amount, as an amount or a percentage of the proforma's value,
// confirmed by the user, issued from the dialog's state.
class AdvanceDialog : public QDialog {
    Q_OBJECT
public:
    AdvanceDialog(AdvanceDialogState& state, QWidget* parent = nullptr);

    void reject() override;

private:
    void render();
    QCoro::Task<void> issue();

    AdvanceDialogState& m_state;
    DialogFrame* m_frame;
    QRadioButton* m_amountMode;
    QRadioButton* m_percentMode;
    FormField* m_amountField;
    QLineEdit* m_amount;
    QCheckBox* m_confirmed;
    QPushButton* m_cancel;
    QPushButton* m_issue;
};

// Shows the dialog over `parent` and completes when it has closed.
QCoro::Task<void> showAdvanceDialog(QWidget* parent, AdvanceDialogState& state);

} // namespace tinctoria
