/*
 * Keeps a widget stretched over its parent window by watching that window's events. The
 * constructor builds the header and an empty content layout, then installs the overlay as the
 * window's event filter and takes its current size. A click on the arrow is only passed on as a
 * signal, so leaving the page is up to the receiver.
 */
#include "stock/ui/WindowOverlay.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

WindowOverlay::WindowOverlay(const QString& objectName, const QString& title, QWidget* window)
    : QWidget(window)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(title, this))
    , m_content(new QVBoxLayout)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#%1 { background: #FFFFFF; }").arg(objectName));
    m_back->setObjectName(objectName + QStringLiteral("-back"));
    m_back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAutoRaise(true);
    m_back->setToolTip(QStringLiteral("Wróć"));
    m_title->setObjectName(objectName + QStringLiteral("-title"));
    m_title->setProperty("textRole", QStringLiteral("title"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 0);
    // Left also when the page hides its title.
    header->addWidget(m_back, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(m_title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addLayout(m_content, 1);
    connect(m_back, &QToolButton::clicked, this, &WindowOverlay::backRequested);
    // The filter sees only later resizes, so the present size is taken once by hand. The window
    // must not be null.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

bool WindowOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace tinctoria
