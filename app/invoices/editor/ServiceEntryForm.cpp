/*
 * Carries a catalogue entry into the dialog's texts and back. forNew() and forEntry() prepare the
 * form, and applyServiceEntry() checks it and either returns a complete entry or leaves an error
 * in the form. The typed texts are never altered by the check, so the user can correct them and
 * try again.
 */
#include "invoices/editor/ServiceEntryForm.h"

#include "base/Formatting.h"
#include "base/MoneyUnits.h"
#include "invoices/editor/InvoiceMapText.h"

#include <cmath>

namespace tinctoria {

ServiceEntryForm ServiceEntryForm::forNew(const Json& settings)
{
    ServiceEntryForm form;
    form.unit = QStringLiteral("m²");
    // Without the key the rate stays unset, and applyServiceEntry() refuses the form until one is
    // chosen.
    if (json::has(settings, "vat"))
        form.vat = invoiceMapText(settings, "vat");
    return form;
}

ServiceEntryForm ServiceEntryForm::forEntry(const InvoiceLine& entry)
{
    ServiceEntryForm form;
    form.name = entry.name;
    form.unit = entry.unit;
    form.price = formatMinorUnits(entry.price);
    form.vat = entry.vat;
    form.gross = entry.priceMode == u"gross";
    form.isNew = false;
    return form;
}

std::optional<InvoiceLine> applyServiceEntry(ServiceEntryForm& form)
{
    QString priceText = form.price;
    priceText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool parsed = false;
    const double price = priceText.trimmed().toDouble(&parsed);
    const QString name = form.name.trimmed();
    const QString unit = form.unit.trimmed();
    if (!form.vat || form.vat->isEmpty() || name.isEmpty() || unit.isEmpty() || !parsed || !std::isfinite(price)
        || price < 0 || price > 10000000) {
        form.error = QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę.");
        return std::nullopt;
    }
    // Clears the message of an earlier failed attempt.
    form.error.reset();
    InvoiceLine entry;
    entry.name = name;
    // One unit in the scaled quantity, so the price stands for a single unit of the service.
    entry.quantity = 1000;
    entry.unit = unit;
    entry.price = moneyToMinorUnits(price);
    entry.vat = *form.vat;
    entry.discountBps = 0;
    entry.priceMode = form.gross ? QStringLiteral("gross") : QStringLiteral("net");
    return entry;
}

QString serviceCatalogEntryText(const InvoiceLine& entry)
{
    return formatMoney(entry.price) + QStringLiteral(" / ") + entry.unit + QStringLiteral(" · VAT ") + entry.vat
           + QStringLiteral(" · ") + (entry.priceMode == u"net" ? QStringLiteral("netto") : QStringLiteral("brutto"));
}

} // namespace tinctoria
