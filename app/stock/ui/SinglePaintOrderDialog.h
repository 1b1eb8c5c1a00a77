#pragma once
// "Zamów <RAL>": one paint ordered from a chosen supplier, by text message or by e-mail.

#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tinctoria {

class SinglePaintOrderDialog : public QDialog {
    Q_OBJECT
public:
    SinglePaintOrderDialog(const Powder& paint, const QList<PaintSupplier>& suppliers, const QString& supplierId,
                           QWidget* parent = nullptr);

    // "email" or "sms" once the dialog closed with a choice; none otherwise.
    const std::optional<QString>& choice() const noexcept { return m_choice; }
    QString supplierId() const noexcept { return m_supplierId; }
    QString quantityText() const;
    QString notes() const;

private:
    void choose(const QString& channel);

    QString m_supplierId;
    QComboBox* m_supplier;
    QLineEdit* m_quantity;
    QLabel* m_quantityError;
    QPlainTextEdit* m_notes;
    std::optional<QString> m_choice;
};

} // namespace tinctoria
