#pragma once
// The text of an order to a paint supplier: its numbered lines, the subject and body of the message, and the
// checks of what the user types into the order forms.

#include "records/Powder.h"
#include "stock/ExtraRalColor.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

struct WorkshopData;

// The ordering workshop's data as the message signs it; every text as the store holds it (trimmed here).
struct OrderingCompany {
    QString address;
    QString name;
    QString email;
    QString phone;
    QString taxId;
};
OrderingCompany orderingCompanyOf(const WorkshopData& data);

struct SupplierOrderMessage {
    QString subject;
    QString body;
    bool operator==(const SupplierOrderMessage&) const = default;
};

// The body greets, lists the lines numbered from 1, adds "Uwagi: " only for notes that are not blank, and signs
// with the company's data (lines of empty values left out). A company without a name signs as "Lakiernia"; the
// subject carries the name on one line.
SupplierOrderMessage buildSupplierOrderMessage(const OrderingCompany& company, const QStringList& lines,
                                               const QString& notes = {});

// "<name> • <RAL> • <finish>[ • podkład] • <category> — <kg> kg", the kilograms without trailing zeros.
QString describeWithQuantity(const Powder& paint, double quantityKg);
// "<RAL> (<finish>) — <kg> kg".
QString describeExtraColorWithQuantity(const ExtraRalColor& color);
// The chip of an added colour on the order sheet: "<RAL> • <finish> • <kg with one decimal point> kg".
QString extraColorChipText(const ExtraRalColor& color);

// One address without blanks, "@", ",", ";", "<" or ">" in its parts, with a dot after the "@".
bool isValidSupplierEmail(const QString& text);
// A quantity typed with "," or "." as the decimal point: a finite number above zero, else none.
std::optional<double> readPositiveQuantity(const QString& text);
// The subject as a mail header takes it: trimmed, each carriage return and line feed a space.
QString singleLineSubject(const QString& subject);
// What "Kopiuj wiadomość" puts on the clipboard.
QString supplierEmailClipboardText(const QString& address, const QString& subject, const QString& body);

} // namespace tinctoria
