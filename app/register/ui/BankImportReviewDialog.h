#pragma once

#include "register/bank/BankImportReview.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QPushButton;

namespace tinctoria {

class InvoiceRegisterState;

// "Sprawdź wpłaty przed zapisaniem": one row per transfer of the imported statement with the document it would
// pay, and "Zapisz wpłatę" where exactly one fits. Nothing is booked until that button is pressed. Rows carry their
// position: "bank-transfer-<n>", "bank-transfer-status-<n>", "bank-transfer-save-<n>".
class BankImportReviewDialog : public QDialog {
    Q_OBJECT
public:
    BankImportReviewDialog(InvoiceRegisterState& state, QList<SalesBankTransfer> transfers, QWidget* parent);

    const BankImportReview& review() const { return *m_review; }

private:
    struct RowWidgets {
        QLabel* heading;
        QLabel* body;
        QPushButton* save;
    };

    void readDocuments();
    void render();
    QCoro::Task<void> save(qsizetype at);

    InvoiceRegisterState& m_state;
    std::shared_ptr<BankImportReview> m_review;
    QList<RowWidgets> m_rows;
};

// "Import wpłat z CSV": the statement picked and read, then its review until it is closed. A refused file is shown
// on the register.
QCoro::Task<void> importBankPayments(QWidget* parent, InvoiceRegisterState& state);

} // namespace tinctoria
