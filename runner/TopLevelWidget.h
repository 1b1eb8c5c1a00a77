#pragma once
// The native top-level window of a Win32Window: every event goes to its owner first (the window procedure).

#include <QWidget>

namespace tinctoria::runner {

class Win32Window;

class TopLevelWidget : public QWidget {
    Q_OBJECT
public:
    explicit TopLevelWidget(Win32Window& owner);
    ~TopLevelWidget() override;

    // Forgets the owner; later events get Qt's default handling.
    void detach() { m_owner = nullptr; }

    // Qt's own handling of an event, for the owner's "default window procedure".
    bool defaultEvent(QEvent* event) { return QWidget::event(event); }

protected:
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Win32Window* m_owner;
};

} // namespace tinctoria::runner
