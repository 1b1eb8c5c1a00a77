#pragma once
// The two dialogs of the purchase invoice import: the invoice's text to correct or paste when no powder line was
// recognised, and the review of the recognised lines before anything is booked.

#include "records/PickedFile.h"
#include "stock/pdf/PurchaseInvoice.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace tinctoria {

class AppStore;

// "Nie rozpoznano pozycji farby": accepted by "Rozpoznaj ponownie".
class PurchaseInvoiceTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseInvoiceTextDialog(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit* m_text;
};

// "Sprawdź dostawę farby": accepted by "Dodaj do magazynu".
class PurchaseInvoiceReviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseInvoiceReviewDialog(const QList<PurchaseInvoicePowderLine>& lines, QWidget* parent = nullptr);

    QList<PurchaseInvoiceRowFields> rows() const;
    QString supplier() const;
    QString invoiceNumber() const;

private:
    struct RowFields {
        QLineEdit* name;
        QLineEdit* ral;
        QLineEdit* finish;
        QLineEdit* quantity;
        QLineEdit* price;
    };
    QLineEdit* m_supplier;
    QLineEdit* m_invoiceNumber;
    QList<RowFields> m_rows;
};

// The flow behind "Faktura / PDF": pick the invoice, read it, let the user correct the text when no line was
// recognised, review the lines and book them. Every outcome is a notice over `page`.
QCoro::Task<void> importPurchaseInvoice(QWidget* page, AppStore& store,
                                        std::function<QCoro::Task<std::optional<PickedFile>>(QStringList)> pickFile);

} // namespace tinctoria
