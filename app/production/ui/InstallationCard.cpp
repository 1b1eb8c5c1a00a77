/*
 * Shows one installation appointment as a card with a heading, a status chip, text lines and a row
 * of buttons. The constructor builds the fixed parts once; setAppointment() then clears and
 * refills the two text runs and adjusts the chip and buttons, and may be called repeatedly on the
 * same card. The optional buttons are created on demand by actionButton() and afterwards only
 * shown or hidden. Clicks leave the card as signals, and the receiver can read the current data
 * through appointment() and order().
 */
#include "production/ui/InstallationCard.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ButtonCaption.h"
#include "shell/ui/OrderCardLines.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QString productionWarning =
    QStringLiteral("Produkcja nie jest jeszcze oznaczona jako pomalowana. Sprawdź gotowość przed wyjazdem.");

// A collected order has also left production, so it counts as ready as much as a painted one.
bool isPaintedOrCollected(const Order& order)
{
    return order.status == OrderStatus::painted || order.status == OrderStatus::collected;
}

// Without a colour argument the line carries a default QColor, which is an invalid colour.
OrderCardLine cardLine(const char* key, const QString& text, bool bold = false, const QColor& colour = {})
{
    return OrderCardLine{QString::fromLatin1(key), text, colour, bold};
}

} // namespace

