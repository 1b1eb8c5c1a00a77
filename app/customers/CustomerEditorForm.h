#pragma once

#include "records/Customer.h"

#include <QString>

#include <optional>
#include <variant>

namespace tinctoria {

// The texts of the customer editor's fields.
struct CustomerEditorFields {
    QString name;
    QString nip;
    QString address;
    QString phone;
    QString email;
    QString notes;
    QString price;

    bool operator==(const CustomerEditorFields&) const = default;

    // Empty fields for a new customer, or the customer's own values.
    static CustomerEditorFields from(const std::optional<Customer>& customer);
};

// The price field's text of a stored price: empty for 0, else two decimals with a decimal point (12.50).
QString priceFieldText(double rate);

// The customer to save from the fields, with the given id; or the text that refuses the save (an empty name, a NIP
// that fails its checksum).
std::variant<Customer, QString> customerFromFields(const CustomerEditorFields& fields, const QString& id);

// The "Usuń" refusal shown before any question when the customer still has orders, or none.
std::optional<QString> customerDeleteBlockedText(int orderCount);

} // namespace tinctoria
