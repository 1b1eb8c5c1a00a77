#pragma once

#include "records/Order.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Płatność <number>": what the customer paid and until when, saved through the store. Stays open with what was
// typed when the amount is refused or the save fails.
class OrderPaymentDialog : public QDialog {
    Q_OBJECT
public:
    OrderPaymentDialog(AppStore& store, Order order, QWidget* parent = nullptr);

    std::optional<QDate> deadline() const { return m_deadline; }
    void setDeadline(std::optional<QDate> deadline);
    bool saving() const noexcept { return m_saving; }
    QString errorText() const;

    void reject() override;

    QCoro::Task<void> save();
    QCoro::Task<void> pickDeadline();

private:
    void setSaving(bool saving);
    void showError(const QString& text);

    AppStore& m_store;
    Order m_order;
    std::optional<QDate> m_deadline;
    bool m_saving = false;
    QLineEdit* m_amount;
    QPushButton* m_paidInFull;
    QPushButton* m_deadlineButton;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// "Rozliczenie <number>": the gross value and the order's three costs, saved through the store.
class OrderSettlementDialog : public QDialog {
    Q_OBJECT
public:
    OrderSettlementDialog(AppStore& store, Order order, QWidget* parent = nullptr);

    bool saving() const noexcept { return m_saving; }
    QString errorText() const;

    void reject() override;

    QCoro::Task<void> save();

private:
    void setSaving(bool saving);
    void showError(const QString& text);

    AppStore& m_store;
    Order m_order;
    bool m_saving = false;
    QLineEdit* m_revenueGross;
    QLineEdit* m_powderCost;
    QLineEdit* m_laborCost;
    QLineEdit* m_otherCost;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace tinctoria
