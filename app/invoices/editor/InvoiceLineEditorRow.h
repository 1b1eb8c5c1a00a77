#pragma once

#include "invoices/model/InvoiceLine.h"
#include "invoices/model/InvoiceLineText.h"

#include <QString>

namespace tinctoria {

// One editable line of the invoice editor: the five texts as the user typed them, the VAT code and the price mode.
// The id names the row while it lives, so a screen can keep the row's card (and the typing in it) across changes.
struct InvoiceLineEditorRow {
    enum class Field { name, quantity, price, unit, discount };

    int id = 0;
    InvoiceLineTexts texts;
    QString vat = QStringLiteral("23");
    QString priceMode = QStringLiteral("net");

    bool operator==(const InvoiceLineEditorRow&) const = default;

    const QString& text(Field field) const;
    QString& text(Field field);

    static InvoiceLineEditorRow fromLine(const InvoiceLine& line, int id);
    // The line the texts stand for, name and unit trimmed; a number text that does not read counts as 0.
    InvoiceLine toLine() const;
};

} // namespace tinctoria
