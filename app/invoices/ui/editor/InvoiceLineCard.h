#pragma once

#include "invoices/editor/InvoiceLineEditorRow.h"
#include "invoices/model/InvoiceLine.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class CollapsibleGroup;
class InvoiceEditorState;
class WrapLayout;

// The card of one line row: what is sold, suggestions from earlier invoices, quantity, unit, price and VAT, the
// line's gross value, the discount and price mode, and the removal. It belongs to the row with its id for the
// row's whole life, so the typing in it survives every change of the other rows.
class InvoiceLineCard : public QFrame {
    Q_OBJECT
public:
    InvoiceLineCard(InvoiceEditorState& state, int rowId, QWidget* parent = nullptr);

    int rowId() const noexcept { return m_rowId; }
    // Shows the row at its position (counted from 0) with the suggestions offered.
    void render(const InvoiceLineEditorRow& row, int position, const QList<InvoiceLine>& suggestions);

private:
    struct Field {
        InvoiceLineEditorRow::Field field;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
    };
    QWidget* makeField(InvoiceLineEditorRow::Field field, const QString& label, QWidget* parent);
    void renderSuggestions(const QList<InvoiceLine>& suggestions);

    InvoiceEditorState& m_state;
    int m_rowId;
    QLabel* m_title;
    QList<Field> m_fields;
    QWidget* m_chips;
    WrapLayout* m_chipLayout;
    QList<InvoiceLine> m_shownSuggestions;
    QComboBox* m_vat;
    QLabel* m_gross;
    CollapsibleGroup* m_discountGroup;
    QComboBox* m_priceMode;
    QPushButton* m_remove;
};

} // namespace tinctoria
