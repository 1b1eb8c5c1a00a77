/*
 * Shows an order's work log as five labels that are created once and then refilled. On each
 * setOrder call describeWorkLog turns the order and workspace into texts, and a text that may be
 * absent hides its label when it is. The labels themselves keep what is shown, so lines() reads it
 * back from them in layout order.
 */
#include "production/ui/WorkLogPanel.h"

#include "production/WorkLogText.h"
#include "shell/BrandColors.h"
#include "shell/ui/WrapWhenLong.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* workLogLine(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // With the default format Qt would guess, and a text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only long lines wrap (a hold's reason, a place): a wrapping line is laid out anew at every layout of the page.
void setWorkLogLine(QLabel* label, const std::optional<QString>& text)
{
    // An absent text also clears the label, so nothing of the previous order stays in it while
    // hidden.
    setTextWrappingWhenLong(*label, text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

WorkLogPanel::WorkLogPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("work-log-panel"));
    // QLabel derives from QFrame, so without the object name in the selector the background and
    // radius would reach the labels too.
    setStyleSheet(QStringLiteral("QFrame#work-log-panel { background: #F4F6F8; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    m_work = workLogLine(QStringLiteral("work-log-work"), this);
    m_reason = workLogLine(QStringLiteral("work-log-reason"), this);
    m_place = workLogLine(QStringLiteral("work-log-place"), this);
    m_check = workLogLine(QStringLiteral("work-log-check"), this);
    m_lastChange = workLogLine(QStringLiteral("work-log-last-change"), this);
    m_lastChange->setProperty("textRole", QStringLiteral("secondary"));
    for (QLabel* label : {m_work, m_reason, m_place, m_check, m_lastChange})
        column->addWidget(label);
}

void WorkLogPanel::setOrder(const Order& order, const OrderWorkspace& workspace)
{
    const WorkLogText text = describeWorkLog(order, workspace);
    m_work->setText(text.work);
    // A style sheet is worked out anew each time it is set: only when the look changes.
    if (m_work->property("held") != QVariant(text.held)) {
        // The property holds the state the present style was made for. Before the first call it is
        // an invalid QVariant, unequal even to false, so an order that is not held gets its bold
        // style as well.
        m_work->setProperty("held", text.held);
        m_work->setStyleSheet(text.held ? QStringLiteral("font-weight: 700; color: %1;").arg(colors::error.name())
                                        : QStringLiteral("font-weight: 700;"));
    }
    setWorkLogLine(m_reason, text.reason);
    setTextWrappingWhenLong(*m_place, text.place);
    setWorkLogLine(m_check, text.check);
    setWorkLogLine(m_lastChange, text.lastChange);
}

QStringList WorkLogPanel::lines() const
{
    QStringList shown;
    for (QLabel* label : {m_work, m_reason, m_place, m_check, m_lastChange}) {
        // Reads the label's own flag; isVisible() would also turn false for each label when the
        // page around the panel is hidden.
        if (!label->isHidden())
            shown.append(label->text());
    }
    return shown;
}

} // namespace tinctoria
