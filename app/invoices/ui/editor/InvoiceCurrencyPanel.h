#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class InvoiceEditorState;

// The document's currency, and for a foreign one the NBP rate that applies to its VAT: the basis day, the rate as
// fetched, the fetch button and the user's confirmation of currency, rate and dates.
class InvoiceCurrencyPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceCurrencyPanel(InvoiceEditorState& state, QWidget* parent = nullptr);

    void render();

private:
    InvoiceEditorState& m_state;
    QComboBox* m_currency;
    QWidget* m_foreign;
    QLabel* m_basis;
    QLabel* m_rate;
    QPushButton* m_fetch;
    QCheckBox* m_confirmed;
};

} // namespace tinctoria
