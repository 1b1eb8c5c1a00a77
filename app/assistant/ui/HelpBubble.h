#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;

namespace tinctoria {

class AppStore;
class NotificationBellModel;

// Lays the assistant's floating button over the page area; the button opens the assistant's bubble.
class HelpBubble : public QWidget {
    Q_OBJECT
public:
    HelpBubble(AppStore& store, std::function<void(int)> openPage, QWidget* pageArea, NotificationBellModel& bellModel,
               QWidget* parent = nullptr);

    QWidget* pageArea() const { return m_pageArea; }
    bool isBubbleOpen() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOverlay();

    AppStore& m_store;
    std::function<void(int)> m_openPage;
    NotificationBellModel& m_bellModel;
    QWidget* m_pageArea;
    QPushButton* m_button;
    QFrame* m_bubble;
};

} // namespace tinctoria
