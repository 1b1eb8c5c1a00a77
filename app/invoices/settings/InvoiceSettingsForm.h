#pragma once
// The fields of the invoice settings dialog, their checks and the texts the dialog states about numbering.

#include "base/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tinctoria {

struct WorkshopData;

// One text field of the dialog: the settings key it edits and its label.
struct InvoiceSettingsTextField {
    const char* key;
    const char* label;
};

// The eleven text fields in the order the dialog shows them.
std::span<const InvoiceSettingsTextField> invoiceSettingsTextFields();
// The keys the dialog writes: the eleven texts, then "numberingMode", "vat" and "method".
QStringList invoiceSettingsKeys();

// The message under the field when its text fails the field's check, none when it passes.
std::optional<QString> validateInvoiceSettingsField(const QString& key, const QString& text);

// The text the field starts with: the stored value (a number as its decimal text), else the default: the
// company's own name, address and tax number for the seller, 14 days, first numbers 1, empty otherwise.
QString invoiceSettingsInitialText(const Json& settings, const WorkshopData& company, const QString& key);
// The stored choice, else "annual", "23" and "Przelew".
QString invoiceSettingsInitialChoice(const Json& settings, const QString& key);

// "Przykład: FV/0001/2026" or, for monthly numbering, "Przykład: FV/0001/10/2026".
QString numberingExample(const QString& mode);
// The four payment methods, and a stored method that is none of them as a fifth.
QStringList paymentMethodChoices(const QString& stored);

// The dialog's keys as they are stored: trimmed texts, whole numbers for the days and the first numbers, the three
// choices as chosen. Only call after every field passed its check.
Json invoiceSettingsPatch(const QHash<QString, QString>& texts, const QString& numberingMode, const QString& vat,
                          const QString& method);

} // namespace tinctoria
