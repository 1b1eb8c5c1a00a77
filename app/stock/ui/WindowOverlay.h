#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

// A page laid over the whole window, above the shell: a back arrow and a title at the top, the content below. It
// follows the window's size; the back arrow emits backRequested.
class WindowOverlay : public QWidget {
    Q_OBJECT
public:
    WindowOverlay(const QString& objectName, const QString& title, QWidget* window);

    QVBoxLayout* contentLayout() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    QToolButton* backButton() const { return m_back; }

signals:
    void backRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* m_back;
    QLabel* m_title;
    QVBoxLayout* m_content;
};

} // namespace tinctoria
