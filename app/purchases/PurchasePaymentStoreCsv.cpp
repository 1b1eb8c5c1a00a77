// The own-payments register as CSV: each received invoice with its own settlement, once per entry of its history.

#include "purchases/PurchasePaymentStore.h"

#include "base/Formatting.h"
#include "documents/CsvCells.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentMethod.h"

namespace tinctoria {

// Returns the whole register as UTF-8 bytes. Every row has 20 cells: 3 that identify the invoice,
// 7 on its balance, 1 on a pending entry and 9 on the entry itself. The first 11 are worked out
// once per invoice and repeated on each of its entry rows, so an invoice with three entries gives
// three rows that start alike.
QByteArray PurchasePaymentStore::exportCsv(const QList<PurchaseInvoiceMeta>& rows) const
{
    // Built on the first call and kept, already escaped. The order must match the order in which
    // cells are appended below, since nothing else ties a value to its column.
    static const QStringList header = [] {
        QStringList cells;
        for (const char16_t* name : {u"Środowisko",
                                     u"Numer KSeF",
                                     u"Numer faktury",
                                     u"Waluta",
                                     u"Kwota dokumentu",
                                     u"Rozliczono (zapłaty minus zwroty)",
                                     u"Do zapłaty",
                                     u"Do odzyskania",
                                     u"Status własny płatności",
                                     u"Termin z XML",
                                     u"Oczekuje potwierdzenia",
                                     u"ID wpisu",
                                     u"Rodzaj",
                                     u"Kwota wpisu",
                                     u"Data płatności",
                                     u"Sposób",
                                     u"Referencja",
                                     u"Notatka",
                                     u"Wycofuje ID",
                                     u"Zapis na serwerze"})
            cells.append(escapeCsvCell(QString::fromUtf16(name)));
        return cells;
    }();
    static const QString empty = escapeCsvCell(QString());
    QString csv(csvByteOrderMark);
    appendCsvRow(csv, header);
    const QString environmentCell = escapeCsvCell(environment());
    QStringList document;
    QStringList row;
    for (const PurchaseInvoiceMeta& meta : rows) {
        const std::shared_ptr<const PurchasePaymentBalance> balance = balanceOf(meta);
        document = {environmentCell, escapeCsvCell(meta.ksefNumber()), escapeCsvCell(meta.invoiceNumber())};
        // Currency and amount come from the basis the balance was computed on, so they agree with
        // the settled and due figures beside them.
        if (balance) {
            const PurchasePaymentBasis& basis = balance->basis();
            document += {escapeCsvCell(basis.currency()),
                         escapeCsvCell(basis.grossAmount()),
                         escapeCsvCell(formatMinorUnitsBig(balance->settled())),
                         escapeCsvCell(formatMinorUnitsBig(balance->amountDue())),
                         escapeCsvCell(formatMinorUnitsBig(balance->amountToRecover())),
                         escapeCsvCell(balance->statusText()),
                         escapeCsvCell(basis.dueDate().value_or(QString()))};
        } else {
            // Without a balance these seven cells take the place of the seven above, so the later
            // columns do not shift.
            document += {escapeCsvCell(meta.currency()),
                         empty,
                         empty,
                         empty,
                         empty,
                         escapeCsvCell(QStringLiteral("Nieustalona")),
                         empty};
        }
        // A pending entry shows only as this yes or no; it gets no row of its own and is not part
        // of the balance.
        document.append(escapeCsvCell(hasPending(meta.ksefNumber()) ? QStringLiteral("Tak") : QStringLiteral("Nie")));

        const QList<PurchasePaymentEntry> entries = committedEntries(meta.ksefNumber());
        if (entries.isEmpty()) {
            row = document;
            // One blank for each entry column, so an invoice without history still fills 11 + 9 =
            // 20 cells.
            for (int i = 0; i < 9; ++i)
                row.append(empty);
            appendCsvRow(csv, row);
            continue;
        }
        // Withdrawn entries and their reversals are both listed; the reverses cell holds the id
        // that links them.
        for (const PurchasePaymentEntry& entry : entries) {
            row = document;
            row += {escapeCsvCell(entry.id()),
                    escapeCsvCell(entry.kind()),
                    escapeCsvCell(entry.amount()),
                    escapeCsvCell(entry.paidOn()),
                    escapeCsvCell(purchasePaymentMethodLabel(entry.method())),
                    escapeCsvCell(entry.reference()),
                    escapeCsvCell(entry.note()),
                    escapeCsvCell(entry.reverses().value_or(QString())),
                    escapeCsvCell(entry.createdAt().value_or(QString()))};
            appendCsvRow(csv, row);
        }
    }
    return csv.toUtf8();
}

} // namespace tinctoria
