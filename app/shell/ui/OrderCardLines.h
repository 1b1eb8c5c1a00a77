#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

namespace tinctoria {

// One text a card shows (an order's, an installation's), as a reader (a test, a screen reader) sees it. The names
// keep the order card's, where these were first drawn.
struct OrderCardLine {
    QString key; // the line's name, e.g. "order-deadline"; empty for lines without one
    QString text;
    QColor colour; // invalid: the widget's text colour
    bool bold = false;
    bool operator==(const OrderCardLine&) const = default;
};

// A small rounded tile of `fill` with `finish` written small on it, drawn into `rect` (the colour swatch of a card).
void paintColourTile(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish);

// A run of a card's texts drawn by one widget: word-wrapped lines, the colour swatch with its text, badge
// chips and framed boxes of lines. A list shows dozens of cards at once, and a label per line made the text
// layout and the layout passes the larger part of showing them; here each text is shaped once per width.
class OrderCardLines : public QWidget {
    Q_OBJECT
public:
    explicit OrderCardLines(QWidget* parent = nullptr);
    ~OrderCardLines() override;

    // Forgets every line, swatch, badge and box, for a card filled again with other texts.
    void clear();
    // The font size of a line: the widget's font, or a pixel size of its own (a title).
    void addLine(OrderCardLine line, int pixelSize = 0);
    // A colour tile (46 × 28) with the finish written on it, and the line beside it.
    void addSwatch(const QColor& fill, const QString& finish, OrderCardLine line);
    void addBadges(const QStringList& badges, const QString& key);
    // Lines added between these two are drawn in a rounded box of the given colours.
    void beginBox(const QColor& fill, const QColor& border);
    void endBox();

    // The room between two lines outside boxes (4 unless set).
    void setSpacing(int spacing);
    bool isEmpty() const noexcept { return m_items.empty(); }
    // Every text in drawing order; the badges each as a line of their own.
    QList<OrderCardLine> lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Kind { text, swatch, badges };
    struct Item {
        Kind kind = Kind::text;
        OrderCardLine line;
        int pixelSize = 0;
        QColor swatchFill;
        QString finish;
        QStringList badges;
        int box = -1; // index in m_boxes
        // The text on one line (widest part of a text with new lines) and its height; measured on first use.
        mutable qreal naturalWidth = -1;
        mutable qreal naturalHeight = 0;
        mutable QList<qreal> badgeWidths;
    };
    struct Box {
        QColor fill;
        QColor border;
    };
    struct Placed;
    struct Arrangement;

    std::shared_ptr<const Arrangement> arrange(int width) const;
    // The height of an item's text at `width`; the text broken into lines in `layout` when it needs more than one.
    qreal textHeight(const Item& item, qreal width, std::unique_ptr<QTextLayout>& layout) const;
    void forgetArrangements();
    // Screen readers read the lines as one text.
    void updateAccessibleText();
    QFont fontFor(const Item& item) const;

    std::vector<Item> m_items;
    QList<Box> m_boxes;
    int m_openBox = -1;
    int m_spacing = 4;
    // Layout passes ask for the same few widths again and again: the arrangement of each is kept.
    mutable QHash<int, std::shared_ptr<const Arrangement>> m_arrangements;
};

} // namespace tinctoria
