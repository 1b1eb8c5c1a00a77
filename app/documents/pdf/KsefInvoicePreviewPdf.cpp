/*
 * Lays out the parsed XML of a received e-invoice as one flow of texts, gaps and tables and hands
 * it over to be written as a PDF. The blocks append to the same PdfFlow, so the order of the calls
 * in the body is the order on paper: heading, parties, lines, order, advances, summary, payment
 * terms and disclaimer. Values are taken from the document as text, and amounts pass through one
 * formatter without being added up or checked against each other. The currency is read once in the
 * body and handed to the blocks that print it beside amounts. The KSeF number changes only its own
 * line near the top and the source named in the footer.
 */
#include "documents/pdf/KsefInvoicePreviewPdf.h"

#include "documents/pdf/PdfDocument.h"
#include "einvoicing/FaXmlLabels.h"

namespace tinctoria {

// A namespace of its own: the layer's other documents are compiled together with this one.
namespace pdf::ksefPreview {

namespace {

using namespace tinctoria::pdf;

constexpr double pageMargin = 30.0;
constexpr double baseSize = 12.0;
constexpr double tableSize = 7.0;
const QColor grey(QStringLiteral("#616161"));
const QColor tableHeaderBackground(QStringLiteral("#EEEEEE"));
// Shared by the number line in the body and by the footer, so both name the same environment.
const QString environment = QStringLiteral("PROD");

TextStyle base() { return TextStyle{baseSize}; }

// The children of `element` of that local name, in document order.
QList<const XmlElement*> childrenNamed(const XmlElement* element, QStringView name)
{
    // A null element gives an empty list, so a caller can pass on the result of a lookup that
    // found nothing and simply loop zero times. The list holds pointers into the parsed tree and
    // must not outlive the invoice.
    QList<const XmlElement*> out;
    if (!element)
        return out;
    for (const XmlElement* child : element->children()) {
        if (child->localName() == name)
            out.append(child);
    }
    return out;
}

// A table in the style of the lines table: 7 pt, the first column narrow, the second wide, the rest alike.
Table linesTable(const QStringList& headers)
{
    Table table;
    table.padding = 3.0;
    table.headerBackground = tableHeaderBackground;
    // Column and heading are appended in the same pass, which keeps their numbers equal. Seven
    // headers give the weights 0.5, 3 and five times 1.
    for (qsizetype i = 0; i < headers.size(); ++i) {
        table.columns.append(Column::flexible(i == 0 ? 0.5 : (i == 1 ? 3.0 : 1.0)));
        table.header.append(textCell(headers.at(i), TextStyle{tableSize, true}));
    }
    return table;
}

// The texts must come in the order and number of the headers given to linesTable, because position
// alone ties a text to its column.
QList<Cell> tableRow(const QStringList& texts)
{
    QList<Cell> cells;
    cells.reserve(texts.size());
    for (const QString& text : texts)
        cells.append(textCell(text, TextStyle{tableSize}));
    return cells;
}

// The net price wins when the line carries both. The suffix tells the reader which one is shown,
// as the column heading does not; a line with neither ends in the gross branch and prints "—
// brutto".
QString unitPriceText(const KsefInvoiceLine& line)
{
    if (!line.unitNetPrice.isEmpty())
        return formatXmlAmount(line.unitNetPrice) + QStringLiteral(" netto");
    return formatXmlAmount(line.unitGrossPrice) + QStringLiteral(" brutto");
}

// The three parts form one text split by line breaks, so an empty part still keeps its line:
// without a NIP the second line is just the label.
void partyBlock(PdfFlow& flow, const QString& label, const FaXmlParty& party)
{
    flow.text(label, TextStyle{10.0, false, grey});
    flow.text(party.name + u'\n' + QStringLiteral("NIP: ") + party.nip + u'\n' + party.address, base());
    flow.gap(8.0);
}

void linesBlock(PdfFlow& flow, const QList<KsefInvoiceLine>& lines)
{
    // Returning here avoids a table with headings and no rows. Only this block ends; the body
    // still goes on to the order, the advances and the summary.
    if (lines.isEmpty()) {
        flow.text(QStringLiteral("Dokument nie zawiera pozycji FaWiersz. Może zawierać dane zamówienia lub rozliczenia "
                                 "— sprawdź pełny XML."),
                  base());
        return;
    }
    Table table = linesTable({QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("Ilość / j.m."),
                              QStringLiteral("Cena jedn."), QStringLiteral("Netto"), QStringLiteral("Brutto"),
                              QStringLiteral("VAT")});
    table.rows.reserve(lines.size());
    for (const KsefInvoiceLine& line : lines) {
        // The seven texts follow the seven headings above. The number is the one in the XML, not a
        // count of rows. A correction may hold the same item as it was and as it is now, and the
        // suffix keeps the two rows apart.
        table.rows.append(tableRow({
            line.number,
            line.beforeCorrection ? line.name + QStringLiteral(" (stan przed korektą)") : line.name,
            line.quantity + u' ' + line.unit,
            unitPriceText(line),
            formatXmlAmount(line.netValue),
            formatXmlAmount(line.grossValue),
            line.vatRate.isEmpty() ? QStringLiteral("—") : line.vatRate,
        }));
    }
    flow.table(std::move(table));
}

// The order an advance invoice is paid for.
void orderBlock(PdfFlow& flow, const XmlElement* order, const QString& currency)
{
    // The body calls this only after finding the Zamowienie element, so `order` is not null here.
    flow.gap(8.0);
    flow.text(QStringLiteral("Zamówienie — wartość: ") + formatXmlAmount(xmlChildText(order, u"WartoscZamowienia"))
                  + u' ' + currency,
              base());
    flow.gap(4.0);
    Table table = linesTable({QStringLiteral("Lp."), QStringLiteral("Przedmiot zamówienia"),
                              QStringLiteral("Ilość / j.m."), QStringLiteral("Cena netto"), QStringLiteral("Netto"),
                              QStringLiteral("VAT kwota"), QStringLiteral("Stawka")});
    // Order lines have field names of their own, ending in Z. The last two columns are the VAT
    // amount and the rate, where the invoice lines have gross and rate, so the two row layouts
    // cannot be swapped.
    for (const XmlElement* line : childrenNamed(order, u"ZamowienieWiersz")) {
        table.rows.append(tableRow({
            xmlChildText(line, u"NrWierszaZam"),
            xmlChildText(line, u"P_7Z"),
            xmlChildText(line, u"P_8BZ") + u' ' + xmlChildText(line, u"P_8AZ"),
            formatXmlAmount(xmlChildText(line, u"P_9AZ")),
            formatXmlAmount(xmlChildText(line, u"P_11NettoZ")),
            formatXmlAmount(xmlChildText(line, u"P_11VatZ")),
            xmlChildText(line, u"P_12Z"),
        }));
    }
    flow.table(std::move(table));
}

// The fields appear in the order in which the invoice returns them.
void summaryBlock(PdfFlow& flow, const FaXmlInvoice& invoice, const QString& currency)
{
    flow.gap(10.0);
    flow.text(QStringLiteral("Podsumowanie kwot według pól XML"), TextStyle{baseSize, true});
    flow.gap(2.0);
    for (const auto& [name, value] : invoice.vatSummaryFields()) {
        // In the FA schema a trailing W marks VAT converted to złoty. For an invoice in EUR,
        // P_14_1 is therefore printed with EUR and P_14_1W with PLN.
        const QString fieldCurrency = name.endsWith(u'W') ? QStringLiteral("PLN") : currency;
        flow.text(vatSummaryRowLabel(name) + QStringLiteral(": ") + formatXmlAmount(value) + u' ' + fieldCurrency,
                  TextStyle{9.0});
    }
}

// The payment terms as the issuer gives them, then the annotations and the corrected document.
void paymentAndNotesBlock(PdfFlow& flow, const FaXmlInvoice& invoice, const QString& currency)
{
    const XmlElement* fa = invoice.fa();
    flow.gap(8.0);
    const QString dueDate = invoice.paymentDueDate();
    // The optional entries of this block are tested for empty text first, so a missing one leaves
    // no label without a value.
    if (!dueDate.isEmpty())
        flow.text(QStringLiteral("Termin płatności: ") + dueDate, base());
    const QString account = invoice.bankAccountNumber();
    if (!account.isEmpty())
        flow.text(QStringLiteral("Rachunek wystawcy: ") + account, base());
    // Printed without a condition, unlike its neighbours, so the payment status always has a line.
    flow.text(invoice.paymentStatusText(), base());
    // Without a Platnosc element the inner lookup yields null, childrenNamed turns that into an
    // empty list and nothing is printed.
    for (const XmlElement* part : childrenNamed(xmlChild(fa, u"Platnosc"), u"ZaplataCzesciowa")) {
        flow.text(QStringLiteral("Zapłata częściowa według wystawcy: ") + xmlChildText(part, u"DataZaplatyCzesciowej")
                      + QStringLiteral(" · ") + formatXmlAmount(xmlChildText(part, u"KwotaZaplatyCzesciowej")) + u' '
                      + currency,
                  base());
    }
    const QString beforeCorrection = invoice.faText(u"P_15ZK");
    if (!beforeCorrection.isEmpty())
        flow.text(QStringLiteral("Kwota dokumentu przed korektą: ") + formatXmlAmount(beforeCorrection) + u' '
                      + currency,
                  base());
    const XmlElement* notes = xmlChild(fa, u"Adnotacje");
    // The element's presence is not enough: FA writes 1 for yes and 2 for no, so the value has to
    // be compared.
    if (xmlChildText(notes, u"P_18A") == u"1")
        flow.text(QStringLiteral("Mechanizm podzielonej płatności"), base());
    if (const XmlElement* exemption = xmlChild(notes, u"Zwolnienie")) {
        // The exemption element can also state that no exemption applies. Printing only the bases
        // that have text keeps such an invoice free of the line.
        for (const QStringView basis : {QStringView(u"P_19A"), QStringView(u"P_19B"), QStringView(u"P_19C")}) {
            const QString text = xmlChildText(exemption, basis);
            if (!text.isEmpty())
                flow.text(QStringLiteral("Podstawa zwolnienia: ") + text, base());
        }
    }
    // The lookups chain: with no corrected document the outer one reads as empty text, and the
    // line is skipped.
    const QString corrected = xmlChildText(xmlChild(fa, u"DaneFaKorygowanej"), u"NrFaKorygowanej");
    if (!corrected.isEmpty())
        flow.text(QStringLiteral("Faktura korygowana: ") + corrected, base());
    const QString reason = invoice.faText(u"PrzyczynaKorekty");
    if (!reason.isEmpty())
        flow.text(QStringLiteral("Przyczyna korekty: ") + reason, base());
}

PdfFlow body(const FaXmlInvoice& invoice, const std::optional<QString>& ksefNumber)
{
    // Points into `invoice`, which has to stay alive while the blocks are being built.
    const XmlElement* fa = invoice.fa();
    const QString currency = invoice.faText(u"KodWaluty");
    PdfFlow flow;
    flow.text(ksefInvoiceKindTitle(invoice) + u' ' + invoice.faText(u"P_2"), TextStyle{18.0, true});
    flow.gap(4.0);
    flow.text(QStringLiteral("Data wystawienia: ") + invoice.faText(u"P_1") + QStringLiteral(" · Waluta: ") + currency,
              base());
    // Tests whether a number was passed, the same condition that selects the footer's wording.
    if (ksefNumber)
        flow.text(QStringLiteral("Numer KSeF ") + environment + QStringLiteral(": ") + *ksefNumber, base());
    flow.gap(10.0);
    partyBlock(flow, QStringLiteral("Sprzedawca"), invoice.seller());
    partyBlock(flow, QStringLiteral("Nabywca"), invoice.buyer());
    flow.text(QStringLiteral("Kwota dokumentu: ") + formatXmlAmount(invoice.faText(u"P_15")) + u' ' + currency,
              TextStyle{16.0});
    flow.gap(10.0);
    linesBlock(flow, invoice.lines());
    if (const XmlElement* order = xmlChild(fa, u"Zamowienie"))
        orderBlock(flow, order, currency);
    const QList<const XmlElement*> advances = childrenNamed(fa, u"ZaliczkaCzesciowa");
    const QList<const XmlElement*> settled = childrenNamed(fa, u"FakturaZaliczkowa");
    // One gap serves both lists, and an invoice with neither gets no extra space before the
    // summary.
    if (!advances.isEmpty() || !settled.isEmpty())
        flow.gap(8.0);
    for (const XmlElement* advance : advances) {
        flow.text(QStringLiteral("Data zaliczki / korekty wpłaty: ") + xmlChildText(advance, u"P_6Z")
                      + QStringLiteral(" · ") + formatXmlAmount(xmlChildText(advance, u"P_15Z")) + u' ' + currency,
                  base());
    }
    // A settled advance invoice may be identified by its own number or by its KSeF number. A
    // missing one reads as empty, so a single line covers both cases.
    for (const XmlElement* advanceInvoice : settled) {
        flow.text(QStringLiteral("Faktura zaliczkowa rozliczana: ") + xmlChildText(advanceInvoice, u"NrFaZaliczkowej")
                      + u' ' + xmlChildText(advanceInvoice, u"NrKSeFFaZaliczkowej"),
                  base());
    }
    summaryBlock(flow, invoice, currency);
    paymentAndNotesBlock(flow, invoice, currency);
    flow.gap(12.0);
    flow.text(QStringLiteral("Wizualizacja pomocnicza nie zastępuje pełnego XML. Kwoty i pozycje odczytano bez "
                             "przeliczania. Nie wszystkie procedury szczególne, załączniki, zamówienia i rozliczenia "
                             "są tu wizualizowane. Podgląd nie księguje kosztu ani nie zmienia magazynu."),
              TextStyle{8.0, false, grey});
    return flow;
}

// The page numbers are filled into the last literal only, before the parts are joined. Page 2 of 3
// of a KSeF document ends in "· KSeF PROD · 2/3".
PdfFlow footer(bool fromKsef, int page, int pageCount)
{
    PdfFlow flow;
    flow.gap(8.0);
    flow.text(QStringLiteral("Tinctoria · Podgląd danych XML")
                  + (fromKsef ? QStringLiteral(" · KSeF ") + environment : QStringLiteral(" · źródło niezweryfikowane"))
                  + QStringLiteral(" · %1/%2").arg(page).arg(pageCount),
              TextStyle{7.0, false, grey});
    return flow;
}

} // namespace

} // namespace pdf::ksefPreview

// The parameters are taken by value because a coroutine keeps such copies in its own frame, while
// a reference could be left pointing at an object the caller has already destroyed.
QCoro::Task<QByteArray> buildKsefInvoicePreviewPdf(FaXmlInvoice invoice, std::optional<QString> ksefNumber)
{
    namespace preview = pdf::ksefPreview;
    pdf::PdfDocument file;
    file.title = ksefInvoiceKindTitle(invoice) + u' ' + invoice.faText(u"P_2");
    file.margins = QMarginsF(preview::pageMargin, preview::pageMargin, preview::pageMargin, preview::pageMargin);
    const bool fromKsef = ksefNumber.has_value();
    // The footer needs the page count, so it is given as a function to call during writing. It
    // captures just the flag and holds no reference to the parameters.
    file.footer = [fromKsef](int page, int pageCount) { return preview::footer(fromKsef, page, pageCount); };
    file.body = preview::body(invoice, ksefNumber);
    co_return pdf::writePdfDocument(file);
}

} // namespace tinctoria
