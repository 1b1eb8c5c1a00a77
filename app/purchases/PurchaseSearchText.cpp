#include "purchases/PurchaseSearchText.h"

#include "einvoicing/PurchaseInvoiceMeta.h"

namespace tinctoria {

QString foldDiacritics(const QString& text)
{
    static const QString polish = QStringLiteral("ąćęłńóśźż");
    static const QString plain = QStringLiteral("acelnoszz");
    QString out = text.trimmed().toLower();
    for (QChar& c : out) {
        if (c.unicode() < 0x80)
            continue;
        const qsizetype letter = polish.indexOf(c);
        if (letter >= 0)
            c = plain.at(letter);
    }
    return out;
}

QString purchaseSearchText(const PurchaseInvoiceMeta& row)
{
    return foldDiacritics(row.invoiceNumber() + QLatin1Char(' ') + row.seller() + QLatin1Char(' ') + row.sellerNip()
                          + QLatin1Char(' ') + row.ksefNumber());
}

} // namespace tinctoria
