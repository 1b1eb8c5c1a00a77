#pragma once

#include <QObject>
#include <QTimer>

namespace tinctoria {

// What every store of the application shares: screens watch changed(), the store calls notify() after each change,
// and dispose() ends it for good.
//
// notify() does not emit at once: it posts one changed() for the end of the current event-loop turn, so an action
// that changes ten things makes the screens render once, and nothing is emitted after dispose().
class StoreBase : public QObject {
    Q_OBJECT
public:
    explicit StoreBase(QObject* parent = nullptr);
    ~StoreBase() override;

    void notify();
    // How many changes notify() has announced so far: a view that rendered at one revision may skip a changed()
    // that brings nothing newer.
    quint64 revision() const noexcept { return m_revision; }
    // Stops the store: no changed() from here on, then the store's own clean-up.
    void dispose();
    bool isDisposed() const noexcept { return m_disposed; }
    // True while a changed() waits for the end of the turn.
    bool hasPendingNotification() const { return m_notifyTimer.isActive(); }

Q_SIGNALS:
    void changed();

protected:
    // The store's own part of dispose(); runs once, after the flag is set.
    virtual void disposeResources() {}

private:
    QTimer m_notifyTimer;
    quint64 m_revision = 0;
    bool m_disposed = false;
};

} // namespace tinctoria
