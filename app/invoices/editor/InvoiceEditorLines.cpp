// The line rows of the invoice editor and the document they build.

#include "invoices/editor/InvoiceEditorState.h"

#include "base/Formatting.h"
#include "invoices/model/SettlementInvoices.h"

#include <QMap>

namespace tinctoria {

// Setting the text a row already holds is not an edit, so a field that merely repeats its value
// does not mark the document as changed. An unknown row id is ignored.
void InvoiceEditorState::setRowText(int rowId, InvoiceLineEditorRow::Field field, const QString& text)
{
    InvoiceLineEditorRow* row = rowById(rowId);
    if (!row || row->text(field) == text)
        return;
    row->text(field) = text;
    markChanged();
}

void InvoiceEditorState::setRowVat(int rowId, const QString& vat)
{
    InvoiceLineEditorRow* row = rowById(rowId);
    if (!row || row->vat == vat)
        return;
    row->vat = vat;
    markChanged();
}

void InvoiceEditorState::setRowPriceMode(int rowId, const QString& priceMode)
{
    InvoiceLineEditorRow* row = rowById(rowId);
    if (!row || row->priceMode == priceMode)
        return;
    row->priceMode = priceMode;
    markChanged();
}

void InvoiceEditorState::addEmptyLine()
{
    appendRow(newLine({}));
    markChanged();
}

// The catalogue is offered for PLN documents only. Entries that cannot be read are left out, so a
// position in this list may differ from the position in the settings.
QList<InvoiceLine> InvoiceEditorState::catalogueEntries() const
{
    const Json catalogue = json::valueOrNull(m_inputs.settings, "serviceCatalog");
    if (m_currency != u"PLN" || !catalogue.is_array())
        return {};
    QList<InvoiceLine> entries;
    for (const Json& entry : catalogue) {
        try {
            entries.append(InvoiceLine::fromJson(entry));
        } catch (const FormatError&) {
            // An entry that does not read is not offered; the catalogue dialog shows and mends it.
        }
    }
    return entries;
}

// The index counts in catalogueEntries(), not in the stored catalogue, and one out of range does
// nothing.
void InvoiceEditorState::addCatalogueLine(int index)
{
    const QList<InvoiceLine> entries = catalogueEntries();
    if (index < 0 || index >= entries.size())
        return;
    // A new document's placeholder line gives way to the first real service.
    if (m_rows.size() == 1 && m_rows.first().toLine().price == 0)
        m_rows.clear();
    appendRow(entries.at(index));
    markChanged();
}

// An ordinary document keeps at least one row. A correction may lose them all, because
// buildDocument() still adds the negated original lines, which then cancel the whole document.
void InvoiceEditorState::removeLine(int rowId)
{
    if (m_rows.size() < 2 && !isCorrection())
        return;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == rowId) {
            m_rows.removeAt(i);
            markChanged();
            // Leaves at once, since the removal has shifted the rows behind this index.
            return;
        }
    }
}

// Collects lines from issued invoices in the editor's currency, leaving out other kinds of
// document and lines with a negative price.
QList<InvoiceLine> InvoiceEditorState::lineSuggestions() const
{
    // One entry per line name in the order the names first appear, holding the line met last under that name.
    QList<InvoiceLine> table;
    QHash<QString, qsizetype> positions;
    for (const Invoice& candidate : m_inputs.documents) {
        if (candidate.state != u"issued" || candidate.kind != u"invoice")
            continue;
        QString currency;
        try {
            currency = candidate.currency();
        } catch (const FormatError&) {
            // A document whose currency cannot be read is passed over, so one bad record does not
            // cost the user the other suggestions.
            continue;
        }
        if (currency != m_currency)
            continue;
        for (const InvoiceLine& line : candidate.lines) {
            if (line.price < 0)
                continue;
            const auto at = positions.constFind(line.name);
            if (at != positions.constEnd()) {
                // Replaces the content but keeps the place: the names A, B, A give A with its last
                // line, then B.
                table[*at] = line;
            } else {
                positions.insert(line.name, table.size());
                table.append(line);
            }
        }
    }
    // Gives the first five names, or fewer when there are not as many.
    return table.mid(0, 5);
}

