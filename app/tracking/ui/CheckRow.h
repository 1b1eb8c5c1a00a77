#pragma once
// A check box whose text wraps on a narrow window instead of being cut; a click on the text ticks it too. The box
// carries the object name given, so tests find it directly.

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tinctoria {

class CheckRow : public QWidget {
    Q_OBJECT
public:
    CheckRow(const QString& objectName, const QString& text, bool checked, QWidget* parent = nullptr);

    QCheckBox* box() const noexcept { return m_box; }
    bool isChecked() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box;
    QLabel* m_text;
};

} // namespace tinctoria
