#pragma once

#include <QString>

class QLabel;

namespace tinctoria {

// Sets the label's text and lets it wrap only when the text is long. A wrapping label is laid out anew at every
// layout of its page, so long lists of cards whose lines are mostly short (numbers, dates, fixed phrases) keep their
// short lines on one line and stay cheap to refill at every keystroke of a search.
void setTextWrappingWhenLong(QLabel& label, const QString& text, qsizetype shortLength = 60);

} // namespace tinctoria
