#pragma once

#include "base/Json.h"

#include <QList>
#include <QString>

namespace tinctoria {

// One line of a sales document. Quantities in thousandths of a unit, the price in minor units of the document's
// currency (net or gross as priceMode says), the discount in basis points.
struct InvoiceLine {
    QString name;
    qint64 quantity = 0;
    QString unit;
    qint64 price = 0;
    QString vat;
    qint64 discountBps = 0;
    QString priceMode = QStringLiteral("net");

    bool operator==(const InvoiceLine&) const = default;

    // The seven keys in this order.
    Json toJson() const;
    // "name", "unit" and "vat" texts and "quantity" and "price" whole numbers are required; a missing or null
    // "discountBps" reads 0 and "priceMode" "net". Throws FormatError.
    static InvoiceLine fromJson(const Json& map);

    // The amounts, each in minor units. Every step rounds half away from zero; an amount beyond the 64-bit range
    // (only an unchecked draft can reach one) throws StateError instead of wrapping round.
    qint64 lineValue() const;           // quantity × price, undiscounted
    qint64 grossBeforeVatSplit() const; // the discounted value
    qint64 netAmount() const;
    qint64 vatAmount() const;
    qint64 grossAmount() const;

    struct Amounts {
        qint64 net = 0;
        qint64 vat = 0;
    };
    // Net and VAT together, for sums over many lines.
    Amounts amounts() const;
};

// Net and VAT summed over the lines, each line's VAT rounded on its own.
InvoiceLine::Amounts sumOfLineAmounts(const QList<InvoiceLine>& lines);

// Every line of a JSON list, in order; throws FormatError when the value is no list or a line does not read.
QList<InvoiceLine> invoiceLinesFromJson(const Json& list, std::string_view key);
Json invoiceLinesToJson(const QList<InvoiceLine>& lines);

} // namespace tinctoria
