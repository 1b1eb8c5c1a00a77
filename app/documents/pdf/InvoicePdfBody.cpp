/*
 * Lays out everything between an invoice's page header and footer. `invoicePdfBody` appends to one
 * flow from top to bottom, so the order of its statements is the printed order: title and
 * warnings, dates, parties, notes on the transaction or correction, lines, VAT summary, totals,
 * payments and the transfer code. Block helpers add whole sections to that flow, and the row
 * builders turn one line, rate or payment into table cells. Money stays in integer minor units
 * until it is formatted for a cell or a sentence.
 */
#include "documents/pdf/DocumentAmounts.h"
#include "documents/pdf/InvoicePdfLabels.h"
#include "documents/pdf/InvoicePdfParts.h"
#include "documents/pdf/QrMatrix.h"

#include "base/Formatting.h"
#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/InvoicePlnVat.h"
#include "invoices/model/PaymentStateLabel.h"

namespace tinctoria::pdf {

namespace {

namespace labels = invoicePdfLabels;

constexpr double baseSize = 10.0;
const QColor draftRed(QStringLiteral("#C62828"));
const QColor headerDark(QStringLiteral("#171E26"));
constexpr double qrSide = 86.0;
constexpr double qrMargin = 8.0;

TextStyle base() { return TextStyle{baseSize}; }

// Gross of all the given lines in minor units, 0 for an empty list. It serves both the full order
// value and the documents taken into account.
qint64 grossOf(const QList<InvoiceLine>& lines)
{
    qint64 sum = 0;
    for (const InvoiceLine& line : lines)
        sum = invoiceMoney::checkedAdd(sum, line.grossAmount());
    return sum;
}

// A whole number of thousandths or hundredths as "0.###" or "0.##": trailing zeros and a bare comma dropped.
QString scaledDecimal(qint64 value, qint64 scale)
{
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // The sign is written apart from the quotient, which would lose it for small values: -500 at
    // scale 1000 has the whole part 0 and still has to read "-0,5".
    QString text = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / quint64(scale));
    // Padded to as many digits as `scale` has zeros, or small fractions would shift: 1050 at scale
    // 1000 gives "050", trimmed to "05", so the text is "1,05" and not "1,5".
    QString fraction =
        QString::number(magnitude % quint64(scale)).rightJustified(QString::number(scale).size() - 1, QLatin1Char('0'));
    // For 2000 at scale 1000 this removes all of "000", and the empty fraction then brings no
    // comma: "2".
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return text;
}

// "23%" for a whole rate; "zw" and "np" as they are.
QString vatRateText(const QString& rate)
{
    // The parse is only a test. Its number is dropped and the original text printed, so a rate
    // that is not an integer gets no percent sign.
    bool whole = false;
    rate.toLongLong(&whole);
    return whole ? rate + QLatin1Char('%') : rate;
}

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// Gives every part of the header cells one style, replacing whatever style they came with.
Table headedTable(QList<Column> columns, QList<Cell> header, const TextStyle& headerStyle)
{
    Table table;
    table.columns = std::move(columns);
    table.header = std::move(header);
    for (Cell& cell : table.header) {
        for (CellPart& part : cell.parts)
            part.style = headerStyle;
    }
    return table;
}

// The empty style is only a placeholder: `headedTable` overwrites it.
Cell headerCell(const QString& text) { return textCell(text, TextStyle{}); }

void partiesBlock(PdfFlow& flow, const InvoicePdfContext& context)
{
    const auto party = [&](const InvoicePdfLabel& label, const Json& map) {
        Cell cell;
        cell.parts.append({invoicePdfLabel(context.bilingual, label), TextStyle{baseSize, true}, std::nullopt});
        cell.parts.append({json::optString(map, "name"), base(), std::nullopt});
        cell.parts.append({json::optString(map, "address"), base(), std::nullopt});
        // An empty NIP drops its line together with the label, while an empty name or address
        // still takes its part in the cell.
        const QString nip = json::optString(map, "nip");
        if (!nip.isEmpty())
            cell.parts.append({QStringLiteral("NIP: ") + nip, base(), std::nullopt});
        return cell;
    };
    Table parties;
    parties.columns = {Column::flexible(), Column::flexible()};
    parties.ruled = false;
    parties.padding = 0.0;
    parties.rows = {{party(labels::seller, context.document.seller), party(labels::buyer, context.document.buyer)}};
    flow.table(std::move(parties));
}

void linesTable(PdfFlow& flow, const InvoicePdfContext& context)
{
    const bool both = context.bilingual;
    // The name column takes the width left by seven columns sized to their content. These eight
    // have to match the header below and the cells of `invoiceLineRow`, in number and order.
    QList<Column> columns{Column::flexible(3)};
    for (int i = 0; i < 7; ++i)
        columns.append(Column::content());
    Table table = headedTable(
        std::move(columns),
        {headerCell(invoicePdfLabel(both, labels::lineName)), headerCell(invoicePdfLabel(both, labels::lineQuantity)),
         headerCell(invoicePdfLabel(both, labels::lineUnit)), headerCell(invoicePdfLabel(both, labels::linePrice)),
         headerCell(invoicePdfLabel(both, labels::lineDiscount)), headerCell(QStringLiteral("VAT")),
         headerCell(invoicePdfLabel(both, labels::lineNet)), headerCell(invoicePdfLabel(both, labels::lineGross))},
        TextStyle{8.0, true, Qt::white});
    table.headerBackground = headerDark;
    table.rows.reserve(context.tableLines.size());
    for (const InvoiceLine& line : context.tableLines)
        table.rows.append(invoiceLineRow(line));
    flow.table(std::move(table));
}

void vatSummaryTable(PdfFlow& flow, const InvoicePdfContext& context)
{
    const bool both = context.bilingual;
    const QString& currency = context.currency;
    QList<Cell> header{headerCell(invoicePdfLabel(both, labels::vatRate)),
                       headerCell(invoicePdfLabel(both, labels::summaryNet, currency)),
                       headerCell(QStringLiteral("VAT ") + currency),
                       headerCell(invoicePdfLabel(both, labels::summaryGross, currency))};
    // This fifth heading and the fifth cell of `invoiceVatSummaryRow` hang on the same currency
    // test, so the two must change together.
    if (currency != u"PLN")
        header.append(headerCell(QStringLiteral("VAT PLN")));
    // Counted before `header` is moved away on the next line: four columns for PLN, five for
    // another currency.
    const QList<Column> columns(header.size(), Column::content());
    Table table = headedTable(columns, std::move(header), TextStyle{baseSize, true});
    for (const QString& rate : context.vatRates)
        table.rows.append(invoiceVatSummaryRow(context, rate));
    flow.table(std::move(table));
}

void paymentsTable(PdfFlow& flow, const InvoicePdfContext& context)
{
    const bool both = context.bilingual;
    // The three columns have to match the cells of `invoicePaymentRow`. All payments are listed,
    // offsets included, once the caller has decided that the table is shown.
    Table table = headedTable(QList<Column>(3, Column::content()),
                              {headerCell(invoicePdfLabel(both, labels::paymentDate)),
                               headerCell(invoicePdfLabel(both, labels::paymentAmount, context.currency)),
                               headerCell(invoicePdfLabel(both, labels::paymentDescription))},
                              TextStyle{baseSize, true});
    for (const Json& entry : context.document.payments)
        table.rows.append(invoicePaymentRow(entry));
    flow.newPageIfLess(80.0);
    flow.table(std::move(table));
}

// Reads `context.paymentQr` without testing it, so the caller has to check that it is set. The
// printed balance comes from the caller, while the code encodes the text prepared with the
// context.
void paymentQrBlock(PdfFlow& flow, const InvoicePdfContext& context, qint64 balance)
{
    Picture code;
    // The picture is the 86-wide code with 8 added on each side, 102 in all. Drawing the modules
    // from offset 8 on white leaves the light border that scanners need around a QR code.
    code.size = QSizeF(qrSide + 2 * qrMargin, qrSide + 2 * qrMargin);
    code.background = Qt::white;
    code.shape = qrModulesPath(encodeQr(context.paymentQr->toUtf8()), QRectF(qrMargin, qrMargin, qrSide, qrSide));
    Table row;
    row.columns = {Column::content(), Column::flexible()};
    row.ruled = false;
    row.padding = 0.0;
    row.rows = {
        {pictureCell(code), textCell(joined({QStringLiteral("Kod do przelewu: ")
                                                 + formatInvoiceAmountWithCurrency(balance, context.currency),
                                             QStringLiteral("Sprawdź dane i kwotę w banku przed zatwierdzeniem."),
                                             QStringLiteral("To kod płatności, nie kod weryfikacji KSeF.")}),
                                     base(), Qt::AlignLeft | Qt::AlignVCenter)}};
    flow.table(std::move(row));
}

// Collects all its sentences into one list and adds them as a single text, so optional ones leave
// no gap when they are skipped.
void correctionBlock(PdfFlow& flow, const Invoice& document, const QString& currency)
{
    QStringList lines{QStringLiteral("Korekta do faktury: ") + document.originalNumber};
    const QString previous = json::optString(document.settlement, "previousCorrectionNumber");
    if (!previous.isEmpty())
        lines.append(QStringLiteral("Kolejna korekta — stan po ") + previous
                     + QStringLiteral(". Kwoty uwzględniają wcześniejsze korekty."));
    lines.append(QStringLiteral("Przyczyna: ") + document.reason);
    // One sentence for each receipt whose settlement the correction changed. The amount is read as
    // a whole number because it goes to the formatter as minor units.
    for (const Json& change : invoiceJson::optList(document.settlement, "receiptChanges")) {
        lines.append(QStringLiteral("Zmiana rozliczenia wpłaty z ") + formatInvoiceDate(json::optString(change, "date"))
                     + QStringLiteral(": ")
                     + formatInvoiceAmountWithCurrency(invoiceJson::requireWholeNumber(change, "amount"), currency));
    }
    if (!document.originalIssueDate.isEmpty())
        lines.append(QStringLiteral("Data faktury pierwotnej: ") + document.originalIssueDate);
    lines.append(QStringLiteral("Pozycje „Przed” odwracają wartości, „Po” przedstawiają nowe. Podsumowanie pokazuje "
                                "różnicę do rozliczenia."));
    flow.text(joined(lines), base());
}

// States the VAT total in PLN and the rate behind it, which reads as PLN for one unit of the
// document's currency: "4.2567 PLN / EUR".
void exchangeRateBlock(PdfFlow& flow, const InvoicePdfContext& context)
{
    const Invoice& document = context.document;
    flow.text(joined({invoicePdfLabel(context.bilingual, labels::vatInPln) + QStringLiteral(": ")
                          + formatInvoiceAmount(invoiceVatTotalInPln(document)) + QStringLiteral(" PLN"),
                      invoicePdfLabel(context.bilingual, labels::exchangeRate) + QStringLiteral(": ")
                          + formatRateMicros(document.fxRateMicros()) + QStringLiteral(" PLN / ") + context.currency
                          + QStringLiteral(" · ") + json::optString(document.extras, "fxTable") + QStringLiteral(" · ")
                          + json::optString(document.extras, "fxDate")}),
              base());
}

} // namespace

