/*
 * Turns wrapping on only past shortLength characters: at 60, a text of 60 stays unwrapped and 61
 * wraps.
 */
#include "shell/ui/WrapWhenLong.h"

#include <QLabel>

namespace tinctoria {

void setTextWrappingWhenLong(QLabel& label, const QString& text, qsizetype shortLength)
{
    const bool wraps = text.size() > shortLength;
    if (label.wordWrap() != wraps)
        label.setWordWrap(wraps);
    label.setText(text);
}

} // namespace tinctoria
