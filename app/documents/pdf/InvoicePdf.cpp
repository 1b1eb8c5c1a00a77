/*
 * Assembles an invoice's PDF in two stages. The document is first turned into a context holding
 * the title, logo, table lines, VAT rates and payment QR text; the header and body are then laid
 * out from that context, the footer from page numbers alone. Because preparation comes first, a
 * bad logo or a correction lacking its earlier lines throws before any page is built. The body is
 * one flow built up front, while the header and footer are handed to the writer as callbacks.
 */
#include "documents/pdf/InvoicePdf.h"

#include "base/Errors.h"
#include "documents/pdf/InvoicePdfLabels.h"
#include "documents/pdf/InvoicePdfParts.h"
#include "documents/pdf/PdfDocument.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "invoices/model/PaymentQrText.h"
#include "invoices/model/SettlementInvoices.h"

namespace tinctoria {

namespace pdf {

namespace {

constexpr double invoicePageMargin = 32.0;
constexpr QSizeF logoBox(84.0, 50.0);
constexpr double sellerNameWidth = 180.0;

// A document without a logo gives a null image, which makes the header print the seller's name
// instead. A logo that is present but cannot be decoded throws rather than being dropped silently.
QImage logoOf(const Invoice& document)
{
    const QString text = json::optString(document.extras, "logo");
    if (text.isEmpty())
        return {};
    // Without this option Qt skips characters outside the Base64 alphabet, and damaged text would
    // still decode to some bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QImage image = decoded ? QImage::fromData(*decoded) : QImage();
    if (image.isNull())
        throw FormatError(QStringLiteral("Nie udało się odczytać logo dokumentu."));
    return image;
}

QList<InvoiceLine> prefixed(QList<InvoiceLine> lines, const QString& prefix)
{
    for (InvoiceLine& line : lines)
        line.name = prefix + line.name;
    return lines;
}

// A correction of a final invoice shows the transaction before it, reversed, and after it.
QList<InvoiceLine> tableLinesOf(const Invoice& document)
{
    // These two kinds list the whole order in the table, while their own `lines` still feed the
    // VAT summary.
    if (document.kind == u"advance" || document.kind == u"final")
        return document.contractLines();
    if (document.kind == u"correction" && document.originalKind() == u"final") {
        const Json before = json::valueOrNull(document.settlement, "originalContractLines");
        if (!before.is_array())
            throw FormatError(QStringLiteral("Korekta faktury końcowej nie zawiera pozycji sprzed korekty."));
        return prefixed(negatedLines(invoiceLinesFromJson(before, "originalContractLines")),
                        QStringLiteral("Przed korektą — "))
               + prefixed(document.contractLines(), QStringLiteral("Po korekcie — "));
    }
    return document.lines;
}

} // namespace

InvoicePdfContext prepareInvoicePdf(const Invoice& document)
{
    InvoicePdfContext context;
    context.document = document;
    context.bilingual = json::optString(document.extras, "language") == u"pl-en";
    context.currency = document.currency();
    context.title = invoicePdfTitle(context.bilingual, document.kind, invoiceKindLabel(document.kind));
    context.logo = logoOf(document);
    context.tableLines = tableLinesOf(document);
    // Rates come from the document's own lines, not from the table lines, in order of first
    // appearance: 23, 8, 23 gives two summary rows, 23 and then 8.
    for (const InvoiceLine& line : document.lines) {
        if (!context.vatRates.contains(line.vat))
            context.vatRates.append(line.vat);
    }
    context.paymentQr = buildPaymentQrText(document);
    return context;
}

PdfFlow invoicePdfHeader(const InvoicePdfContext& context)
{
    Table header;
    header.ruled = false;
    header.padding = 0.0;
    Cell left;
    if (!context.logo.isNull()) {
        Picture logo;
        // Fits the logo inside the box with its proportions kept: 400 × 100 pixels become 84 × 21.
        // A logo smaller than the box is enlarged the same way.
        logo.size = QSizeF(context.logo.size()).scaled(logoBox, Qt::KeepAspectRatio);
        logo.image = context.logo;
        left = pictureCell(logo, Qt::AlignLeft | Qt::AlignVCenter);
        header.columns = {Column::content(), Column::flexible()};
    } else {
        left = textCell(json::optString(context.document.seller, "name"), TextStyle{12.0},
                        Qt::AlignLeft | Qt::AlignVCenter);
        header.columns = {Column::fixed(sellerNameWidth), Column::flexible()};
    }
    const Invoice& document = context.document;
    const QString kindLine =
        document.state == u"draft" ? invoicePdfLabel(context.bilingual, invoicePdfLabels::draft) : context.title;
    const QString number = document.number.isEmpty() ? QStringLiteral("Numer po wystawieniu") : document.number;
    Cell right{{CellPart{kindLine, TextStyle{10.0}, std::nullopt}, CellPart{number, TextStyle{11.0}, std::nullopt}},
               Qt::AlignRight | Qt::AlignVCenter};
    header.rows = {{left, right}};
    PdfFlow flow;
    flow.table(std::move(header));
    flow.gap(12.0);
    flow.rule(2.0);
    flow.gap(16.0);
    return flow;
}

PdfFlow invoicePdfFooter(int page, int pageCount)
{
    PdfFlow flow;
    flow.gap(10.0);
    flow.text(QStringLiteral("Potwierdzeniem przyjęcia faktury przez KSeF jest numer KSeF oraz UPO."), TextStyle{7.0});
    flow.text(QStringLiteral("Tinctoria • %1/%2").arg(page).arg(pageCount), TextStyle{8.0});
    return flow;
}

} // namespace pdf

// Taken by value, so the coroutine's frame owns the document whatever happens to the caller's
// copy.
QCoro::Task<QByteArray> buildInvoicePdf(Invoice document)
{
    const pdf::InvoicePdfContext context = pdf::prepareInvoicePdf(document);
    pdf::PdfDocument file;
    file.title = document.number.isEmpty() ? context.title : context.title + QLatin1Char(' ') + document.number;
    file.margins =
        QMarginsF(pdf::invoicePageMargin, pdf::invoicePageMargin, pdf::invoicePageMargin, pdf::invoicePageMargin);
    // The lambda refers to `context`, which is declared before `file` and so outlives it; keep
    // that order.
    file.header = [&context](int, int) { return pdf::invoicePdfHeader(context); };
    file.footer = &pdf::invoicePdfFooter;
    file.body = pdf::invoicePdfBody(context);
    co_return pdf::writePdfDocument(file);
}

} // namespace tinctoria
