#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tinctoria {

class InvoiceEditorState;

// A text field on one of the editor's keyed texts: the label, the field (its object name is "editor-" and the
// key), an optional note under it and the message the last step check gave it. What is typed goes to the state;
// render() shows the state's text where it changed elsewhere.
class EditorTextField : public QWidget {
    Q_OBJECT
public:
    EditorTextField(InvoiceEditorState& state, const QString& key, const QString& label, QWidget* parent,
                    const QString& note = {});

    QLineEdit* edit() const { return m_edit; }
    void render();

private:
    InvoiceEditorState& m_state;
    QString m_key;
    QLineEdit* m_edit;
    QLabel* m_error;
};

// Makes a field and keeps it in `fields`, which the step renders together.
EditorTextField* addEditorTextField(QList<EditorTextField*>& fields, InvoiceEditorState& state, const QString& key,
                                    const QString& label, QWidget* parent, const QString& note = {});

} // namespace tinctoria
