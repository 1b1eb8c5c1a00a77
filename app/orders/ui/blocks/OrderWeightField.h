#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tinctoria {

// The optional total weight of the order's elements in kg. The embedding form owns the text; every edit is reported.
class OrderWeightField : public QWidget {
    Q_OBJECT
public:
    explicit OrderWeightField(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // While on, the field shows what validateWeightKg says about its text.
    void setShowValidation(bool show);
    void setReadOnly(bool readOnly);

signals:
    void changed(const QString& text);

private:
    void updateError();

    bool m_showValidation = false;
    QLineEdit* m_edit;
    QLabel* m_error;
};

} // namespace tinctoria
