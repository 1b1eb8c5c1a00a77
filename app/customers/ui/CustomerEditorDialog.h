#pragma once

#include "records/Customer.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tinctoria {

class AppStore;

// "Nowy klient" / "Edytuj klienta": every field of a customer, the company lookup by NIP, and the save through the
// store. Stays open with its fields when the save or the lookup fails.
class CustomerEditorDialog : public QDialog {
    Q_OBJECT
public:
    CustomerEditorDialog(AppStore& store, std::optional<Customer> customer, QWidget* parent = nullptr);

    bool saving() const noexcept { return m_saving; }
    bool lookupBusy() const noexcept { return m_lookupBusy; }

    void reject() override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> lookUpCompany();
    void setLookupMessage(const QString& message);
    void setSaving(bool saving);
    void setLookupBusy(bool busy);
    void showError(const QString& text);

    AppStore& m_store;
    std::optional<Customer> m_customer;
    bool m_saving = false;
    bool m_lookupBusy = false;
    QLineEdit* m_name;
    QLineEdit* m_nip;
    QToolButton* m_lookup;
    QLabel* m_lookupMessage;
    QPlainTextEdit* m_address;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPlainTextEdit* m_notes;
    QLineEdit* m_price;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the editor for a new customer (none) or for `customer`, and completes when it closes.
QCoro::Task<void> showCustomerEditor(QWidget* context, AppStore& store, std::optional<Customer> customer);

} // namespace tinctoria
