#pragma once

#include <QFrame>
#include <QString>

namespace tinctoria {

// A compact white icon and label on a translucent pale fill, for dark backgrounds.
class IconChip : public QFrame {
    Q_OBJECT
public:
    IconChip(const QString& iconName, const QString& label, QWidget* parent = nullptr);
};

} // namespace tinctoria
