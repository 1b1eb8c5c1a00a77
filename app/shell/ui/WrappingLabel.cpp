/*
 * Word wrap is switched on in both constructors, so a label wraps however it is created.
 */
#include "shell/ui/WrappingLabel.h"

namespace tinctoria {

WrappingLabel::WrappingLabel(QWidget* parent)
    : CachedTextLabel(parent)
{
    setWordWrap(true);
}

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent)
    : CachedTextLabel(text, parent)
{
    setWordWrap(true);
}

} // namespace tinctoria