// The joining space is an ordinary one, unlike the no-break spaces inside the number, so a line
// can wrap between the amount and its currency.
QString formatInvoiceAmountWithCurrency(qint64 minorUnits, const QString& currency)
{
    return formatInvoiceAmount(minorUnits) + QLatin1Char(' ') + currency;
}

// An unset date prints as nothing. Other text goes to the date formatter, and text that is not an
// ISO date makes the whole PDF fail.
QString formatInvoiceDate(const QString& isoText) { return isoText.isEmpty() ? QString() : formatDatePl(isoText); }

// Millionths as a decimal with a point and at least one fraction digit: 4256700 gives "4.2567" and
// 4000000 gives "4.0", since trimming stops at the last remaining digit.
QString formatRateMicros(qint64 micros)
{
    const quint64 magnitude = micros < 0 ? 0 - quint64(micros) : quint64(micros);
    QString fraction = QString::number(magnitude % 1000000).rightJustified(6, QLatin1Char('0'));
    while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (micros < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000000) + QLatin1Char('.')
           + fraction;
}

QList<Cell> invoiceLineRow(const InvoiceLine& line)
{
    const TextStyle cell{8.0};
    // Fetched once and used for both cells, so the printed gross is exactly the printed net plus
    // the line's VAT.
    const qint64 net = line.netAmount();
    // Quantities are held in thousandths and discounts in hundredths of a percent: 1500 prints
    // "1,5" and 1250 prints "12,5%". A price mode other than "gross" is labelled as net.
    return {textCell(line.name, cell),
            textCell(scaledDecimal(line.quantity, 1000), cell),
            textCell(line.unit, cell),
            textCell(formatInvoiceAmount(line.price)
                         + (line.priceMode == u"gross" ? QStringLiteral(" brutto") : QStringLiteral(" netto")),
                     cell),
            textCell(scaledDecimal(line.discountBps, 100) + QLatin1Char('%'), cell),
            textCell(vatRateText(line.vat), cell),
            textCell(formatInvoiceAmount(net), cell),
            textCell(formatInvoiceAmount(invoiceMoney::checkedAdd(net, line.vatAmount())), cell)};
}

