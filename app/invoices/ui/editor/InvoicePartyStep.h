#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tinctoria {

class CollapsibleGroup;
class EditorTextField;
class InvoiceEditorState;

// The editor's step "Klient": the kind of document, an order to start from, the buyer (a saved customer, the NIP
// lookup, another recipient) and the workshop's own data.
class InvoicePartyStep : public QWidget {
    Q_OBJECT
public:
    InvoicePartyStep(InvoiceEditorState& state, QWidget* parent = nullptr);

    void render();

private:
    void fillOrders();
    void fillCustomers();

    InvoiceEditorState& m_state;
    QFrame* m_kindSection;
    QComboBox* m_kind;
    QFrame* m_orderSection;
    QComboBox* m_orders;
    QWidget* m_customerChoice;
    QComboBox* m_customers;
    QPushButton* m_lookup;
    CollapsibleGroup* m_recipient;
    CollapsibleGroup* m_seller;
    QLabel* m_sellerSummary;
    QList<EditorTextField*> m_fields;
    QList<EditorTextField*> m_recipientFields;
};

} // namespace tinctoria
