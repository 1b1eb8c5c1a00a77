#pragma once
// A full page laid over the window of the page that opens it: a back arrow with the title and any title-bar
// actions, then the body, scrolling as one. The back arrow closes it; the page below stays as it was.

#include <QCoroTask>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

class OverlayPage : public QWidget {
    Q_OBJECT
public:
    OverlayPage(QWidget* window, const QString& title);
    // A page that goes with its window still reports `closed`, so nobody waits for it for ever.
    ~OverlayPage() override;

    QWidget* body() const { return m_body; }
    QVBoxLayout* bodyLayout() const { return m_bodyLayout; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Beside the title, at the right.
    void addTitleAction(QWidget* action);
    // The body's one column of content, centred when its maximum width is narrower than the page, with the space
    // left below it.
    void setCentredContent(QWidget* content);
    // Whether the back arrow may close the page (a page blocks it while its work runs).
    void setBackEnabled(bool enabled);
    // Hides the page, reports `closed` once and deletes it.
    void finish();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_back;
    QHBoxLayout* m_titleBar;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QScrollArea* m_scroll;
    bool m_done = false;
};

// Shows the page over its window and completes when it has been closed.
QCoro::Task<void> showOverlayPage(OverlayPage* page);

} // namespace tinctoria
