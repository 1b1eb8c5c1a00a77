#pragma once
// Events of the top-level window that Qt has no type of its own for.

#include <QEvent>

namespace tinctoria::runner {

// The set of installed system fonts changed (a font was installed or removed).
inline QEvent::Type systemFontChangeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace tinctoria::runner
