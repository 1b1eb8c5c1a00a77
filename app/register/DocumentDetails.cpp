/*
 * Turns a document, its history and its KSeF statuses into a flat, ordered list of display items.
 * Each item has a kind, a stable name and ready text, so the view needs no knowledge of invoices.
 * The main function adds the buyer, dates, lines and sums first, then the parts that depend on the
 * document, then the KSeF section, history and payments. Amounts come from one shared calculation,
 * and loosely typed JSON is read through helpers that tolerate a value that isn't an object.
 */
#include "register/DocumentDetails.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "einvoicing/KsefStateLabel.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "register/InvoiceAmounts.h"
#include "register/InvoiceDeadline.h"
#include "register/KsefLabels.h"

#include <QLocale>

namespace tinctoria {

namespace {

using Kind = DocumentDetailsItem::Kind;

// Gives every item name the "details-" prefix. Items that repeat get "-" and their index added by
// the caller, as in "details-line-0", so names within a repeated group stay distinct.
DocumentDetailsItem detailsItem(Kind kind, const char* name, QString text = {})
{
    DocumentDetailsItem out;
    out.kind = kind;
    out.name = QStringLiteral("details-") + QString::fromLatin1(name);
    out.text = std::move(text);
    return out;
}

// An unreadable currency falls back to PLN so that the details can still be shown instead of
// failing on the exception.
QString detailsCurrency(const Invoice& document)
{
    try {
        return document.currency();
    } catch (const FormatError&) {
        return QStringLiteral("PLN");
    }
}

// JSON that isn't an object reads as empty text, so a missing buyer or a damaged history entry
// leaves a blank and doesn't stop the list.
QString detailsMapText(const Json& map, std::string_view key)
{
    return map.is_object() ? json::textOrEmpty(map, key) : QString();
}

// Sums the contract's lines, which are separate from the document's own lines and so aren't
// covered by its computed amounts.
qint64 detailsLinesGross(const QList<InvoiceLine>& lines)
{
    qint64 sum = 0;
    for (const InvoiceLine& line : lines)
        sum += line.netAmount() + line.vatAmount();
    return sum;
}

} // namespace

QString documentDetailsTitle(const Invoice& document)
{
    return invoiceKindLabel(document.kind) + QLatin1Char(' ') + document.number;
}

// An event without a translation is shown under its raw key, so new kinds of event still appear.
QString historyEventText(const QString& event)
{
    if (event == u"issue")
        return QStringLiteral("Wystawiono dokument");
    if (event == u"payment")
        return QStringLiteral("Zapisano rozliczenie");
    if (event == u"save")
        return QStringLiteral("Zapisano szkic");
    if (event == u"import")
        return QStringLiteral("Przeniesiono dokument");
    if (event == u"delete")
        return QStringLiteral("Usunięto szkic");
    return event;
}

// Converts a scaled integer to the shortest text that keeps its value, with at least one decimal:
// 1500 with divisor 1000 gives "1.5", and 2000 gives "2.0". The 'f' format avoids exponent
// notation. The divisor must not be zero.
QString shortestDecimal(qint64 value, int divisor)
{
    QString text = QString::number(double(value) / divisor, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The quantity is held in thousandths and the discount in hundredths of a percent, so 2500 is
// shown as 2.5 and a discount of 1250 as 12.5%. Any price mode other than "gross" is labelled net.
QString detailsLineSubtitle(const InvoiceLine& line, const QString& currency)
{
    return shortestDecimal(line.quantity, 1000) + QLatin1Char(' ') + line.unit + QStringLiteral(" × ")
           + formatMoney(line.price, currency) + QLatin1Char(' ')
           + (line.priceMode == u"gross" ? QStringLiteral("brutto") : QStringLiteral("netto"))
           + QStringLiteral(" • rabat ") + shortestDecimal(line.discountBps, 100) + QStringLiteral("% • VAT ")
           + line.vat;
}

// Builds the KSeF part as a list of its own, from the state line through the optional stored
// details to the button that opens the panel.
QList<DocumentDetailsItem> ksefSectionItems(const Invoice& document, const KsefStatusMap& statuses,
                                            bool statusesUnavailable)
{
    QList<DocumentDetailsItem> items;
    // A proforma gets a fixed text and its badge isn't asked for, since it stays outside KSeF.
    items.append(detailsItem(
        Kind::text, "ksef-state",
        document.kind == u"proforma"
            ? QStringLiteral("Proforma · poza KSeF")
            : QString(QStringLiteral("KSeF produkcyjny · ") + ksefBadgeText(document, statuses, statusesUnavailable))));
    // The end test has to come before the entry is read. A document without a status entry still
    // gets the state line and the button.
    const auto found = statuses.constFind(document.id);
    if (found != statuses.constEnd() && found->is_object()) {
        const QString number = json::textOrEmpty(*found, "ksefNumber");
        if (!number.isEmpty())
            items.append(detailsItem(Kind::text, "ksef-number", QStringLiteral("Numer KSeF: ") + number));
        const QString state = json::textOrEmpty(*found, "state");
        // The stored state is added only when current statuses can't be had, and is labelled as
        // the last record so that it isn't taken for the present one.
        if (statusesUnavailable && !state.isEmpty())
            items.append(
                detailsItem(Kind::text, "ksef-last", QStringLiteral("Ostatni zapis: ") + ksefStateLabel(state)));
    }
    items.append(detailsItem(Kind::ksefButton, "ksef-open", QStringLiteral("Wysyłka, status i UPO")));
    return items;
}

// The order of the appends is the order on screen. Optional parts are left out entirely when their
// data is empty, while the dividers and headings of the KSeF and history sections are added in
// every case.
QList<DocumentDetailsItem> documentDetailsItems(const Invoice& document, const QList<Json>& history,
                                                const KsefStatusMap& statuses, bool statusesUnavailable, QDate today)
{
    // Resolved once, so that the line prices, sums and payments below share the same currency and
    // the same fallback.
    const QString currency = detailsCurrency(document);
    // Computed once and used for both the deadline and the sums, so the two can't disagree about
    // what is left to pay.
    const InvoiceAmounts amounts = invoiceAmounts(document);
    QList<DocumentDetailsItem> items;
    items.append(detailsItem(Kind::text, "buyer",
                             detailsMapText(document.buyer, "name") + QLatin1Char('\n')
                                 + detailsMapText(document.buyer, "address") + QStringLiteral("\nNIP: ")
                                 + detailsMapText(document.buyer, "nip")));
    items.append(detailsItem(Kind::divider, "divider-buyer"));
    items.append(detailsItem(Kind::text, "dates",
                             QStringLiteral("Wystawiono: ") + document.issueDate + QStringLiteral("\nSprzedaż: ")
                                 + document.saleDate + QStringLiteral("\nTermin: ") + document.dueDate));
    items.append(
        detailsItem(Kind::deadline, "deadline", invoiceDeadlineText(invoiceDeadline(document, amounts, today))));
    items.append(detailsItem(Kind::text, "method", QStringLiteral("Sposób płatności: ") + document.method));
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const InvoiceLine& line = document.lines.at(i);
        DocumentDetailsItem tile = detailsItem(Kind::line, "line", line.name);
        // The index keeps two lines with the same product name apart.
        tile.name += QLatin1Char('-') + QString::number(i);
        tile.subtitle = detailsLineSubtitle(line, currency);
        tile.trailing = formatMoney(line.netAmount() + line.vatAmount(), currency);
        items.append(tile);
    }
    items.append(detailsItem(Kind::text, "sums",
                             QStringLiteral("Netto: ") + formatMoney(amounts.net, currency) + QStringLiteral("\nVAT: ")
                                 + formatMoney(amounts.vat, currency) + QStringLiteral("\nBrutto: ")
                                 + formatMoney(amounts.gross, currency) + QStringLiteral("\nPozostało: ")
                                 + formatMoney(amounts.toPay, currency)));
    // The original's number decides whether this is shown, not the document's kind. The reason may
    // be empty, and the text then ends after the colon.
    if (!document.originalNumber.isEmpty())
        items.append(detailsItem(Kind::text, "correction",
                                 QStringLiteral("Korekta do ") + document.originalNumber + QStringLiteral(": ")
                                     + document.reason));
    if (!document.notes.isEmpty())
        items.append(detailsItem(Kind::text, "notes", document.notes));
    if (!document.proformaNumber.isEmpty())
        items.append(
            detailsItem(Kind::text, "proforma", QStringLiteral("Na podstawie proformy ") + document.proformaNumber));
    // A contract id marks a document that belongs to a transaction, such as a final invoice. The
    // block shows the contract's number and value, then one item for each earlier document it
    // refers to.
    if (!document.contractId().isEmpty()) {
        items.append(detailsItem(Kind::divider, "divider-contract"));
        items.append(
            detailsItem(Kind::text, "contract",
                        QStringLiteral("Transakcja: ") + detailsMapText(document.settlement, "contractNumber")));
        // The transaction's value is kept in złoty, whatever the document's currency.
        items.append(detailsItem(Kind::text, "contract-value",
                                 QStringLiteral("Wartość zamówienia: ")
                                     + formatMoney(detailsLinesGross(document.contractLines()))));
        const QList<Json> references = document.references();
        for (qsizetype i = 0; i < references.size(); ++i) {
            DocumentDetailsItem settled =
                detailsItem(Kind::text, "reference",
                            QStringLiteral("Rozliczenie ") + detailsMapText(references.at(i), "number")
                                + QStringLiteral(" · ") + detailsMapText(references.at(i), "issueDate"));
            settled.name += QLatin1Char('-') + QString::number(i);
            items.append(settled);
        }
    }
    // Tells the reader that payments belong on the resulting invoice, since a converted document
    // no longer collects them.
    if (isConverted(document))
        items.append(detailsItem(Kind::text, "converted",
                                 QStringLiteral("Przekształcona w fakturę ") + document.convertedNumber
                                     + QStringLiteral(" — wpłaty rozliczaj na fakturze.")));
    items.append(detailsItem(Kind::divider, "divider-ksef"));
    items.append(ksefSectionItems(document, statuses, statusesUnavailable));
    items.append(detailsItem(Kind::divider, "divider-history"));
    items.append(detailsItem(Kind::heading, "history", QStringLiteral("Historia rozliczeń")));
    // Entries keep the order they were passed in; nothing is sorted here. The creation time is
    // shown as the text that was received.
    for (qsizetype i = 0; i < history.size(); ++i) {
        DocumentDetailsItem event = detailsItem(Kind::text, "event",
                                                detailsMapText(history.at(i), "created_at") + QStringLiteral(" · ")
                                                    + historyEventText(detailsMapText(history.at(i), "event")));
        event.name += QLatin1Char('-') + QString::number(i);
        items.append(event);
    }
    // A payments value of any other type is treated as an empty list, so the loop below can index
    // it as an array.
    const Json payments = document.payments.is_array() ? document.payments : Json::array();
    for (std::size_t i = 0; i < payments.size(); ++i) {
        const Json& payment = payments.at(i);
        // A payment that isn't an object still gets its row, with amount 0 and blank date and
        // note, so the indexes in the names match the positions in the stored list.
        const qint64 amount = payment.is_object() ? json::optInt(payment, "amount") : 0;
        DocumentDetailsItem entry =
            detailsItem(Kind::text, "payment",
                        detailsMapText(payment, "date") + QStringLiteral(": ") + formatMoney(amount, currency)
                            + QLatin1Char(' ') + detailsMapText(payment, "note"));
        entry.name += QLatin1Char('-') + QString::number(qsizetype(i));
        items.append(entry);
    }
    return items;
}

} // namespace tinctoria
