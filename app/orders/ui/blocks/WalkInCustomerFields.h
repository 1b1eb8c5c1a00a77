#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tinctoria {

// The name and phone of a one-off customer, kept only with the order. The embedding form owns the texts.
class WalkInCustomerFields : public QWidget {
    Q_OBJECT
public:
    explicit WalkInCustomerFields(QWidget* parent = nullptr);

    // Replaces the texts without reporting them back.
    void setValues(const QString& name, const QString& phone);
    // Errors show only once the form asked for them (its first save attempt).
    void setShowErrors(bool show);
    void setReadOnly(bool readOnly);

signals:
    void nameEdited(const QString& name);
    void phoneEdited(const QString& phone);

private:
    void updateErrors();

    bool m_showErrors = false;
    QLineEdit* m_name;
    QLineEdit* m_phone;
    QLabel* m_nameError;
    QLabel* m_phoneError;
};

} // namespace tinctoria
