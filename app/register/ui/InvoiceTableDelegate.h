#pragma once

#include <QStyledItemDelegate>

namespace tinctoria {

class InvoiceRegisterState;

// A cell of the register's table: the document's icon with its number over its kind, the buyer in two lines at
// most, the issue date, the due date over how it stands (in the deadline's colours), the three amounts (bold where
// an amount is what is still to pay), the payment over the method, and the KSeF state with its icon. The selected
// row is light blue; the others alternate white and a very light grey.
class InvoiceTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    InvoiceTableDelegate(const InvoiceRegisterState& state, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The document icon of a kind and state: "proforma", "advance", "correction", "check" (final), else "draft" or
    // "invoice".
    static QString documentIconKey(const QString& kind, const QString& state);

    // The KSeF cell's text: its font, where it goes in a cell (right of the icon), and its lines there: a state
    // too long for one line ("Status niedostępny", "Oczekiwanie na wynik") wraps onto a second.
    static QFont ksefFont();
    static QRect ksefTextBox(const QRect& cell);
    static QStringList ksefLines(const QString& text, int width);

private:
    const InvoiceRegisterState& m_state;
};

} // namespace tinctoria
