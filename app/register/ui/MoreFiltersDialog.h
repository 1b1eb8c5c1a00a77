#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace tinctoria {

class InvoiceRegisterState;

// "Więcej filtrów": the payment method (the dialog stays open) and six chips of documents by state and kind, each
// of which changes the view and closes the dialog.
class MoreFiltersDialog : public QDialog {
    Q_OBJECT
public:
    MoreFiltersDialog(InvoiceRegisterState& state, QWidget* parent = nullptr);

    // "all", the four methods of the settings, then every other method of the register's documents, each once in
    // the order first met.
    static QStringList methodChoices(const InvoiceRegisterState& state);
    QComboBox* methodCombo() const { return m_method; }

private:
    InvoiceRegisterState& m_state;
    QComboBox* m_method;
};

} // namespace tinctoria
