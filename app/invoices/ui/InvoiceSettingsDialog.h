#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class DialogFrame;
class InvoiceRegisterStateBase;
class InvoiceSettingsDialogState;
struct WorkshopData;

// "Ustawienia faktur": seller data, payment defaults and numbering of new documents. The fields carry the settings
// keys as object names ("settings-sellerNip" …), their messages "settings-sellerNip-error".
class InvoiceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceSettingsDialog(InvoiceRegisterStateBase& register_, const WorkshopData& company, QWidget* parent = nullptr);

    InvoiceSettingsDialogState& state() const { return *m_state; }

    void reject() override;

private:
    void render();
    QCoro::Task<void> save();

    InvoiceSettingsDialogState* m_state;
    DialogFrame* m_frame;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QLabel*> m_fieldErrors;
    QComboBox* m_numbering;
    QLabel* m_example;
    QComboBox* m_vat;
    QComboBox* m_method;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Shows the dialog over `parent` with the register's held settings and completes when it has closed; the register
// then loads again, since a save changed what it holds.
QCoro::Task<void> openInvoiceSettingsDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                            const WorkshopData& company);

} // namespace tinctoria
