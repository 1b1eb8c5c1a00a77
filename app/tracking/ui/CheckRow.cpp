/*
 * Pairs a check box without text with a separate wrapping label, and watches the label's mouse
 * events to make the two act as one.
 */
#include "tracking/ui/CheckRow.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tinctoria {

CheckRow::CheckRow(const QString& objectName, const QString& text, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
    , m_text(new QLabel(text, this))
{
    m_box->setObjectName(objectName);
    // The box has no text of its own, so screen readers get the label's here.
    m_box->setAccessibleName(text);
    m_box->setChecked(checked);
    m_text->setWordWrap(true);
    m_text->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

bool CheckRow::isChecked() const { return m_box->isChecked(); }

bool CheckRow::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled box stays as it is; a handled release goes no further.
    if (watched == m_text && event->type() == QEvent::MouseButtonRelease && m_box->isEnabled()) {
        m_box->toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tinctoria
