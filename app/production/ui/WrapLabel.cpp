/*
 * Answers repeated height queries from a four-slot cache, which is emptied as soon as the text or
 * font differs from the one measured.
 */
#include "production/ui/WrapLabel.h"

namespace tinctoria {

WrapLabel::WrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrapLabel::heightForWidth(int width) const
{
    if (text() != m_measuredText || font() != m_measuredFont) {
        m_measured.fill({});
        m_measuredText = text();
        m_measuredFont = font();
    }
    for (const Measured& entry : m_measured) {
        if (entry.width == width)
            return entry.height;
    }
    const int height = QLabel::heightForWidth(width);
    // A fifth width replaces the oldest entry, as m_next runs 0, 1, 2, 3 and back to 0.
    m_measured[m_next] = {width, height};
    m_next = (m_next + 1) % m_measured.size();
    return height;
}

} // namespace tinctoria
