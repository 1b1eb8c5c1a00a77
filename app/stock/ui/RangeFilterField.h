#pragma once
// A bound of a range filter: a caption over a 150 px field for a decimal number with its unit after it.

#include <QWidget>

class QLineEdit;

namespace tinctoria {

class RangeFilterField : public QWidget {
    Q_OBJECT
public:
    RangeFilterField(const QString& objectName, const QString& label, const QString& unit, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

} // namespace tinctoria
