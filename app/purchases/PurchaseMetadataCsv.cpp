/*
 * Writes the invoice list as one CSV text: byte order mark, header, then a row per invoice that
 * joins its metadata with the mark the store gives for its KSeF number. The header names and the
 * row cells are two separate lists of thirteen columns matched only by position, so a new column
 * has to go into the same place in both.
 */
#include "purchases/PurchaseMetadataCsv.h"

#include "documents/CsvCells.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseStatus.h"

namespace tinctoria {

QByteArray buildPurchaseMetadataCsv(const QList<PurchaseInvoiceMeta>& rows, const PurchaseInvoiceStore& store)
{
    // Built on the first call and kept already escaped, so later calls append it as it is.
    static const QStringList header = [] {
        QStringList cells;
        for (const char16_t* name : {u"Środowisko", u"Numer KSeF", u"Numer faktury", u"Data wystawienia", u"Dostawca",
                                     u"NIP dostawcy", u"Netto z metadanych", u"VAT z metadanych",
                                     u"Brutto z metadanych", u"Waluta", u"Otwarta", u"Status własny", u"Notatka"})
            cells.append(escapeCsvCell(QString::fromUtf16(name)));
        return cells;
    }();
    // The mark has to stay in front of the header; spreadsheet programs use it to recognise UTF-8.
    QString csv(csvByteOrderMark);
    appendCsvRow(csv, header);
    const QString environment = escapeCsvCell(store.environment());
    QStringList cells;
    for (const PurchaseInvoiceMeta& row : rows) {
        const PurchaseInvoiceMark mark = store.markOf(row.ksefNumber());
        cells = {environment,
                 escapeCsvCell(row.text("ksefNumber")),
                 escapeCsvCell(row.text("invoiceNumber")),
                 escapeCsvCell(row.text("issueDate")),
                 escapeCsvCell(row.text("seller")),
                 escapeCsvCell(row.text("sellerNip")),
                 escapeCsvCell(row.text("netAmount")),
                 escapeCsvCell(row.text("vatAmount")),
                 escapeCsvCell(row.text("grossAmount")),
                 escapeCsvCell(row.text("currency")),
                 escapeCsvCell(mark.read ? QStringLiteral("Tak") : QStringLiteral("Nie")),
                 escapeCsvCell(purchaseStatusLabel(mark.status)),
                 escapeCsvCell(mark.note)};
        appendCsvRow(csv, cells);
    }
    return csv.toUtf8();
}

} // namespace tinctoria
