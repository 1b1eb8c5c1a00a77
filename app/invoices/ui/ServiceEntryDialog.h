#pragma once

#include "invoices/editor/ServiceEntryForm.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tinctoria {

class DialogFrame;

// "Nowa usługa" / "Edytuj usługę": one entry of the service catalogue. It closes only with a complete entry.
class ServiceEntryDialog : public QDialog {
    Q_OBJECT
public:
    ServiceEntryDialog(ServiceEntryForm form, QWidget* parent = nullptr);

    // The entry it was confirmed with, none while open or when cancelled.
    const std::optional<InvoiceLine>& entry() const noexcept { return m_entry; }

private:
    void apply();

    ServiceEntryForm m_form;
    std::optional<InvoiceLine> m_entry;
    DialogFrame* m_frame;
    QLineEdit* m_name;
    QLineEdit* m_unit;
    QLineEdit* m_price;
    QComboBox* m_vat;
    QCheckBox* m_gross;
};

// The entry dialog over `parent`: the confirmed entry, or none.
QCoro::Task<std::optional<InvoiceLine>> editServiceEntry(QWidget* parent, ServiceEntryForm form);

} // namespace tinctoria
