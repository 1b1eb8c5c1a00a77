/*
 * Lays out an icon, a wrapping message that takes the spare width, and a retry button. The banner
 * owns the retry action: setRetry() stores it and shows or hides the button to match, and a click
 * runs whatever action is stored at that time.
 */
#include "shell/ui/SyncErrorBanner.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {

SyncErrorBanner::SyncErrorBanner(const QString& message, std::function<void()> retry, QWidget* parent)
    : QFrame(parent)
    , m_message(new QLabel(message, this))
    , m_retryButton(new QPushButton(QStringLiteral("Ponów"), this))
{
    setObjectName(QStringLiteral("sync-error-banner"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this object because QLabel is a QFrame too: a rule for plain QFrame would
    // put the borders on the icon and the message as well.
    setStyleSheet(QStringLiteral("QFrame#sync-error-banner { background: #FFFFFF; border-left: 4px solid #B32045; "
                                 "border-top: 1px solid #DBE0E4; border-right: 1px solid #DBE0E4; "
                                 "border-bottom: 1px solid #DBE0E4; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(QStringLiteral("error"), colors::error, 22, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    m_message->setObjectName(QStringLiteral("sync-error-message"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message, 1, Qt::AlignVCenter);
    m_retryButton->setObjectName(QStringLiteral("sync-retry"));
    m_retryButton->setProperty("variant", QStringLiteral("text"));
    layout->addWidget(m_retryButton, 0, Qt::AlignVCenter);
    // Reads m_retry at the click, so setRetry() can replace the action without connecting again.
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        if (m_retry)
            m_retry();
    });
    // Goes through the setter so that a banner made without an action starts with its button
    // hidden.
    setRetry(std::move(retry));
}

void SyncErrorBanner::setMessage(const QString& message) { m_message->setText(message); }

void SyncErrorBanner::setRetry(std::function<void()> retry)
{
    m_retry = std::move(retry);
    m_retryButton->setVisible(static_cast<bool>(m_retry));
}

QString SyncErrorBanner::message() const { return m_message->text(); }

} // namespace tinctoria
