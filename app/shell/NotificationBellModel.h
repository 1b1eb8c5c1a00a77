#pragma once

#include <QObject>

namespace tinctoria {

// What the notification bell shows: the number of unread workshop alerts. The alerts themselves arrive with the
// assistant; until then there are none.
class NotificationBellModel : public QObject {
    Q_OBJECT
public:
    explicit NotificationBellModel(QObject* parent = nullptr);

    int unreadCount() const noexcept { return m_unread; }
    void dispose();
    bool isDisposed() const noexcept { return m_disposed; }

Q_SIGNALS:
    void changed();

private:
    int m_unread = 0;
    bool m_disposed = false;
};

} // namespace tinctoria
