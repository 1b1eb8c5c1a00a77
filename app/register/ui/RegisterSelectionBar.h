#pragma once

#include "invoices/model/Invoice.h"

#include <QFrame>

#include <optional>

class QLabel;

namespace tinctoria {

class ModuleIcon;
struct RegisterRowFacts;

// Under the desk's table: the selected document in two lines (number and buyer; kind, payment and KSeF state) with
// what is still to pay, or a hint to select one.
class RegisterSelectionBar : public QFrame {
    Q_OBJECT
public:
    explicit RegisterSelectionBar(QWidget* parent = nullptr);

    void showDocument(const Invoice& document, const RegisterRowFacts& facts);
    void showNothing();

private:
    ModuleIcon* m_icon;
    QLabel* m_title;
    QLabel* m_details;
    QLabel* m_toPayCaption;
    QLabel* m_toPay;
    QLabel* m_hint;
};

} // namespace tinctoria
