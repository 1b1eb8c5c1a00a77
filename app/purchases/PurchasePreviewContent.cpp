/*
 * Turns a parsed invoice into ready display strings, so that whatever renders the preview needs no
 * XML knowledge. purchasePreviewContent reads the fields once, in the order of the page, and hands
 * parties, amounts and lines to small helpers that fix their wording. Values are formatted but not
 * calculated. Optional texts stay unset when their source is empty, while the other texts keep
 * their label.
 */
#include "purchases/PurchasePreviewContent.h"

#include "einvoicing/FaXmlLabels.h"
#include "sync/BackupFolders.h"

namespace tinctoria {

namespace {

// The parts are joined without checks, so an empty name, number or address still takes its line
// and the block keeps its shape.
QString previewPartyBlock(const QString& role, const FaXmlParty& party)
{
    return role + u'\n' + party.name + u'\n' + QStringLiteral("NIP: ") + party.nip + u'\n' + party.address;
}

// An amount with its currency: "PLN" for a field counted in złoty (its name ends with "W"), else the document's.
QString previewFieldAmount(const QString& name, const QString& value, const QString& currency)
{
    // The suffix decides, not the document: on a EUR invoice P_13_1 is shown in EUR and P_14_1W in
    // PLN.
    return formatXmlAmount(value) + u' ' + (name.endsWith(u'W') ? QStringLiteral("PLN") : currency);
}

// An empty value gives no text at all, so a label can't appear without its value.
std::optional<QString> previewLabelled(const QString& label, const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    return label + value;
}

// The pairs are appended in display order. A correction may list a line twice, and the title
// suffix tells the earlier state from the later one.
PurchasePreviewLineCard previewLineCard(const KsefInvoiceLine& line, const QString& currency)
{
    PurchasePreviewLineCard card;
    card.title = line.number + QStringLiteral(". ") + line.name
                 + (line.beforeCorrection ? QStringLiteral(" · stan przed korektą") : QString());
    // The quantity is shown as written; amount formatting is kept for money.
    card.pairs.append({QStringLiteral("Ilość"), line.quantity + u' ' + line.unit});
    // A line is priced net or gross. The net price wins when present; the gross pair is added
    // otherwise, even if that price is empty too.
    if (!line.unitNetPrice.isEmpty())
        card.pairs.append({QStringLiteral("Cena netto / j.m."), formatXmlAmount(line.unitNetPrice)});
    else
        card.pairs.append({QStringLiteral("Cena brutto / j.m."), formatXmlAmount(line.unitGrossPrice)});
    card.pairs.append({QStringLiteral("Netto"), formatXmlAmount(line.netValue) + u' ' + currency});
    card.pairs.append({QStringLiteral("Brutto"), formatXmlAmount(line.grossValue) + u' ' + currency});
    card.pairs.append({QStringLiteral("Stawka VAT"), line.vatRate.isEmpty() ? QStringLiteral("—") : line.vatRate});
    return card;
}

} // namespace

PurchasePreviewContent purchasePreviewContent(const FaXmlInvoice& invoice, const std::optional<QString>& ksefNumber)
{
    PurchasePreviewContent out;
    // Read first because the total, the VAT fields and the line cards below all carry it.
    const QString currency = invoice.faText(u"KodWaluty");
    out.kindTitle = ksefInvoiceKindTitle(invoice);
    out.number = invoice.faText(u"P_2");
    out.issued = QStringLiteral("Wystawiona: ") + invoice.faText(u"P_1");
    if (const QString sold = invoice.faText(u"P_6"); !sold.isEmpty())
        out.issued += QStringLiteral(" · Sprzedaż: ") + sold;
    // It is the presence of the number that counts: a set but empty one would still select the
    // KSeF wording.
    out.source = ksefNumber ? QStringLiteral("KSeF: ") + *ksefNumber
                            : QStringLiteral("Import XML · pochodzenie z KSeF niezweryfikowane");
    out.amount = formatXmlAmount(invoice.faText(u"P_15")) + u' ' + currency;
    out.seller = previewPartyBlock(QStringLiteral("Sprzedawca"), invoice.seller());
    out.buyer = previewPartyBlock(QStringLiteral("Nabywca"), invoice.buyer());

    const QList<KsefInvoiceLine> lines = invoice.lines();
    out.linesTitle = QStringLiteral("Pozycje faktury · ") + QString::number(lines.size());
    // One pass fills both lists, so they have the same rows in the same order; the details differ
    // just by the field name after the amount.
    for (const auto& [name, value] : invoice.vatSummaryFields()) {
        out.vatSummary.append({vatSummaryRowLabel(name), previewFieldAmount(name, value, currency)});
        out.vatDetails.append(
            {vatSummaryRowLabel(name), previewFieldAmount(name, value, currency) + QStringLiteral(" · ") + name});
    }
    out.linesNote =
        lines.isEmpty()
            ? QStringLiteral("Brak pozycji FaWiersz. Dane zamówienia lub rozliczenia mogą być w pełnym XML.")
            : QStringLiteral("Wartości z dokumentu — bez przeliczania. „—” oznacza brak danego pola.");
    for (const KsefInvoiceLine& line : lines)
        out.lines.append(previewLineCard(line, currency));

    // The due date, account and correction texts go through previewLabelled and may be unset; the
    // payment forms and status are plain strings and are set each time.
    out.dueDate = previewLabelled(QStringLiteral("Termin: "), invoice.paymentDueDate());
    out.paymentForms = QStringLiteral("Sposób płatności na fakturze: ") + invoice.paymentFormsText();
    out.bankAccount = previewLabelled(QStringLiteral("Rachunek wystawcy: "), invoice.bankAccountNumber());
    out.paymentStatus = invoice.paymentStatusText();
    out.correctedInvoice =
        previewLabelled(QStringLiteral("Faktura korygowana: "),
                        xmlChildText(xmlChild(invoice.fa(), u"DaneFaKorygowanej"), u"NrFaKorygowanej"));
    out.correctionReason = previewLabelled(QStringLiteral("Przyczyna korekty: "), invoice.faText(u"PrzyczynaKorekty"));
    return out;
}

// For example, a document without a KSeF number, with P_2 "FV/12/2024" and extension "pdf",
// becomes "faktura-otrzymana-FV_12_2024.pdf".
QString purchasePreviewFileName(const FaXmlInvoice& invoice, const std::optional<QString>& ksefNumber,
                                const QString& extension)
{
    // sanitizeFileName keeps "_" as it is, which is what replacing it by "_" gives.
    return QStringLiteral("faktura-otrzymana-") + sanitizeFileName(ksefNumber.value_or(invoice.faText(u"P_2"))) + u'.'
           + extension;
}

} // namespace tinctoria
