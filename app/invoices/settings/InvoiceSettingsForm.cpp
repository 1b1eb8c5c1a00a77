/*
 * Defines the text fields of the settings dialog and everything that depends on their keys:
 * starting values, checks and the stored form. The table textFields drives the key list and the
 * patch, while the checks and defaults pick their rule by key or by key prefix. Values pass from
 * invoiceSettingsInitialText through editing to validateInvoiceSettingsField and then
 * invoiceSettingsPatch, which converts numbers without checking them again.
 */
#include "invoices/settings/InvoiceSettingsForm.h"

#include "base/Validation.h"
#include "invoices/editor/InvoiceMapText.h"
#include "store/WorkshopData.h"

#include <QHash>

#include <array>

namespace tinctoria {

namespace {

// A new row is picked up by the key list and the patch by itself. Its prefix matters:
// "numberStart" makes it a whole number that starts at 1, and "seller" makes it mandatory. Other
// keys are free text with an empty default unless they get a branch of their own.
constexpr std::array<InvoiceSettingsTextField, 11> textFields{{
    {"sellerName", "Nazwa sprzedawcy"},
    {"sellerAddress", "Adres sprzedawcy"},
    {"sellerNip", "NIP sprzedawcy"},
    {"account", "Rachunek bankowy"},
    {"days", "Termin płatności — dni"},
    {"exemption", "Podstawa zwolnienia z VAT (jeśli dotyczy)"},
    {"numberStartFV", "Numer początkowy faktur FV"},
    {"numberStartPF", "Numer początkowy proform PF"},
    {"numberStartKOR", "Numer początkowy korekt KOR"},
    {"numberStartZAL", "Numer początkowy zaliczek ZAL"},
    {"numberStartROZ", "Numer początkowy końcowych ROZ"},
}};

// The text as a whole number within the bounds; none for anything else (a fraction, a sign alone, a blank).
std::optional<qint64> wholeNumberIn(const QString& text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    // toLongLong also reports failure for a number too large for 64 bits, so ok covers overflow as
    // well as bad text. Spaces around the number are accepted: " 14 " gives 14.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

bool isNumberStart(const QString& key) { return key.startsWith(u"numberStart"); }

} // namespace

std::span<const InvoiceSettingsTextField> invoiceSettingsTextFields() { return textFields; }

QStringList invoiceSettingsKeys()
{
    QStringList keys;
    for (const InvoiceSettingsTextField& field : textFields)
        keys.append(QString::fromLatin1(field.key));
    keys << QStringLiteral("numberingMode") << QStringLiteral("vat") << QStringLiteral("method");
    return keys;
}

std::optional<QString> validateInvoiceSettingsField(const QString& key, const QString& text)
{
    // First numbers start at 1, whereas the days below may be 0, which puts the due date on the
    // starting day itself.
    if (isNumberStart(key)) {
        if (!wholeNumberIn(text, 1, 999999999))
            return QStringLiteral("Podaj liczbę od 1 do 999999999.");
        return std::nullopt;
    }
    if (key == u"days") {
        if (!wholeNumberIn(text, 0, 365))
            return QStringLiteral("Podaj od 0 do 365 dni.");
        return std::nullopt;
    }
    // Stands before the "seller" prefix test, which this key matches too, so that a blank tax
    // number is judged by isValidNip and gets its message.
    if (key == u"sellerNip") {
        if (!isValidNip(text))
            return QStringLiteral("Sprawdź NIP.");
        return std::nullopt;
    }
    // Of the table's keys, only the seller's name and address can still match here.
    if (key.startsWith(u"seller") && text.trimmed().isEmpty())
        return QStringLiteral("Uzupełnij dane sprzedawcy.");
    // The bank account and the exemption basis end here and pass with any text, even an empty one.
    return std::nullopt;
}

QString invoiceSettingsInitialText(const Json& settings, const WorkshopData& company, const QString& key)
{
    const std::string name = key.toStdString();
    // Settings that have the key win over the company data and the fixed defaults; these serve
    // only keys not stored so far.
    if (json::has(settings, name))
        return invoiceMapText(settings, name);
    if (key == u"sellerName")
        return company.companyName.value_or(QString());
    if (key == u"sellerAddress")
        return company.companyAddress;
    if (key == u"sellerNip")
        return company.companyTaxId;
    if (key == u"days")
        return QStringLiteral("14");
    if (isNumberStart(key))
        return QStringLiteral("1");
    // Reached for the account and the exemption basis, which have no default.
    return {};
}

QString invoiceSettingsInitialChoice(const Json& settings, const QString& key)
{
    const std::string name = key.toStdString();
    if (json::has(settings, name))
        return invoiceMapText(settings, name);
    if (key == u"numberingMode")
        return QStringLiteral("annual");
    if (key == u"vat")
        return QStringLiteral("23");
    // The last case is not tested: a key other than the two above gets the payment method's
    // default, so a new choice needs its own branch before this line.
    return QStringLiteral("Przelew");
}

QString numberingExample(const QString& mode)
{
    // Any mode other than "monthly" shows the annual pattern.
    return mode == u"monthly" ? QStringLiteral("Przykład: FV/0001/10/2026") : QStringLiteral("Przykład: FV/0001/2026");
}

QStringList paymentMethodChoices(const QString& stored)
{
    QStringList choices{QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta"),
                        QStringLiteral("Pobranie")};
    // The stored method goes last and only when it is new: a stored "Czek" makes five choices,
    // while "Karta" or an empty text leaves four.
    if (!stored.isEmpty() && !choices.contains(stored))
        choices.append(stored);
    return choices;
}

Json invoiceSettingsPatch(const QHash<QString, QString>& texts, const QString& numberingMode, const QString& vat,
                          const QString& method)
{
    json::MapBuilder patch(textFields.size() + 3);
    for (const InvoiceSettingsTextField& field : textFields) {
        const QString key = QString::fromLatin1(field.key);
        const QString text = texts.value(key).trimmed();
        // The conversion has no failure flag: a text that is no number would be stored as 0, which
        // is why the checks must come first. Trimming matches the check, so " 14 " passes there
        // and is stored as 14 here.
        if (key == u"days" || isNumberStart(key))
            patch.add(field.key, text.toLongLong());
        else
            patch.add(field.key, json::value(text));
    }
    patch.add("numberingMode", json::value(numberingMode));
    patch.add("vat", json::value(vat));
    patch.add("method", json::value(method));
    return patch.take();
}

} // namespace tinctoria
