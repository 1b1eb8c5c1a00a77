#pragma once

#include <QCheckBox>

namespace tinctoria {

// A check box whose text wraps onto further lines beside its box, for the long statements a user confirms: a plain
// check box keeps its text on one line and so widens a narrow window or is cut off. A click anywhere on it toggles.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // Where the text starts: after the box and its spacing.
    int textLeft() const;
    int indicatorHeight() const;
    QRect textBounds(int width) const;
};

} // namespace tinctoria
