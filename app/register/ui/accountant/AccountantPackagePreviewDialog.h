#pragma once

#include "invoices/model/Invoice.h"
#include "register/accountant/AccountantPackage.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DialogFrame;

// "Paczka dla księgowej — podgląd": the period (by issue dates), the two parts with their counts, and a line per
// document the package will take. Changes go straight into the run's work, so the package holds exactly what the
// dialog showed when "Przygotuj i zapisz ZIP" was pressed.
class AccountantPackagePreviewDialog : public QDialog {
    Q_OBJECT
public:
    AccountantPackagePreviewDialog(QWidget* parent, AccountantPackageWork& work, QList<Invoice> documents);

    // True once "Przygotuj i zapisz ZIP" closed the dialog.
    bool confirmed() const noexcept { return m_confirmed; }

private:
    void render();
    void choosePeriod();

    AccountantPackageWork& m_work;
    QList<Invoice> m_documents;
    QPushButton* m_period;
    QCheckBox* m_sales;
    QCheckBox* m_purchases;
    QLabel* m_purchasesNote;
    QWidget* m_lines;
    QVBoxLayout* m_linesLayout;
    QPushButton* m_prepare;
    bool m_confirmed = false;
};

// Opens the preview over the parent's window: true for "Przygotuj i zapisz ZIP", false for "Anuluj" or a dismissed
// dialog.
QCoro::Task<bool> accountantPackagePreview(QWidget* parent, AccountantPackageWork& work, QList<Invoice> documents);

} // namespace tinctoria
