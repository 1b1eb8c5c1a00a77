#pragma once
// Short texts on rounded chips in rows that wrap, drawn by one widget: a list of dozens of colours costs the page
// one widget instead of one per chip.

#include <QStringList>
#include <QWidget>

namespace tinctoria {

class ChipCloud : public QWidget {
    Q_OBJECT
public:
    explicit ChipCloud(QWidget* parent = nullptr);

    void setChips(const QStringList& texts);
    const QStringList& chips() const noexcept { return m_texts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Each chip's box at the width given, in order.
    QList<QRectF> arrange(int width) const;

    QStringList m_texts;
    // Each text's width in the widget's font, measured once per change of the texts or the font.
    mutable QList<double> m_widths;
    mutable QFont m_measuredFont;
    // The last arrangement asked for: layouts ask the height of one width many times over.
    mutable int m_arrangedWidth = -1;
    mutable QList<QRectF> m_arranged;
};

} // namespace tinctoria
