#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

// The frame of every top-level page: a title, a subtitle, an optional action and the page's body, in one column at
// most 1440 px wide, centred, scrolling as one. From 760 px of width the page is wide: 32 px margins, a 32 px title
// and the action beside the header; below it 16 px margins, a 26 px title and the action under the header.
class PageLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 760;
    static constexpr int maxContentWidth = 1440;

    PageLayout(const QString& title, const QString& subtitle, QWidget* body, QWidget* action = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    bool isWide() const noexcept { return m_wide; }
    QWidget* body() const { return m_body; }
    QWidget* action() const { return m_action; }
    // The page's one scroll area, for lists that add rows as the user scrolls towards their end.
    QScrollArea* scrollArea() const { return m_scroll; }
    // The width the content column gets on a page this wide. Screens that rearrange themselves by width ask this
    // from their own resize: the column's own size is set only when the layout next runs.
    static int contentWidthFor(int pageWidth);
    // The width the content column has now.
    int contentWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    QScrollArea* m_scroll;
    QWidget* m_canvas;
    QVBoxLayout* m_canvasLayout;
    QWidget* m_column;
    QGridLayout* m_header;
    QWidget* m_titleBox;
    QLabel* m_title;
    QLabel* m_subtitle;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_action;
    bool m_wide = true;
    bool m_applied = false;
};

} // namespace tinctoria
