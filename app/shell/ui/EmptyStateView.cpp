/*
 * Stacks an icon over a wrapped message on a raised card; the icon is fixed at construction, while
 * the message can be replaced at any time.
 */
#include "shell/ui/EmptyStateView.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

EmptyStateView::EmptyStateView(const QString& iconName, const QString& message, QWidget* parent)
    : QFrame(parent)
    , m_message(new QLabel(message, this))
{
    setObjectName(QStringLiteral("empty-state"));
    makeRaisedCard(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("empty-state-icon"));
    // The pixel ratio is read once, so the pixmap is not redrawn if the widget later moves to a
    // screen with another scale.
    icon->setPixmap(iconPixmap(iconName, colors::secondaryText, 36, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    m_message->setObjectName(QStringLiteral("empty-state-message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("font-size: 16px;"));
    layout->addWidget(m_message);
}

void EmptyStateView::setMessage(const QString& message) { m_message->setText(message); }

// The label holds the one copy of the text, so this gives what is on screen.
QString EmptyStateView::message() const { return m_message->text(); }

} // namespace tinctoria
