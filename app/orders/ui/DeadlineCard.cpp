/*
 * Turns a chip press or a date-picker answer into the dueChosen signal and shows the moment last
 * given to setDueAt. A choice does not change the card by itself: the receiver stores the moment
 * and hands it back through setDueAt, which renews the button text and the moment the next picker
 * starts from. The picker runs as a detached coroutine, so the card may be gone by the time its
 * answer arrives.
 */
#include "orders/ui/DeadlineCard.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/NewOrderForm.h"
#include "orders/OrderIntakeTexts.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

DeadlineCard::DeadlineCard(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("order-deadline-card"));
    makeRaisedCard(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(QStringLiteral("flag"), colors::error, 20, devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Deadline – pomalować dla klienta do *"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const int days : {1, 3, 7, 14}) {
        QPushButton* chip = intake::chipButton(QStringLiteral("+%1 dni").arg(days), this);
        chip->setObjectName(QStringLiteral("order-deadline-plus-%1").arg(days));
        // The clock is read at the click, not when the card is built, so a card left open past
        // midnight still counts from the current moment.
        connect(chip, &QPushButton::clicked, this,
                [this, days] { emit dueChosen(addLocalDays(Clock::nowLocal(), days)); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    m_dateButton = new QPushButton(this);
    m_dateButton->setObjectName(QStringLiteral("order-deadline-date"));
    m_dateButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> picking = pickDate();
        startDetached(std::move(picking), this);
    });
    column->addWidget(m_dateButton);
}

void DeadlineCard::setDueAt(const Instant& dueAt)
{
    // Kept because pickDate derives the picker's range and initial day from it.
    m_dueAt = dueAt;
    const QString date = dueAt.toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    m_dateButton->setText(date + QStringLiteral(" • ") + deadlineDistanceText(dueAt, Clock::nowLocal()));
}

void DeadlineCard::setActionsEnabled(bool enabled)
{
    m_dateButton->setEnabled(enabled);
    for (QPushButton* chip : std::as_const(m_chips))
        chip->setEnabled(enabled);
}

QCoro::Task<void> DeadlineCard::pickDate()
{
    const DeadlinePickerRange range = deadlinePickerRange(m_dueAt, Clock::nowLocal());
    // Guards against the card being destroyed while the picker is open; it is tested after the
    // wait, before the signal is emitted.
    QPointer<DeadlineCard> self = this;
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(this, range.first, range.initial, range.last);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The day is passed on without a time of day. When no instant comes back for it, nothing is
    // emitted and the former deadline stays.
    if (const std::optional<Instant> midnight =
            Instant::fromLocalFields(picked->year(), picked->month(), picked->day()))
        emit dueChosen(*midnight);
}

} // namespace tinctoria
