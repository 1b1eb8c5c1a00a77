#pragma once
// The pieces of the sales-document PDF: what the document prints, prepared once, and the blocks made of it.

#include "documents/pdf/PdfFlow.h"
#include "invoices/model/Invoice.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria::pdf {

struct InvoicePdfContext {
    Invoice document;
    bool bilingual = false;
    QString currency;
    QString title; // by kind, with the English one for a bilingual document
    QImage logo;   // null without one
    QList<InvoiceLine> tableLines;
    QStringList vatRates; // of the document's own lines, in order of first appearance
    std::optional<QString> paymentQr;
};

// Throws FormatError for a logo that does not read and for a correction of a final invoice without the lines it
// corrects.
InvoicePdfContext prepareInvoicePdf(const Invoice& document);

PdfFlow invoicePdfHeader(const InvoicePdfContext& context);
PdfFlow invoicePdfFooter(int page, int pageCount);
// Throws FormatError for a date that is not an ISO date, StateError for a VAT conversion beyond the safe range.
PdfFlow invoicePdfBody(const InvoicePdfContext& context);

QList<Cell> invoiceLineRow(const InvoiceLine& line);
QList<Cell> invoiceVatSummaryRow(const InvoicePdfContext& context, const QString& rate);
QList<Cell> invoicePaymentRow(const Json& entry);

// An amount, a space and the currency: "1 234,56 PLN".
QString formatInvoiceAmountWithCurrency(qint64 minorUnits, const QString& currency);
// "dd.MM.yyyy" of an ISO date or timestamp; an empty text stays empty; anything else throws FormatError.
QString formatInvoiceDate(const QString& isoText);
// A rate in millionths as a decimal with a point in its shortest exact form: 4215300 gives "4.2153", 4000000 "4.0".
QString formatRateMicros(qint64 micros);

} // namespace tinctoria::pdf
