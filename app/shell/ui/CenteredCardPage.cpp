/*
 * Builds a frameless scroll area whose canvas keeps one raised card in the middle by stretches on
 * all four sides; callers fill the card through its layout.
 */
#include "shell/ui/CenteredCardPage.h"

#include "shell/ui/RaisedCard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria {

// The layout is built on m_card, so m_card must stay declared before m_cardLayout.
CenteredCardPage::CenteredCardPage(int maxCardWidth, QWidget* parent)
    : QWidget(parent)
    , m_card(new QFrame)
    , m_cardLayout(new QVBoxLayout(m_card))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* canvas = new QWidget;
    auto* rows = new QVBoxLayout(canvas);
    rows->setContentsMargins(16, 24, 16, 24);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_card->setParent(canvas);
    m_card->setObjectName(QStringLiteral("centered-card"));
    makeRaisedCard(*m_card);
    m_card->setMaximumWidth(maxCardWidth);
    // The Maximum policy keeps the card no taller than its size hint, so spare height goes to the
    // stretches.
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // At 100 to 1 and 1 the card takes nearly the whole row until it reaches its maximum width.
    row->addWidget(m_card, 100);
    row->addStretch(1);
    rows->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);
    scroll->setWidget(canvas);

    m_cardLayout->setContentsMargins(28, 28, 28, 28);
    m_cardLayout->setSpacing(14);
}

} // namespace tinctoria
