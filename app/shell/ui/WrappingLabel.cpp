#include "shell/ui/WrappingLabel.h"

namespace tinctoria {

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

WrappingLabel::Inputs WrappingLabel::inputs() const
{
    return {text(),      font(),       contentsMargins(), frameWidth(),  margin(),       indent(),
            alignment(), textFormat(), layoutDirection(), minimumSize(), maximumWidth(), wordWrap()};
}

int WrappingLabel::heightForWidth(int width) const
{
    Inputs now = inputs();
    if (!(now == m_measuredFor)) {
        m_measuredFor = std::move(now);
        m_heights.clear();
    }
    for (const QPair<int, int>& measured : std::as_const(m_heights)) {
        if (measured.first == width)
            return measured.second;
    }
    const int height = QLabel::heightForWidth(width);
    if (m_heights.size() == remembered)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

} // namespace tinctoria
