/*
 * Lays a white page over a window and lets a coroutine wait until that page is closed. The
 * constructor builds the title bar and the scrolling body, and an event filter on the window keeps
 * the page as large as the window. showOverlayPage() shows the page and waits for `closed`, which
 * comes from finish() or, when the page is destroyed without it, from the destructor; m_done lets
 * only one of the two report it.
 */
#include "shell/ui/OverlayPage.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

OverlayPage::OverlayPage(QWidget* window, const QString& title)
    : QWidget(window)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    // The style sheet matches on this property, so the white background stays with the page and is
    // not handed down to its children.
    setProperty("overlayPage", true);
    setStyleSheet(QStringLiteral("[overlayPage=\"true\"] { background: #FFFFFF; }"));

    auto* back = new QToolButton(this);
    m_back = back;
    back->setObjectName(QStringLiteral("overlay-back"));
    back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Wróć"));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("overlay-title"));
    heading->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 20px;"));
    m_titleBar = new QHBoxLayout;
    m_titleBar->setContentsMargins(12, 8, 16, 8);
    m_titleBar->addWidget(back);
    m_titleBar->addWidget(heading, 1);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("overlay-body"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(24, 8, 24, 24);
    m_bodyLayout->setSpacing(10);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overlay-scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_body);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(m_titleBar);
    layout->addWidget(m_scroll, 1);

    connect(back, &QToolButton::clicked, this, &OverlayPage::finish);
    if (window) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
}

OverlayPage::~OverlayPage()
{
    // After finish() the flag is already set and the deferred delete reports nothing more; a page
    // destroyed together with its parent window reports here.
    if (!m_done) {
        m_done = true;
        emit closed();
    }
}

void OverlayPage::addTitleAction(QWidget* action) { m_titleBar->addWidget(action); }

void OverlayPage::setCentredContent(QWidget* content)
{
    // The content's stretch of 1 wins over the spacers' 0: it takes the full width up to its
    // maximum, and only what is left goes to the two sides.
    auto* centring = new QHBoxLayout;
    centring->addStretch(0);
    centring->addWidget(content, 1);
    centring->addStretch(0);
    m_bodyLayout->addLayout(centring);
    m_bodyLayout->addStretch(1);
}

void OverlayPage::setBackEnabled(bool enabled) { m_back->setEnabled(enabled); }

void OverlayPage::finish()
{
    if (m_done)
        return;
    // Set before the signal, so a slot that calls finish() again returns at once. The delete is
    // deferred because the call usually comes from a click on the back button, a child of this
    // page.
    m_done = true;
    hide();
    emit closed();
    deleteLater();
}

bool OverlayPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> showOverlayPage(OverlayPage* page)
{
    QPointer<OverlayPage> shown = page;
    shown->show();
    shown->raise();
    auto closed = qCoro(shown.data(), &OverlayPage::closed);
    co_await std::move(closed);
}

} // namespace tinctoria
