/*
 * Ties one line edit to one keyed text of the invoice editor's state. Typing writes to the state
 * at once, while render() brings text, access and error message back from it. The state is held by
 * reference and therefore has to outlive the field.
 */
#include "invoices/ui/editor/EditorTextField.h"

#include "invoices/editor/InvoiceEditorState.h"
#include "shell/ui/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tinctoria {

EditorTextField::EditorTextField(InvoiceEditorState& state, const QString& key, const QString& label, QWidget* parent,
                                 const QString& note)
    : QWidget(parent)
    , m_state(state)
    , m_key(key)
    , m_edit(new QLineEdit(this))
    , m_error(fieldErrorLine(QStringLiteral("editor-") + key + QStringLiteral("-error"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* caption = fieldCaption(label, this);
    caption->setBuddy(m_edit);
    layout->addWidget(caption);
    m_edit->setObjectName(QStringLiteral("editor-") + key);
    m_edit->setAccessibleName(label);
    m_edit->setText(state.text(key));
    layout->addWidget(m_edit);
    if (!note.isEmpty()) {
        auto* hint = new QLabel(note, this);
        hint->setProperty("textRole", QStringLiteral("secondary"));
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }
    layout->addWidget(m_error);
    // textEdited fires for the user's typing but not for setText(), so the text render() puts in
    // is not sent back to the state.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setText(m_key, text); });
    render();
}

void EditorTextField::render()
{
    const QString text = m_state.text(m_key);
    // Setting an identical text would still move the cursor to the end, which would disturb
    // someone typing in the middle.
    if (m_edit->text() != text)
        m_edit->setText(text);
    // The key's prefix decides whether the field belongs to a party. Such a field becomes
    // read-only when the parties are fixed, so its text can still be selected and copied, whereas
    // a busy state disables the field altogether.
    const bool party = m_key.startsWith(QLatin1String("buyer")) || m_key.startsWith(QLatin1String("seller"))
                       || m_key.startsWith(QLatin1String("recipient"));
    m_edit->setReadOnly(party && m_state.partiesReadOnly());
    m_edit->setEnabled(!m_state.busy() && !m_state.lookupRunning());
    const QString message = m_state.fieldErrors().value(m_key);
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

EditorTextField* addEditorTextField(QList<EditorTextField*>& fields, InvoiceEditorState& state, const QString& key,
                                    const QString& label, QWidget* parent, const QString& note)
{
    auto* field = new EditorTextField(state, key, label, parent, note);
    // The list holds plain pointers for rendering; ownership lies with the parent widget.
    fields.append(field);
    return field;
}

} // namespace tinctoria
