/*
 * Turns a stored invoice line into editable texts and back. toLine() builds its line from the
 * texts, the VAT code and the price mode alone, so the row's id never reaches it.
 */
#include "invoices/editor/InvoiceLineEditorRow.h"

namespace tinctoria {

const QString& InvoiceLineEditorRow::text(Field field) const
{
    switch (field) {
    case Field::name:
        return texts.name;
    case Field::quantity:
        return texts.quantity;
    case Field::price:
        return texts.price;
    case Field::unit:
        return texts.unit;
    case Field::discount:
        return texts.discount;
    }
    return texts.name;
}

QString& InvoiceLineEditorRow::text(Field field)
{
    // Reuses the const overload's choice of field; const may be cast away because this overload
    // runs only on a non-const row.
    return const_cast<QString&>(static_cast<const InvoiceLineEditorRow&>(*this).text(field));
}

InvoiceLineEditorRow InvoiceLineEditorRow::fromLine(const InvoiceLine& line, int id)
{
    InvoiceLineEditorRow row;
    row.id = id;
    row.texts = invoiceLineTexts(line);
    row.vat = line.vat;
    row.priceMode = line.priceMode;
    return row;
}

InvoiceLine InvoiceLineEditorRow::toLine() const
{
    InvoiceLine line = invoiceLineFromTexts(texts, vat, priceMode);
    line.name = line.name.trimmed();
    line.unit = line.unit.trimmed();
    return line;
}

} // namespace tinctoria
