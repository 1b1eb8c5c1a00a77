#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QVBoxLayout;

namespace tinctoria {

class EditorTextField;
class InvoiceEditorState;
struct Invoice;
struct InvoiceLine;

// The editor's step "Podgląd": the document exactly as it would be stored, the warnings of its kind, the reason for
// a further invoice of an order, and the tick that confirms it before issuing.
class InvoicePreviewStep : public QWidget {
    Q_OBJECT
public:
    InvoicePreviewStep(InvoiceEditorState& state, QWidget* parent = nullptr);

    // Rebuilt from the state each time; only the reason field and the tick are kept.
    void render();

private:
    void addText(const QString& text, const QString& objectName = {}, const QString& role = {});
    void addDivider();
    void addLine(const InvoiceLine& line, const QString& currency);
    void fillDocument(const Invoice& document);

    InvoiceEditorState& m_state;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    QFrame* m_duplicate;
    QLabel* m_duplicateNumbers;
    EditorTextField* m_duplicateReason;
    QCheckBox* m_confirmed;
};

} // namespace tinctoria
