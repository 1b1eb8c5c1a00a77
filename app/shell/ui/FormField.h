#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tinctoria {

// A labelled text field: the label above, the field with an optional leading icon, an optional hint line below.
// The field carries the object name given, so tests find it directly.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& fieldName, const QString& label, const QString& iconName = {}, const QString& hint = {},
              QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void setLabel(const QString& label);
    QString label() const;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
};

// A field's caption for forms laid out by hand (text role "fieldLabel"), wrapping when it is long.
QLabel* fieldCaption(const QString& text, QWidget* parent);
// A field's error line (text role "error"), hidden until the form shows a text in it.
QLabel* fieldErrorLine(const QString& objectName, QWidget* parent);

} // namespace tinctoria
