/*
 * Turns the body of a purchases answer into a page of invoice rows. The environment is checked
 * first, then the list, then each row, and a failure at any of these throws, so a caller never
 * receives part of a page.
 */
#include "einvoicing/PurchaseQueryPage.h"

#include "base/Json.h"

namespace tinctoria {

PurchaseQueryPage PurchaseQueryPage::fromAnswer(const QByteArray& body)
{
    const Json answer = json::parse(body);
    json::requireMap(answer, "purchases answer");
    const auto environment = answer.find("environment");
    if (environment == answer.end() || !environment->is_string() || environment->get<std::string>() != "PROD")
        throw StateError(QStringLiteral("Nieoczekiwane środowisko odpowiedzi."));
    const auto invoices = answer.find("invoices");
    if (invoices == answer.end() || !invoices->is_array())
        throw FormatError(QStringLiteral("Odpowiedź KSeF nie zawiera listy faktur."));
    PurchaseQueryPage page;
    // Reserving the full size up front spares the list from growing while rows are appended.
    page.invoices.reserve(qsizetype(invoices->size()));
    for (const Json& row : *invoices) {
        if (!row.is_object())
            throw FormatError(QStringLiteral("Odpowiedź KSeF zawiera wiersz, który nie jest obiektem."));
        page.invoices.append(PurchaseInvoiceMeta::fromJson(row));
    }
    page.hasMore = json::isTrue(answer, "hasMore");
    page.isTruncated = json::isTrue(answer, "isTruncated");
    // This date is optional: when it is absent, null or not readable as an instant, the field
    // stays empty and the page is still returned.
    if (const auto hwm = answer.find("permanentStorageHwmDate"); hwm != answer.end() && !hwm->is_null()) {
        if (const auto instant = Instant::parseIso(json::textForm(*hwm)))
            page.permanentStorageHwmDate = instant->toUtc();
    }
    return page;
}

} // namespace tinctoria
