/*
 * Builds one task card and fills it again for whichever order it has to show. The constructor
 * makes the widgets once and forwards button clicks as signals; setTask() then writes texts,
 * visibility and enabled state from one Shown value and can be called again at any time. The order
 * is copied into m_order, so order() answers for the last setTask() call. Folding is not decided
 * by the card: a click only emits scopeToggled(), and the owner answers with a new setTask().
 */
#include "orders/ui/tasks/TeamTaskCard.h"

#include "orders/ui/pricing/OrderPaintList.h"
#include "production/ui/WorkLogPanel.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrapWhenLong.h"
#include "tracking/LocalDays.h"
#include "tracking/OrderOverdue.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Plain text keeps order names and notes that happen to contain markup from being rendered as rich
// text, which QLabel would otherwise detect by itself.
QLabel* taskLine(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TeamTaskCard::TeamTaskCard(QWidget* parent)
    : QFrame(parent)
{
    makeCardWithoutShadow(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    m_title = taskLine(QStringLiteral("task-title"), this);
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    m_quantity = taskLine(QStringLiteral("task-quantity"), this);
    m_deadline = taskLine(QStringLiteral("task-deadline"), this);
    m_assignee = taskLine(QStringLiteral("task-assignee"), this);
    for (QLabel* label : {m_title, m_quantity, m_deadline, m_assignee})
        column->addWidget(label);
    m_workLog = new WorkLogPanel(this);
    column->addWidget(m_workLog);

    m_scopeToggle = new QToolButton(this);
    m_scopeToggle->setObjectName(QStringLiteral("task-scope-toggle"));
    m_scopeToggle->setText(QStringLiteral("Zakres i farby"));
    m_scopeToggle->setCheckable(true);
    m_scopeToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scopeToggle->setIcon(appIcon(QStringLiteral("expand"), colors::primary));
    m_scopeToggle->setAutoRaise(true);
    column->addWidget(m_scopeToggle, 0, Qt::AlignLeft);
    m_scope = new QWidget(this);
    m_scopeColumn = new QVBoxLayout(m_scope);
    m_scopeColumn->setContentsMargins(0, 0, 0, 0);
    m_scopeColumn->setSpacing(6);
    // Starts folded and empty; setTask() fills m_scopeColumn at the first unfolding.
    m_scope->hide();
    column->addWidget(m_scope);

    // The buttons go under each other on a narrow card rather than being cut.
    auto* buttonBox = new QWidget(this);
    auto* buttons = new WrapLayout(8, 8, buttonBox);
    m_work = new QPushButton(QStringLiteral("Praca i miejsce"), buttonBox);
    m_work->setObjectName(QStringLiteral("task-work"));
    m_open = new QPushButton(QStringLiteral("Otwórz zlecenie"), buttonBox);
    m_open->setObjectName(QStringLiteral("task-open"));
    m_assign = new QPushButton(QStringLiteral("Przydziel"), buttonBox);
    m_assign->setObjectName(QStringLiteral("task-assign"));
    for (QPushButton* button : {m_work, m_open, m_assign})
        buttons->addWidget(button);
    column->addWidget(buttonBox);

    connect(m_work, &QPushButton::clicked, this, &TeamTaskCard::workRequested);
    connect(m_open, &QPushButton::clicked, this, &TeamTaskCard::openRequested);
    connect(m_assign, &QPushButton::clicked, this, &TeamTaskCard::assignRequested);
    // toggled would also fire when setTask() calls setChecked(), so a mere refresh would be
    // reported back as a request of the user.
    connect(m_scopeToggle, &QToolButton::clicked, this, &TeamTaskCard::scopeToggled);
}

void TeamTaskCard::setTask(const Shown& shown, const QList<Powder>& powders, const LocalDays& days)
{
    const Order& order = shown.order;
    // Compared before m_order is overwritten; the result decides below whether an unfolded scope
    // can stay.
    const bool sameOrder = m_order == order;
    m_order = order;
    setObjectName(QStringLiteral("task-") + order.id);
    // Only long lines wrap: a wrapping line is laid out anew at every layout of the page.
    setTextWrappingWhenLong(*m_title, order.number + QStringLiteral(" • ") + order.itemName);
    m_quantity->setText(QString::number(order.quantity) + QStringLiteral(" szt. • ") + label(order.status));
    const bool overdue = isOrderOverdue(order, days);
    if (!order.dueAt)
        m_deadline->setText(QStringLiteral("Bez określonego terminu"));
    else
        m_deadline->setText(QStringLiteral("Termin: ")
                            + order.dueAt->toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                            + (overdue ? QStringLiteral(" • PO TERMINIE") : QString()));
    // A style sheet is worked out anew each time it is set: only when the look changes.
    if (m_deadline->property("overdue") != QVariant(overdue)) {
        m_deadline->setProperty("overdue", overdue);
        m_deadline->setStyleSheet(overdue ? QStringLiteral("color: %1; font-weight: 700;").arg(colors::error.name())
                                          : QString());
    }
    setTextWrappingWhenLong(
        *m_assignee, QStringLiteral("Odpowiedzialny: ")
                         + (shown.assignment ? shown.assignment->assignedName : QStringLiteral("Nieprzydzielone")));
    m_workLog->setOrder(order, shown.workspace);

    m_scopeToggle->setChecked(shown.scopeOpen);
    // The scope is made only when it is unfolded, and again only when the order changed.
    if (!shown.scopeOpen || !sameOrder) {
        // takeAt() hands over the layout item but does not delete its widget, so both are released
        // separately: the item at once, the widget when control is back in the event loop. The
        // loop ends with count() at 0, which the next step relies on.
        while (QLayoutItem* item = m_scopeColumn->takeAt(0)) {
            if (QWidget* widget = item->widget())
                widget->deleteLater();
            delete item;
        }
    }
    // A filled scope holds one entry, or two with notes. For an unchanged order they stay and
    // nothing is built; for a changed one the loop above brought the count to 0, so the scope is
    // built from the new order.
    if (shown.scopeOpen && m_scopeColumn->count() == 0) {
        m_scopeColumn->addWidget(new OrderPaintList(order, powders, shown.showPrices, m_scope));
        if (!order.notes.isEmpty()) {
            QLabel* notes = taskLine(QStringLiteral("task-notes"), m_scope);
            notes->setWordWrap(true);
            notes->setText(QStringLiteral("Uwagi: ") + order.notes);
            m_scopeColumn->addWidget(notes);
        }
    }
    m_scope->setVisible(shown.scopeOpen);

    // A missing right hides the button, while a running store action only disables it, so the
    // other buttons keep their places meanwhile.
    m_work->setVisible(shown.mayUpdateWork);
    m_work->setEnabled(!shown.busy);
    const bool held = shown.workspace.workStatus == WorkProgress::hold;
    // The property remembers which icon is shown. Before the first call it is unset and equals
    // neither true nor false, so the button gets its icon even when the work is not on hold.
    if (m_work->property("held") != QVariant(held)) {
        m_work->setIcon(appIcon(held ? QStringLiteral("pause") : QStringLiteral("play"), colors::primary));
        m_work->setProperty("held", held);
    }
    m_assign->setVisible(shown.manager);
}

} // namespace tinctoria
