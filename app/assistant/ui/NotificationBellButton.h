#pragma once

#include <QPushButton>

namespace tinctoria {

class NotificationBellModel;

// The bell of the shell's header and app bar: a badge with the number of unread alerts when there are any.
class NotificationBellButton : public QPushButton {
    Q_OBJECT
public:
    explicit NotificationBellButton(NotificationBellModel& model, QWidget* parent = nullptr);

private:
    void render();

    NotificationBellModel& m_model;
};

} // namespace tinctoria