// Sums the document's own lines at this rate, not the table lines, which for an advance or final
// invoice show the whole order. Two lines of net 10000 and 5000 with VAT 2300 and 1150 give
// "150,00", "34,50" and "184,50".
QList<Cell> invoiceVatSummaryRow(const InvoicePdfContext& context, const QString& rate)
{
    const TextStyle cell{9.0};
    qint64 net = 0;
    qint64 vat = 0;
    for (const InvoiceLine& line : context.document.lines) {
        // Rates are compared as text, just as `vatRates` was collected, so each line counts in
        // exactly one summary row.
        if (line.vat != rate)
            continue;
        const InvoiceLine::Amounts amounts = line.amounts();
        net = invoiceMoney::checkedAdd(net, amounts.net);
        vat = invoiceMoney::checkedAdd(vat, amounts.vat);
    }
    QList<Cell> row{textCell(vatRateText(rate), cell), textCell(formatInvoiceAmount(net), cell),
                    textCell(formatInvoiceAmount(vat), cell),
                    textCell(formatInvoiceAmount(invoiceMoney::checkedAdd(net, vat)), cell)};
    if (context.currency != u"PLN")
        row.append(textCell(formatInvoiceAmount(vatInPlnForRate(context.document, rate)), cell));
    return row;
}

