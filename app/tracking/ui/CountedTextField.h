#pragma once
// A captioned text field with a limit and its counter ("12/300") under it, one line or several; the typing stops at
// the limit. The editor carries the object name given, so tests find it directly.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tinctoria {

class CountedTextField : public QWidget {
    Q_OBJECT
public:
    // `lines` 1 gives a one-line field, more a field that many lines high.
    CountedTextField(const QString& objectName, const QString& caption, int maxLength, int lines,
                     QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setReadOnly(bool readOnly);
    QWidget* editor() const;
    QLabel* errorLine() const { return m_error; }
    // Shows the text under the field, or hides the line for none.
    void showError(const QString& text);

signals:
    void textChanged();

private:
    void count();

    int m_maxLength;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QLabel* m_counter;
    QLabel* m_error;
};

} // namespace tinctoria
