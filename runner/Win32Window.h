#pragma once
// The runner's plain top-level window: created hidden at a DPI-scaled position and size, themed like the desktop,
// with one content widget filling its client area, optionally ending the event loop when closed.

#include "runner/WindowClassRegistrar.h"
#include "runner/WindowGeometry.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QEvent;

namespace tinctoria::runner {

class TopLevelWidget;

class Win32Window {
public:
    // `dpiSource` tells the DPI of the screen under the window's origin.
    explicit Win32Window(DpiSource dpiSource = screenDpiAt);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Origin and size in logical pixels. True when the window exists and onCreated accepted it; the window stays
    // hidden until show().
    bool create(const QString& title, QPoint origin, QSize size);
    void destroy();
    // Shows the window in its normal state; whether it was visible before.
    bool show();
    // Makes `content` a child filling the client area and gives it the focus. The window owns it from then on.
    void setContent(QWidget* content);
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    QRect clientArea() const;

    // The top-level window, or null before creation and after destruction.
    QWidget* handle() const;
    QWidget* content() const { return m_content; }

    // The window procedure: every event of the top-level window comes here first.
    virtual bool handleMessage(QEvent* event);

protected:
    // Called once the window exists; false makes create() fail.
    virtual bool onCreated();
    // Called before the window is destroyed.
    virtual void onDestroying();

private:
    void onClosed();

    DpiSource m_dpiSource;
    QPointer<TopLevelWidget> m_window;
    QPointer<QWidget> m_content;
    bool m_quitOnClose = false;
};

} // namespace tinctoria::runner
