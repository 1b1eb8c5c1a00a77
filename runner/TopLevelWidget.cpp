/*
 * Routes a native window's events to its owner, or to QWidget once detach() has cleared the owner.
 * Native messages go to the platform layer first, whether or not an owner is set.
 */
#include "runner/TopLevelWidget.h"

#include "runner/Platform.h"
#include "runner/Win32Window.h"

namespace tinctoria::runner {

TopLevelWidget::TopLevelWidget(Win32Window& owner)
    : m_owner(&owner)
{
    setObjectName(WindowClassRegistrar::className());
}

TopLevelWidget::~TopLevelWidget() = default;

bool TopLevelWidget::event(QEvent* event) { return m_owner ? m_owner->handleMessage(event) : QWidget::event(event); }

bool TopLevelWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (const auto handled = platform::handleNativeWindowMessage(this, eventType, message)) {
        *result = *handled;
        // True stops Qt's own processing, with `*result` as the answer to the system.
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace tinctoria::runner
