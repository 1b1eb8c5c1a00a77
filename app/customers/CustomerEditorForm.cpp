/*
 * Carries a customer through the editor: the record becomes field texts, and the edited texts
 * become a record again or a message that refuses the save. A stored rate of 0 shows as an empty
 * price, and an empty price is saved as 0, so "no price" survives the round trip.
 */
#include "customers/CustomerEditorForm.h"

#include "customers/NipInput.h"

#include <cmath>

namespace tinctoria {

CustomerEditorFields CustomerEditorFields::from(const std::optional<Customer>& customer)
{
    if (!customer)
        return {};
    // The values are matched by position, so they must follow the order of the struct's members;
    // six of them are plain strings, and a swap would still compile.
    return {customer->name,
            customer->taxId,
            customer->address,
            customer->phone,
            customer->email,
            customer->notes,
            priceFieldText(customer->defaultRateM2)};
}

QString priceFieldText(double rate)
{
    if (rate == 0.0)
        return QString();
    // A rate with more than two decimals is rounded once it passes through the field.
    return QString::number(rate, 'f', 2);
}

std::variant<Customer, QString> customerFromFields(const CustomerEditorFields& fields, const QString& id)
{
    const QString name = fields.name.trimmed();
    // A name of blanks alone counts as empty. It is checked before the NIP, so only the first
    // refusal is reported.
    if (name.isEmpty())
        return QStringLiteral("Wpisz nazwę klienta.");
    if (const std::optional<QString> nipError = nipSaveError(fields.nip))
        return *nipError;
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.taxId = nipDigits(fields.nip);
    customer.address = fields.address.trimmed();
    customer.phone = fields.phone.trimmed();
    customer.email = fields.email.trimmed();
    customer.notes = fields.notes.trimmed();
    // A price that cannot be read does not refuse the save: "12,50" becomes 12.5, "abc" becomes 0.
    QString price = fields.price.trimmed();
    price.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double rate = price.toDouble(&ok);
    // Infinity or NaN would not survive the JSON of the data file and the row.
    customer.defaultRateM2 = ok && std::isfinite(rate) ? rate : 0.0;
    return customer;
}

std::optional<QString> customerDeleteBlockedText(int orderCount)
{
    if (orderCount <= 0)
        return std::nullopt;
    return QStringLiteral("Klient ma %1 zleceń i nie może zostać usunięty.").arg(orderCount);
}

} // namespace tinctoria
