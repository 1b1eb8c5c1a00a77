#pragma once

#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Poprawka <number>": a defect, repaint or rejection of the order with a description, the extra paint and the
// extra cost, added as a new quality issue. A refused save keeps the dialog and what was typed.
class QualityIssueDialog : public QDialog {
    Q_OBJECT
public:
    QualityIssueDialog(AppStore& store, Order order, QWidget* parent = nullptr);

    bool saving() const noexcept { return m_saving; }
    void reject() override;

private:
    QCoro::Task<void> save();
    void setSaving(bool saving);

    AppStore& m_store;
    Order m_order;
    bool m_saving = false;
    QComboBox* m_type;
    QPlainTextEdit* m_description;
    QLineEdit* m_extraPowder;
    QLineEdit* m_extraCost;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the dialog for the order held by the store and completes when it closed; nothing opens for an order the
// store does not hold.
QCoro::Task<void> showQualityIssueDialog(QWidget* parent, AppStore& store, QString orderId);

} // namespace tinctoria
