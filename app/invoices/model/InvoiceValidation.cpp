/*
 * Runs the issuing rules one after another and throws at the first that fails, so their order
 * decides which message the user sees. The currency rules come first and lean on two helpers: one
 * tells which kinds of document may use a foreign currency, the other whether the stored exchange
 * rate is complete, confirmed and suitably dated. The rules on recipient, parties, lines,
 * exemption, dates and the underlying proforma then apply whatever the currency.
 */
#include "invoices/model/InvoiceValidation.h"

#include "base/Validation.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/InvoiceTexts.h"
#include "invoices/model/VatRates.h"

#include <QDate>

#include <algorithm>

namespace tinctoria {

namespace {

[[noreturn]] void refuseInvoice(const QString& message) { throw StateError(message); }

QString partyValue(const Json& party, std::string_view key) { return json::optString(party, key); }

// A correction counts by the kind of the document it corrects, so a correction of an advance or
// final document does not qualify.
bool isDomesticInvoiceOrItsCorrection(const Invoice& document)
{
    return document.kind == u"invoice" || (document.kind == u"correction" && document.originalKind() == u"invoice");
}

// Needs a rate in range, the confirmation flag, a table name and two readable dates. The table
// must be dated strictly before the basis date; a table of the same day is refused.
bool fxRateIsConfirmed(const Invoice& document)
{
    // In millionths, so the highest accepted rate is 99999.999999.
    constexpr qint64 maxRateMicros = 99999999999;
    const qint64 rate = document.fxRateMicros();
    if (rate <= 0 || rate > maxRateMicros || !json::isTrue(document.extras, "fxConfirmed"))
        return false;
    if (json::optString(document.extras, "fxTable").isEmpty())
        return false;
    const QString basisDate = json::optString(document.extras, "fxBasisDate");
    const QString tableDate = json::optString(document.extras, "fxDate");
    // ISO dates sort as text in calendar order, so plain string comparison is enough once both
    // have passed the format check.
    if (!isValidIsoDate(basisDate) || !isValidIsoDate(tableDate) || !(tableDate < basisDate))
        return false;
    // A correction's basis date is not compared with its own issue and sale dates; the checks
    // above are all it has to meet.
    if (document.kind == u"correction")
        return true;
    // The earlier of the two dates is the basis: a document sold on the 8th and issued on the 10th
    // of a month needs the 8th, and a table from the 7th or before.
    return basisDate == std::min(document.issueDate, document.saleDate);
}

} // namespace

void validateInvoice(const Invoice& document)
{
    static const QStringList currencies = {QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"),
                                           QStringLiteral("GBP"), QStringLiteral("CHF"), QStringLiteral("CZK")};
    const QString currency = document.currency();
    if (!currencies.contains(currency))
        refuseInvoice(QStringLiteral("Nieobsługiwana waluta."));

    if (currency != u"PLN") {
        const bool domestic =
            isDomesticInvoiceOrItsCorrection(document) && document.orderId.isEmpty() && document.proformaId.isEmpty()
            && invoiceJson::optList(document.extras, "orders").empty() && !json::isTrue(document.extras, "mpp")
            && std::none_of(document.lines.begin(), document.lines.end(), isSpecialRateLine);
        if (!domestic) {
            refuseInvoice(QStringLiteral("Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, "
                                         "bez zleceń, zaliczek, MPP i procedur szczególnych."));
        }
        if (!fxRateIsConfirmed(document))
            refuseInvoice(QStringLiteral("Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie."));
    }

    if (json::has(document.extras, "mpp") && !document.extras.at("mpp").is_boolean())
        refuseInvoice(QStringLiteral("Sprawdź oznaczenie MPP."));

    const QString recipientName = json::optString(document.extras, "recipientName");
    const QString recipientAddress = json::optString(document.extras, "recipientAddress");
    // Comparing the two isEmpty() results refuses a name without an address and an address without
    // a name. Sizes count UTF-16 units, and the texts are not trimmed here.
    if (recipientName.size() > 512 || recipientAddress.size() > 512
        || recipientName.isEmpty() != recipientAddress.isEmpty())
        refuseInvoice(QStringLiteral("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."));

    const QString sellerNip = partyValue(document.seller, "nip");
    const QString buyerNip = partyValue(document.buyer, "nip");
    // Only a NIP that is filled in is checked here. An empty seller NIP is caught by the next
    // rule, while the buyer's may stay empty.
    if ((!sellerNip.isEmpty() && !isValidNip(sellerNip)) || (!buyerNip.isEmpty() && !isValidNip(buyerNip)))
        refuseInvoice(QStringLiteral("Sprawdź polski NIP sprzedawcy i nabywcy."));

    const QString required[] = {partyValue(document.seller, "name"), partyValue(document.seller, "address"), sellerNip,
                                partyValue(document.buyer, "name"), partyValue(document.buyer, "address")};
    // Texts are trimmed first, so a field holding nothing but blanks counts as missing.
    if (std::any_of(std::begin(required), std::end(required), [](const QString& v) { return v.trimmed().isEmpty(); }))
        refuseInvoice(QStringLiteral("Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy."));

    // The empty list needs its own test because all_of is true for an empty range.
    if (document.lines.isEmpty()
        || !std::all_of(document.lines.begin(), document.lines.end(),
                        [&](const InvoiceLine& line) { return isValidInvoiceLine(line, document.kind); }))
        refuseInvoice(invoiceTexts::checkLines());

    if (std::any_of(document.lines.begin(), document.lines.end(), isExemptLine)
        && document.exemption.trimmed().isEmpty())
        refuseInvoice(QStringLiteral("Podaj podstawę zwolnienia z VAT."));

    // This comparison runs before the date formats are checked, so it is skipped when either date
    // does not parse; the next rule then reports the unreadable date. A due date equal to the
    // issue date passes.
    const QDate issued = QDate::fromString(document.issueDate, Qt::ISODate);
    const QDate due = QDate::fromString(document.dueDate, Qt::ISODate);
    if (issued.isValid() && due.isValid() && due < issued)
        refuseInvoice(QStringLiteral("Termin płatności nie może poprzedzać daty wystawienia."));

    if (!isValidIsoDate(document.issueDate) || !isValidIsoDate(document.saleDate) || !isValidIsoDate(document.dueDate))
        refuseInvoice(QStringLiteral("Sprawdź daty dokumentu."));

    if ((document.kind == u"advance" || document.kind == u"final") && document.contractId().isEmpty())
        refuseInvoice(QStringLiteral("Wybierz proformę stanowiącą podstawę rozliczenia."));
}

} // namespace tinctoria
