/*
 * Builds a header button with a content area below it that opens and closes with the button. The
 * button's checked state is the single record of whether the group is expanded; arrow, visibility
 * and the group's own signal follow from its toggled signal. Callers fill the group through
 * contentLayout().
 */
#include "invoices/ui/editor/CollapsibleGroup.h"

#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

CollapsibleGroup::CollapsibleGroup(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_header->setObjectName(objectName + QStringLiteral("-toggle"));
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setAutoRaise(true);
    m_header->setMinimumHeight(36);
    layout->addWidget(m_header, 0, Qt::AlignLeft);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(10);
    layout->addWidget(m_content);
    // The header starts unchecked and has emitted nothing yet, so the content must be hidden by
    // hand to match it.
    m_content->hide();
    connect(m_header, &QToolButton::toggled, this, [this](bool expanded) {
        m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_content->setVisible(expanded);
        emit toggled(expanded);
    });
}

bool CollapsibleGroup::isExpanded() const { return m_header->isChecked(); }

void CollapsibleGroup::setExpanded(bool expanded)
{
    if (isExpanded() == expanded)
        return;
    // The blocker silences the group, not the header. The header's signal still has to reach the
    // lambda, which turns the arrow and shows the content; blocking m_header would leave both
    // unchanged.
    const QSignalBlocker quiet(this);
    m_header->setChecked(expanded);
}

void CollapsibleGroup::setTitle(const QString& title) { m_header->setText(title); }

QString CollapsibleGroup::title() const { return m_header->text(); }

} // namespace tinctoria