// Takes over name, unit, price, VAT and price mode, and resets the discount to 0. The row's other
// texts stay as typed.
void InvoiceEditorState::applyLineSuggestion(int rowId, const InvoiceLine& line)
{
    InvoiceLineEditorRow* row = rowById(rowId);
    if (!row || m_busy)
        return;
    const InvoiceLineTexts shown = invoiceLineTexts(line);
    row->texts.name = line.name;
    row->texts.unit = line.unit;
    row->texts.price = shown.price;
    row->texts.discount = QStringLiteral("0");
    row->vat = line.vat;
    row->priceMode = line.priceMode;
    markChanged();
}

// Builds the document from the current inputs without changing the editor. It may throw on inputs
// that cannot be read, and its callers catch that: autosaveDraft() gives up quietly, saveOrIssue()
// shows the message.
Invoice InvoiceEditorState::buildDocument() const
{
    QList<InvoiceLine> rowLines;
    rowLines.reserve(m_rows.size());
    for (const InvoiceLineEditorRow& row : m_rows)
        rowLines.append(row.toLine());
    // On a final invoice the rows describe the whole contract, and the lines of the referenced
    // documents are taken off: rows of 1000 after an advance of 300 give lines of 1000 and -300,
    // together 700.
    const bool settlesFinal = isFinalOrFinalCorrection();
    QList<InvoiceLine> settledLines = rowLines;
    if (settlesFinal)
        settledLines += negatedLines(referencedLines(m_document.references()));
    // A correction carries the difference: an original line of 100 corrected to 120 gives -100 and
    // 120, together 20.
    const QList<InvoiceLine> lines =
        isCorrection() ? negatedLines(m_document.originalLines) + settledLines : settledLines;

    // Starts from the document's own extras, so keys the editor does not know are kept.
    Json extras = m_document.extras.is_object() ? m_document.extras : Json::object();
    extras["mpp"] = m_mpp;
    extras["language"] = json::utf8(m_language);
    extras["currency"] = json::utf8(m_currency);
    extras["fxConfirmed"] = m_fxConfirmed;
    extras["exemptionBasisType"] = json::utf8(m_exemptionBasisType);
    extras["recipientName"] = json::utf8(text(QStringLiteral("recipientName")).trimmed());
    extras["recipientAddress"] = json::utf8(text(QStringLiteral("recipientAddress")).trimmed());
    // A key missing from the current rate is erased, otherwise the document's former rate would
    // stay in the copied extras.
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"}) {
        if (m_exchangeRate.contains(key))
            extras[key] = m_exchangeRate.at(key);
        else
            extras.erase(key);
    }

    // The prefix joins with the field names used by text(), so "buyer" reads buyerName,
    // buyerAddress and buyerNip.
    const auto party = [this](const char* prefix) {
        const QString base = QString::fromLatin1(prefix);
        json::MapBuilder map(3);
        map.add("name", json::value(text(base + QStringLiteral("Name")).trimmed()));
        map.add("address", json::value(text(base + QStringLiteral("Address")).trimmed()));
        map.add("nip", json::value(text(base + QStringLiteral("Nip")).trimmed()));
        return map.take();
    };

    Json overlay = Json::object();
    overlay["kind"] = json::utf8(m_kind);
    overlay["extras"] = std::move(extras);
    overlay["orderId"] = json::utf8(m_orderId);
    overlay["orderNumber"] = json::utf8(m_orderNumber);
    overlay["issueDate"] = json::utf8(formatDateIso(m_issueDate));
    overlay["saleDate"] = json::utf8(formatDateIso(m_saleDate));
    overlay["dueDate"] = json::utf8(formatDateIso(m_dueDate));
    overlay["seller"] = party("seller");
    overlay["buyer"] = party("buyer");
    overlay["lines"] = invoiceLinesToJson(lines);
    if (settlesFinal) {
        Json settlement = m_document.settlement.is_object() ? m_document.settlement : Json::object();
        // Keeps the rows before the deduction, as "lines" already contains the negated advances.
        settlement["contractLines"] = invoiceLinesToJson(rowLines);
        overlay["settlement"] = std::move(settlement);
    }
    // The corrected state without the negated originals; other documents get an empty array, which
    // also clears an older value.
    overlay["replacementLines"] = isCorrection() ? invoiceLinesToJson(settledLines) : Json::array();
    overlay["method"] = json::utf8(m_method);
    for (const char* key : {"account", "notes", "exemption", "reason", "duplicateReason"})
        overlay[key] = json::utf8(text(QString::fromLatin1(key)).trimmed());
    // Whatever the overlay does not name is left to the document being edited.
    return m_document.copyWith(overlay);
}

} // namespace tinctoria
