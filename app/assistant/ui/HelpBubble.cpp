/*
 * Fills itself with the page area and floats a round button and a small panel above it. Only the
 * page area is in the layout; placeOverlay() positions the other two by hand from the widget's
 * current size. It therefore runs at construction, on each resize and whenever a click shows or
 * hides the panel.
 */
#include "assistant/ui/HelpBubble.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tinctoria {

HelpBubble::HelpBubble(AppStore& store, std::function<void(int)> openPage, QWidget* pageArea,
                       NotificationBellModel& bellModel, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_openPage(std::move(openPage))
    , m_bellModel(bellModel)
    , m_pageArea(pageArea)
    , m_button(new QPushButton(this))
    , m_bubble(new QFrame(this))
{
    setObjectName(QStringLiteral("help-bubble"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page area becomes a child of this widget, which then owns it. It joins after the button
    // and the panel, so it starts on top of them until placeOverlay() raises both.
    pageArea->setParent(this);
    layout->addWidget(pageArea);

    m_button->setObjectName(QStringLiteral("help-bubble-button"));
    m_button->setAccessibleName(QStringLiteral("Asystent"));
    m_button->setToolTip(QStringLiteral("Asystent"));
    m_button->setIcon(appIcon(QStringLiteral("assistant"), Qt::white));
    m_button->setIconSize(QSize(26, 26));
    m_button->setFixedSize(56, 56);
    m_button->setCursor(Qt::PointingHandCursor);
    // The radius of 28 is half of the 56 pixel side, which makes the button a circle.
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: #1656E8; border: none; border-radius: 28px; "
                                           "min-width: 56px; min-height: 56px; padding: 0px; } QPushButton:hover { "
                                           "background: #2F6BF0; }"));

    m_bubble->setObjectName(QStringLiteral("help-bubble-panel"));
    makeRaisedCard(*m_bubble);
    m_bubble->setFixedWidth(320);
    auto* bubbleLayout = new QVBoxLayout(m_bubble);
    bubbleLayout->setContentsMargins(20, 18, 20, 18);
    bubbleLayout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Asystent"), m_bubble);
    title->setProperty("textRole", QStringLiteral("title"));
    bubbleLayout->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Ta część programu jest w przygotowaniu."), m_bubble);
    text->setWordWrap(true);
    text->setProperty("textRole", QStringLiteral("secondary"));
    bubbleLayout->addWidget(text);
    // An explicit hide keeps the panel closed when the parent is shown; otherwise it would appear
    // along with it.
    m_bubble->hide();

    connect(m_button, &QPushButton::clicked, this, [this] {
        m_bubble->setVisible(!m_bubble->isVisible());
        placeOverlay();
    });
    placeOverlay();
}

// isVisible() also needs the parents to be visible, so this is false while the whole widget is
// hidden.
bool HelpBubble::isBubbleOpen() const { return m_bubble->isVisible(); }

void HelpBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

// The button is placed first because the panel's position is derived from it. In a 1000 by 700
// area the button lands at 924, 624; a panel 120 high then goes to 660, 492, twelve pixels above
// the button and with the same right edge.
void HelpBubble::placeOverlay()
{
    constexpr int margin = 20;
    m_button->move(width() - m_button->width() - margin, height() - m_button->height() - margin);
    m_button->raise();
    // Brings the height up to date with the wrapped text before the next line uses it.
    m_bubble->adjustSize();
    m_bubble->move(width() - m_bubble->width() - margin, m_button->y() - m_bubble->height() - 12);
    m_bubble->raise();
}

} // namespace tinctoria
