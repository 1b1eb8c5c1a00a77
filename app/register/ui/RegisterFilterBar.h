#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tinctoria {

class CollapsibleGroup;
class InvoiceRegisterState;

// The register's filter bar: the payment-method chip (while a method is chosen), "Nowa faktura" (on the narrow list;
// the desk has its own), the search field, the period, "Wyczyść filtry", and the dropdowns "Płatność / dokument",
// "KSeF" and "Waluta listy" with "Więcej filtrów". On the desk the dropdowns stand in a row; on the narrow list
// they fold into "Filtry · …", folded at first. Every change goes to the register's view.
class RegisterFilterBar : public QWidget {
    Q_OBJECT
public:
    RegisterFilterBar(InvoiceRegisterState& state, bool desk, QWidget* parent = nullptr);

    // Shows the register's view and enables what may be used now.
    void render();
    // Ctrl+F: the search field takes the focus with its whole text selected.
    void focusSearch();
    QLineEdit* searchField() const { return m_search; }

    // The entries of the currency dropdown: "PLN", the current list currency, then every currency of the register's
    // documents, each once, in the order first met.
    static QStringList currencyChoices(const InvoiceRegisterState& state);

private:
    void openMoreFilters();

    InvoiceRegisterState& m_state;
    bool m_desk;
    QWidget* m_methodChip;
    QLabel* m_methodText;
    QPushButton* m_newDocument = nullptr;
    QLineEdit* m_search;
    QPushButton* m_period;
    QPushButton* m_clear;
    CollapsibleGroup* m_section = nullptr;
    QComboBox* m_payment;
    QComboBox* m_ksef;
    QComboBox* m_currency;
    QPushButton* m_more;
};

} // namespace tinctoria