QList<Cell> invoicePaymentRow(const Json& entry)
{
    const TextStyle cell{8.0};
    // The type wins over the note: an "opening" or "offset" entry gets its fixed wording even if
    // it carries a note. Other entries show their note, or the general phrase when it is empty.
    const QString type = json::optString(entry, "type");
    QString description;
    if (type == u"opening")
        description = QStringLiteral("Wpłata ze zlecenia — data techniczna przeniesienia");
    else if (type == u"offset")
        description = QStringLiteral("Rozliczenie korektą (bez przepływu pieniędzy)");
    else if (const QString note = json::optString(entry, "note"); !note.isEmpty())
        description = note;
    else
        description = QStringLiteral("Wpłata / zwrot");
    // The sign of the amount is kept, so -5000 prints "-50,00".
    return {textCell(formatInvoiceDate(json::optString(entry, "date")), cell),
            textCell(formatInvoiceAmount(invoiceJson::requireWholeNumber(entry, "amount")), cell),
            textCell(description, cell)};
}

// Expects a context filled by `prepareInvoicePdf`: the title, rates, table lines and QR text are
// used as they stand and not worked out again here.
PdfFlow invoicePdfBody(const InvoicePdfContext& context)
{
    const Invoice& document = context.document;
    const bool both = context.bilingual;
    const QString& currency = context.currency;
    PdfFlow flow;
    // Without a number the joining space would be left at the end, so the text is trimmed.
    flow.text(QString(context.title + QLatin1Char(' ') + document.number).trimmed(), TextStyle{22.0});
    if (document.state == u"draft")
        flow.text(QStringLiteral("SZKIC — DOKUMENT NIEWYSTAWIONY"), TextStyle{baseSize, false, draftRed});
    if (document.kind == u"proforma")
        flow.text(QStringLiteral("Dokument informacyjny — nie jest fakturą VAT."), base());
    if (!document.proformaNumber.isEmpty())
        flow.text(QStringLiteral("Na podstawie proformy: ") + document.proformaNumber, base());
    // The warning against paying again appears as soon as a conversion is recorded, even if the
    // new document's number is empty.
    if (!document.convertedTo.isEmpty())
        flow.text(document.convertedNumber.isEmpty()
                      ? QStringLiteral("Proforma przekształcona w fakturę — nie opłacaj ponownie.")
                      : QStringLiteral("Przekształcona w ") + document.convertedNumber
                            + QStringLiteral(" — nie opłacaj ponownie."),
                  base());
    flow.gap(8.0);

    // For an advance invoice `saleDate` is presented as the day the payment, or its last part, was
    // received, so the label changes while the field stays the same.
    const QString secondDate = document.kind == u"advance" ? QStringLiteral("Otrzymanie wpłaty / ostatniej części")
                                                           : invoicePdfLabel(both, labels::saleDate);
    flow.text(
        joined({invoicePdfLabel(both, labels::issueDate) + QStringLiteral(": ") + formatInvoiceDate(document.issueDate),
                secondDate + QStringLiteral(": ") + formatInvoiceDate(document.saleDate),
                invoicePdfLabel(both, labels::dueDate) + QStringLiteral(": ") + formatInvoiceDate(document.dueDate)}),
        base());
    flow.gap(10.0);
    partiesBlock(flow, context);
    flow.gap(8.0);

    // The name decides: a recipient address without a name is not printed.
    if (const QString name = json::optString(document.extras, "recipientName"); !name.isEmpty())
        flow.text(invoicePdfLabel(both, labels::recipient) + QStringLiteral(": ") + name + QLatin1Char('\n')
                      + json::optString(document.extras, "recipientAddress"),
                  base());
    if (json::isTrue(document.extras, "mpp"))
        flow.text(QStringLiteral("mechanizm podzielonej płatności"), TextStyle{baseSize, true});
    if (!document.orderNumber.isEmpty())
        flow.text(QStringLiteral("Zlecenie: ") + document.orderNumber, base());
    // The order value is summed from the contract lines and may differ from the document total
    // further down. With an advance of 3000 on an order of 10000, this block gives the larger
    // figure, and the added sentence tells the reader why the two differ.
    if (!document.contractId().isEmpty()) {
        QStringList lines{QStringLiteral("Transakcja: ") + json::optString(document.settlement, "contractNumber"),
                          QStringLiteral("Pełna wartość zamówienia: ")
                              + formatInvoiceAmountWithCurrency(grossOf(document.contractLines()), currency)};
        if (document.kind == u"advance")
            lines.append(QStringLiteral("Poniżej przedmiot zamówienia. Podsumowanie VAT i kwota dokumentu dotyczą "
                                        "otrzymanej zaliczki."));
        else if (document.kind == u"final")
            lines.append(QStringLiteral("Poniżej pełna wartość wykonanych prac przed odliczeniem zaliczek."));
        flow.text(joined(lines), base());
    }
    // The original number, not the document's kind, decides whether the correction notes are
    // printed.
    if (!document.originalNumber.isEmpty())
        correctionBlock(flow, document, currency);
    flow.gap(8.0);

    linesTable(flow, context);
    flow.gap(10.0);
    vatSummaryTable(flow, context);
    flow.gap(8.0);
    // Same condition as the PLN column of the VAT summary, so both appear or neither does.
    if (currency != u"PLN")
        exchangeRateBlock(flow, context);
    // The gross of each document taken into account is worked out again from the lines stored in
    // the reference.
    for (const Json& reference : document.references()) {
        flow.text(QStringLiteral("Uwzględniono ") + json::optString(reference, "number") + QStringLiteral(" z ")
                      + json::optString(reference, "issueDate") + QStringLiteral(": ")
                      + formatInvoiceAmountWithCurrency(
                          grossOf(invoiceLinesFromJson(json::valueOrNull(reference, "lines"), "lines")), currency),
                  base());
    }
    flow.gap(6.0);

    const qint64 gross = document.grossTotal();
    const qint64 settled = document.settledTotal();
    // Positive is still to pay, negative is to be refunded: a gross of 123000 with 100000 settled
    // leaves 23000, with 150000 settled -27000.
    const qint64 balance = invoiceMoney::checkedSubtract(gross, settled);
    const InvoicePdfLabel& totalLabel = document.kind == u"advance" ? labels::totalAdvance
                                        : document.kind == u"final" ? labels::totalFinal
                                                                    : labels::total;
    flow.text(invoicePdfLabel(both, totalLabel) + QStringLiteral(": ")
                  + formatInvoiceAmountWithCurrency(gross, currency),
              TextStyle{16.0});
    // Conversion is tested first, so a converted proforma does not ask for payment whatever its
    // balance is. A balance of zero falls under the amount due.
    const InvoicePdfLabel& balanceLabel = !document.convertedTo.isEmpty() ? labels::convertedBalance
                                          : balance < 0                   ? labels::refundDue
                                                                          : labels::amountDue;
    // The label already tells which way the money goes, so a refund is printed without its minus:
    // -27000 appears as "270,00".
    flow.text(joined({invoicePdfLabel(both, labels::settled) + QStringLiteral(": ")
                          + formatInvoiceAmountWithCurrency(settled, currency),
                      invoicePdfLabel(both, balanceLabel) + QStringLiteral(": ")
                          + formatInvoiceAmountWithCurrency(
                              balance < 0 ? invoiceMoney::checkedSubtract(0, balance) : balance, currency)}),
              base());
    flow.text(QStringLiteral("Status: ")
                  + (document.convertedTo.isEmpty() ? paymentStateLabel(document) : QStringLiteral("Przekształcona")),
              base());

    bool anyPayment = false;
    // Starts as false when there are no payments, or an empty list would pass for a settlement by
    // correction. One offset and one transfer end with `onlyOffsets` false and `anyPayment` true,
    // so the table is printed; offsets alone give only the sentence.
    bool onlyOffsets = !document.payments.empty();
    for (const Json& entry : document.payments) {
        const bool offset = json::optString(entry, "type") == u"offset";
        onlyOffsets = onlyOffsets && offset;
        anyPayment = anyPayment || !offset;
    }
    if (onlyOffsets)
        flow.text(QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy."), base());
    if (anyPayment) {
        flow.gap(8.0);
        paymentsTable(flow, context);
    }
    flow.gap(8.0);

    flow.text(invoicePdfLabel(both, labels::paymentMethod) + QStringLiteral(": ") + document.method, base());
    if (!document.account.isEmpty())
        flow.text(invoicePdfLabel(both, labels::bankAccount) + QStringLiteral(": ") + document.account, base());
    // Whether a transfer code applies was settled when the context was prepared; an unset text
    // simply leaves the block out.
    if (context.paymentQr) {
        flow.gap(8.0);
        paymentQrBlock(flow, context, balance);
    }
    if (!document.exemption.isEmpty())
        flow.text(QStringLiteral("Podstawa zwolnienia: ") + document.exemption, base());
    if (!document.notes.isEmpty())
        flow.text(invoicePdfLabel(both, labels::notes) + QStringLiteral(": ") + document.notes, base());
    return flow;
}

} // namespace tinctoria::pdf
