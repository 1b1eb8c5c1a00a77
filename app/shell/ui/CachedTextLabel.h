#pragma once

#include <QLabel>

#include <memory>

class QTextLayout;

namespace tinctoria {

// A label of plain text that shapes its text once per text, font and width. A QLabel shapes its text again for each
// of its size hints, for every height a layout asks and for every paint; the cards of a long list, filled again as
// the user types, spent most of a keystroke on that. This one keeps the laid-out text and answers the hints, the
// heights and the paint from it, with QLabel's own measures. A label that shows rich text, a picture, a frame, an
// indent, selectable text or a shortcut, or that is disabled, is a QLabel in every respect.
class CachedTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit CachedTextLabel(QWidget* parent = nullptr);
    explicit CachedTextLabel(const QString& text, QWidget* parent = nullptr);
    ~CachedTextLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines;
    struct Laid;

    // Whether the label is one this class draws and measures; otherwise QLabel does both.
    bool isPlainLine() const;
    bool isDrawnHere() const;
    int textFlags() const;
    // What is kept of the text shown now; forgotten when text, font or flags change.
    Laid& current() const;
    // The text laid out in lines of `lineWidth` (no limit without word wrap); only for a label drawn here.
    const Lines& linesAt(qreal lineWidth) const;
    // QLabel's size for a width (-1: none), with margins and the minimum size.
    QSize sizeFor(int width) const;

    mutable std::unique_ptr<Laid> m_laid;
};

} // namespace tinctoria
