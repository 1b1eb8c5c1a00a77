#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QUrl>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class InvoiceRegisterStateBase;
class VatWhiteListCheck;

// "Sprawdź wykaz VAT": a counterparty's NIP, and optionally an account, checked in the Ministry of Finance's
// register of VAT payers for today; each confirmed check is recorded in the invoice settings.
class VatWhiteListDialog : public QDialog {
    Q_OBJECT
public:
    VatWhiteListDialog(InvoiceRegisterStateBase& register_, QUrl host, QWidget* parent = nullptr);

    VatWhiteListCheck& check() const { return *m_check; }

    void reject() override;

private:
    void render();

    VatWhiteListCheck* m_check;
    QLineEdit* m_nip;
    QLineEdit* m_account;
    QLabel* m_result;
    QProgressBar* m_progress;
    QPushButton* m_close;
    QPushButton* m_run;
};

// Shows the dialog over `parent` and completes when it has closed.
QCoro::Task<void> openVatWhiteListDialog(QWidget* parent, InvoiceRegisterStateBase& register_, QUrl host);

} // namespace tinctoria
