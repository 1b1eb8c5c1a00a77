#pragma once
// A labelled amount field with its unit after the value and an optional help line below.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tinctoria {

class PriceInput : public QWidget {
    Q_OBJECT
public:
    PriceInput(const QString& name, const QString& text, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void setTexts(const QString& label, const QString& unit, const QString& help);
    // Replaces the field's text only when it differs, so typing is never disturbed.
    void setText(const QString& text);
    QString help() const;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_unit;
    QLabel* m_help;
};

} // namespace tinctoria
