#pragma once
// A bordered tile with an icon, a bold title, a second line and a switch at its end: the on/off control of a
// service or a layer in the order forms.

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;

namespace tinctoria {

class SwitchTile : public QFrame {
    Q_OBJECT
public:
    SwitchTile(const QString& name, const QString& iconName, const QString& title, const QString& subtitle, bool on,
               QWidget* parent = nullptr);

    bool isOn() const;
    // Sets the switch without reporting it.
    void setOn(bool on);
    void setSubtitle(const QString& subtitle);
    QCheckBox* toggle() const { return m_switch; }

signals:
    void switched(bool on);

private:
    QLabel* m_subtitle;
    QCheckBox* m_switch;
};

} // namespace tinctoria
