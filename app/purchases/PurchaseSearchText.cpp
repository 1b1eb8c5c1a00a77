/*
 * Folds text to one plain lower-case form and builds each invoice row's searchable string from it,
 * so both sides of a search can be compared alike.
 */
#include "purchases/PurchaseSearchText.h"

#include "base/PolishLetters.h"
#include "einvoicing/PurchaseInvoiceMeta.h"

namespace tinctoria {

QString foldDiacritics(const QString& text)
{
    QString out = text.trimmed().toLower();
    for (QChar& c : out) {
        // ASCII characters carry no diacritics and skip the lookup.
        if (c.unicode() >= 0x80)
            c = withoutPolishDiacritic(c);
    }
    return out;
}

QString purchaseSearchText(const PurchaseInvoiceMeta& row)
{
    return foldDiacritics(row.invoiceNumber() + QLatin1Char(' ') + row.seller() + QLatin1Char(' ') + row.sellerNip()
                          + QLatin1Char(' ') + row.ksefNumber());
}

} // namespace tinctoria
