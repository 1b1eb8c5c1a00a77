/*
 * Writes the sales register as one string: the byte-order mark, a header row, then a row for each
 * issued document that is not a proforma. Each value passes through Json, so that escapeCsvValue
 * can tell numbers, which stay unguarded, from texts. Totals and the settled sum are read once per
 * document and also give the amount still open.
 */
#include "documents/SalesRegisterCsv.h"

#include "documents/CsvCells.h"
#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "invoices/model/InvoicePlnVat.h"

namespace tinctoria {

namespace {

// Minor units as a real number of main units: the JSON form of a double is its shortest exact decimal, with ".0"
// for a whole number.
Json units(qint64 minorUnits) { return Json(double(minorUnits) / 100.0); }

Json text(const QString& value) { return json::value(value); }

// One finished row with its CR LF; the header goes the same way, its literals becoming JSON
// strings.
QString cells(const std::initializer_list<Json>& values)
{
    QStringList out;
    out.reserve(qsizetype(values.size()));
    for (const Json& value : values)
        out.append(escapeCsvValue(value));
    QString row;
    appendCsvRow(row, out);
    return row;
}

} // namespace

QString buildSalesRegisterCsv(const QList<Invoice>& documents)
{
    QString csv(csvByteOrderMark);
    csv += cells({"Numer", "Rodzaj", "Wystawiono", "Sprzedaż", "Termin", "Sposób płatności", "Klient", "NIP",
                  "Zlecenie", "Netto w walucie dokumentu", "VAT w walucie dokumentu", "Brutto w walucie dokumentu",
                  "Rozliczono w walucie dokumentu", "Pozostało w walucie dokumentu", "Korekta do", "Waluta",
                  "Kurs do PLN", "VAT PLN"});
    for (const Invoice& document : documents) {
        if (document.state != u"issued" || document.kind == u"proforma")
            continue;
        const Invoice::Totals totals = document.totals();
        const qint64 settled = document.settledTotal();
        // The 18 values must keep the order of the 18 header cells, as nothing else ties them
        // together. With 12300 gross and 10000 settled, the open amount is 2300 minor units,
        // written "23.0"; a rate of 4250000 micros is written "4.25".
        csv += cells({text(document.number), text(invoiceKindLabel(document.kind)), text(document.issueDate),
                      text(document.saleDate), text(document.dueDate), text(document.method),
                      json::valueOrNull(document.buyer, "name"), json::valueOrNull(document.buyer, "nip"),
                      text(document.orderNumber), units(totals.net), units(totals.vat), units(totals.gross),
                      units(settled), units(invoiceMoney::checkedSubtract(totals.gross, settled)),
                      text(document.originalNumber), text(document.currency()),
                      Json(double(document.fxRateMicros()) / 1'000'000.0), units(invoiceVatTotalInPln(document))});
    }
    return csv;
}

} // namespace tinctoria
