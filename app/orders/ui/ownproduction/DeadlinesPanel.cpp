/*
 * Shows late orders and finished ones in a modal dialog, one row per order. The constructor does
 * the whole job: it gets the rows from deadlineRows, looks up a customer name for each and lets
 * makeRow build the widgets. Nothing is connected to the store, so later changes do not reach an
 * open panel. showDeadlinesPanel opens the dialog and waits until it closes.
 */
#include "orders/ui/ownproduction/DeadlinesPanel.h"

#include "orders/DeadlineRows.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The overdue flag alone picks icon, colour and state text, so a row that is not overdue reads
// "Gotowe". The widget is made without a parent; the caller must add it to a layout, which gives
// it one.
QWidget* makeRow(const DeadlineRow& row, const QString& customer, qreal devicePixelRatio)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("deadlineRow"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    auto* icon = new QLabel(line);
    icon->setObjectName(QStringLiteral("deadlineIcon"));
    icon->setPixmap(row.overdue ? orderIconPixmap(QStringLiteral("warning"), colors::error, 22, devicePixelRatio)
                                : orderIconPixmap(QStringLiteral("done-all"), colors::notice, 22, devicePixelRatio));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* number = new QLabel(row.order.number, line);
    number->setObjectName(QStringLiteral("deadlineNumber"));
    number->setProperty("textRole", QStringLiteral("headline"));
    auto* subtitle = new QLabel(customer, line);
    subtitle->setObjectName(QStringLiteral("deadlineCustomer"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    texts->addWidget(number);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    auto* state = new QLabel(row.overdue ? QStringLiteral("Opóźnione") : QStringLiteral("Gotowe"), line);
    state->setObjectName(QStringLiteral("deadlineState"));
    state->setStyleSheet(QStringLiteral("color: %1;").arg((row.overdue ? colors::error : colors::notice).name()));
    layout->addWidget(state);
    return line;
}

} // namespace

DeadlinesPanel::DeadlinesPanel(const AppStore& store, QWidget* parent, const Instant& now)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("deadlinesPanel"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Terminy i odbiory"), 520);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(0);
    // Lateness is judged against the passed-in now, so a caller can fix the moment instead of
    // using the clock.
    const LocalDays days(now);
    const QList<DeadlineRow> rows = deadlineRows(store.data().orders, days);
    if (rows.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Brak opóźnionych i gotowych zleceń."), body);
        empty->setObjectName(QStringLiteral("deadlinesEmpty"));
        empty->setWordWrap(true);
        column->addWidget(empty);
    }
    for (const DeadlineRow& row : rows) {
        const std::optional<Customer> customer = store.customerForOrder(row.order);
        // An order for which the store finds no customer still gets a second line, "Klient".
        column->addWidget(makeRow(row, customer ? customer->name : QStringLiteral("Klient"), devicePixelRatioF()));
    }
    column->addStretch(1);

    frame->addClose(QStringLiteral("deadlinesClose"));
}

QCoro::Task<void> showDeadlinesPanel(QWidget* context, const AppStore& store)
{
    QPointer<DeadlinesPanel> panel = new DeadlinesPanel(store, context);
    // The dialog deletes itself on closing, so code added after the co_await must check panel
    // before using it.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->open();
    auto finished = qCoro(panel.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
