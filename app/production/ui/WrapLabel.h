#pragma once
// A label that wraps its text and remembers the heights it measured: nested layouts ask a wrapping label for its
// height at the same few widths over and over, and each answer lays the whole text out again.

#include <QFont>
#include <QLabel>

#include <array>

namespace tinctoria {

class WrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Measured {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Measured, 4> m_measured;
    mutable std::size_t m_next = 0;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
};

} // namespace tinctoria