InstallationCard::InstallationCard(QWidget* parent)
    : QFrame(parent)
{
    makeCardWithoutShadow(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_heading = new OrderCardLines(this);
    m_heading->setObjectName(QStringLiteral("installation-heading"));
    // The stretch gives the customer's name the spare width of the row, while the chip and the
    // overdue text have no stretch.
    heading->addWidget(m_heading, 1);
    m_status = new QPushButton(this);
    m_status->setObjectName(QStringLiteral("installation-status-chip"));
    // The chip is a button only in looks: nothing is connected to its click, so it stays out of
    // the tab order.
    m_status->setFocusPolicy(Qt::NoFocus);
    m_status->setStyleSheet(QStringLiteral("QPushButton { background: #EEF1F4; border: none; border-radius: 12px; "
                                           "padding: 3px 10px; }"));
    // The chip keeps its caption whole; on a narrow card the overdue text breaks into lines instead.
    keepCaptionWhole(m_status);
    heading->addWidget(m_status, 0, Qt::AlignTop);
    m_overdue = new QLabel(QStringLiteral("Po umówionym terminie"), this);
    m_overdue->setObjectName(QStringLiteral("installation-overdue"));
    m_overdue->setStyleSheet(QStringLiteral("color: #B32045; font-weight: 700;"));
    m_overdue->setWordWrap(true);
    heading->addWidget(m_overdue, 0, Qt::AlignTop);
    column->addLayout(heading);

    m_lines = new OrderCardLines(this);
    m_lines->setObjectName(QStringLiteral("installation-lines"));
    m_lines->setSpacing(6);
    column->addWidget(m_lines);

    // The buttons have their own container with a wrapping layout, to which actionButton() can
    // later append more.
    m_actions = new QWidget(this);
    m_actionRow = new WrapLayout(8, 8, m_actions);
    m_openOrder = new QPushButton(QStringLiteral("Zlecenie produkcji"), m_actions);
    m_openOrder->setObjectName(QStringLiteral("installation-open-order"));
    m_actionRow->addWidget(m_openOrder);
    connect(m_openOrder, &QPushButton::clicked, this, &InstallationCard::orderRequested);
    column->addWidget(m_actions);
}

void InstallationCard::setAppointment(const InstallationAppointment& appointment, const Order* order, Buttons buttons,
                                      const Instant& now)
{
    m_appointment = appointment;
    // The card keeps its own copy, so the caller's order need not outlive this call.
    m_order = order ? std::optional(*order) : std::nullopt;
    // The name follows the order of the appointment, so it changes when the card is refilled for
    // another one.
    setObjectName(QStringLiteral("installation-card-") + appointment.orderId);

    m_heading->clear();
    m_heading->addLine(cardLine("installation-customer", appointment.customerName, true), 17);
    const bool done = appointment.status == InstallationStatus::done;
    // The property remembers which icon is set, and a refill with the same state skips making it
    // again. On a new card the property is unset and differs from both true and false, so the
    // first fill does set an icon.
    if (m_status->property("done") != QVariant(done)) {
        m_status->setProperty("done", done);
        m_status->setIcon(
            appIcon(done ? QStringLiteral("calendar-check") : QStringLiteral("hand-tool"), colors::primary));
    }
    m_status->setText(label(appointment.status));
    // Overdue is judged against the moment passed in, so the label stays as it is until the next
    // fill.
    m_overdue->setVisible(appointment.isOverdue(now));

    // The order of the calls below is the order of the lines on the card, and each refill starts
    // from an empty run.
    m_lines->clear();
    m_lines->addLine(cardLine("installation-time", appointment.timeRangeText(), true));
    m_lines->addLine(cardLine("installation-address", appointment.address));
    if (!appointment.phone.isEmpty())
        m_lines->addLine(cardLine("installation-phone", QStringLiteral("Telefon: ") + appointment.phone));
    // Unlike a missing phone, a missing crew still gets a line, which says that none is assigned
    // yet.
    m_lines->addLine(cardLine("installation-crew", appointment.crew.isEmpty()
                                                       ? QStringLiteral("Ekipa: jeszcze nieprzypisana")
                                                       : QStringLiteral("Ekipa: ") + appointment.crew));
    if (order) {
        m_lines->addLine(cardLine("installation-order", order->number + QStringLiteral(" · ") + order->itemName
                                                            + QStringLiteral(" · ") + QString::number(order->quantity)
                                                            + QStringLiteral(" szt.")));
        const bool painted = isPaintedOrCollected(*order);
        m_lines->addLine(cardLine("installation-production", QStringLiteral("Produkcja: ") + label(order->status), true,
                                  painted ? QColor(0x0B, 0x70, 0x56) : QColor(0x51, 0x5B, 0x64)));
        // The warning needs both an unfinished order and an open appointment; once the appointment
        // is closed, the production line stands without it.
        if (!painted && !isClosed(appointment.status))
            m_lines->addLine(cardLine("installation-production-warning", productionWarning));
    }
    if (!appointment.notes.isEmpty())
        m_lines->addLine(cardLine("installation-notes", appointment.notes));

    // Without an order the button stays in its place but cannot be clicked.
    m_openOrder->setEnabled(order != nullptr);
    // The button is made only when first allowed. If a later fill takes the right away, the
    // existing button is hidden and kept for another fill.
    if (buttons.edit)
        actionButton(m_edit, QStringLiteral("Termin i status"), QStringLiteral("installation-edit"),
                     &InstallationCard::editRequested);
    if (m_edit)
        m_edit->setVisible(buttons.edit);
    if (buttons.compare)
        actionButton(m_compare, QStringLiteral("Porównaj z serwerem"), QStringLiteral("installation-compare"),
                     &InstallationCard::compareRequested);
    if (m_compare)
        m_compare->setVisible(buttons.compare);
}

// Searches the heading first, then the lines, and returns the first match. It reads what the last
// fill put there, so a left-out line gives no value.
std::optional<QString> InstallationCard::lineText(const QString& key) const
{
    for (const OrderCardLines* run : {m_heading, m_lines}) {
        for (const OrderCardLine& line : run->lines()) {
            if (line.key == key)
                return line.text;
        }
    }
    return std::nullopt;
}

// The slot is a reference to the member pointer, so the new button is stored in the card itself.
void InstallationCard::actionButton(QPushButton*& slot, const QString& text, const QString& objectName,
                                    void (InstallationCard::*requested)())
{
    // A second call changes nothing; otherwise a refill would add another button and another
    // connection.
    if (slot)
        return;
    // "Porównaj z serwerem" is only offered with "Termin i status", which is asked for first, so appending keeps
    // their order.
    slot = new QPushButton(text, m_actions);
    slot->setObjectName(objectName);
    m_actionRow->addWidget(slot);
    connect(slot, &QPushButton::clicked, this, requested);
}

} // namespace tinctoria
