#pragma once

#include <QWidget>

class QFrame;
class QVBoxLayout;

namespace tinctoria {

// A scrolling page with one card in its middle, at most `maxCardWidth` wide: the frame of the sign-in, company
// set-up and detached-worker screens.
class CenteredCardPage : public QWidget {
    Q_OBJECT
public:
    explicit CenteredCardPage(int maxCardWidth, QWidget* parent = nullptr);

    QFrame* card() const { return m_card; }
    QVBoxLayout* cardLayout() const { return m_cardLayout; }

private:
    QFrame* m_card;
    QVBoxLayout* m_cardLayout;
};

} // namespace tinctoria
