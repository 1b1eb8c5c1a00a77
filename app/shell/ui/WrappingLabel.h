#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

namespace tinctoria {

// A word-wrapped label that remembers the heights it measured. A layout asks a wrapped label for its height at a
// width several times per pass (its minimum and its preferred height, through each enclosing layout), and QLabel
// lays its whole text out again for every question; here a width is measured once until the text or anything the
// measure depends on (font, margins, alignment, size limits) changes.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // What QLabel's measure of a text at a width depends on, besides the width.
    struct Inputs {
        QString text;
        QFont font;
        QMargins margins;
        int frameWidth = 0;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QSize minimum;
        int maximumWidth = 0;
        bool wordWrap = false;

        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;

    static constexpr qsizetype remembered = 4;
    mutable Inputs m_measuredFor;
    mutable QList<QPair<int, int>> m_heights; // width → height, newest last
};

} // namespace tinctoria
