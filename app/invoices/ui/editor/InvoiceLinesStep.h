#pragma once

#include <QDate>
#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class CollapsibleGroup;
class EditorTextField;
class InvoiceCurrencyPanel;
class InvoiceEditorState;
class InvoiceLineCard;

// The editor's step "Pozycje i płatność": the line cards and the ways to add lines, the dates, the payment, the
// VAT exemption basis and the further options with the currency.
class InvoiceLinesStep : public QWidget {
    Q_OBJECT
public:
    InvoiceLinesStep(InvoiceEditorState& state, QWidget* parent = nullptr);

    void render();

private:
    QPushButton* dateButton(const QString& objectName, QWidget* parent);
    void pickDate(QDate shown, std::function<void(QDate)> store);
    void renderCards();
    void renderMethods();

    InvoiceEditorState& m_state;
    QLabel* m_orderNote;
    QFrame* m_correction;
    QLabel* m_correctionTitle;
    QLabel* m_previousCorrection;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QHash<int, InvoiceLineCard*> m_cardsByRow;
    QPushButton* m_addLine;
    QToolButton* m_catalogue;
    QPushButton* m_issueDate;
    QPushButton* m_saleDate;
    QPushButton* m_dueDate;
    QComboBox* m_method;
    QWidget* m_accountBox;
    QWidget* m_exemptionBox;
    QComboBox* m_exemptionType;
    CollapsibleGroup* m_more;
    InvoiceCurrencyPanel* m_currency;
    QCheckBox* m_mpp;
    QComboBox* m_language;
    QList<EditorTextField*> m_fields;
};

} // namespace tinctoria
