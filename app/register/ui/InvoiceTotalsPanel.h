#pragma once

#include <QFrame>

class QLabel;

namespace tinctoria {

class InvoiceRegisterState;
struct RegisterRows;

// The sums of the visible documents in the list currency: gross, payments minus refunds, what is to pay (bold) and,
// when anything was overpaid, what is to be refunded; under them what the sums take in and where KSeF numbers are.
class InvoiceTotalsPanel : public QFrame {
    Q_OBJECT
public:
    InvoiceTotalsPanel(const InvoiceRegisterState& state, QWidget* parent = nullptr);

    void render(const RegisterRows& rows);

private:
    const InvoiceRegisterState& m_state;
    QLabel* m_gross;
    QLabel* m_settled;
    QLabel* m_outstanding;
    QLabel* m_overpaid;
    QLabel* m_scope;
};

} // namespace tinctoria
