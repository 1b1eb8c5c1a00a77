#include "production/ui/InstallationCard.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* line(QWidget* parent, const QString& objectName = {})
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void showText(QLabel* label, const QString& text, bool shown)
{
    if (shown)
        label->setText(text);
    label->setVisible(shown);
}

bool isPaintedOrCollected(const Order& order)
{
    return order.status == OrderStatus::painted || order.status == OrderStatus::collected;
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
    m_customer = line(this);
    m_customer->setProperty("textRole", QStringLiteral("title"));
    m_customer->setStyleSheet(QStringLiteral("font-size: 17px;"));
    heading->addWidget(m_customer, 1);
    m_status = new QPushButton(this);
    m_status->setObjectName(QStringLiteral("installation-status-chip"));
    m_status->setFocusPolicy(Qt::NoFocus);
    m_status->setStyleSheet(QStringLiteral("QPushButton { background: #EEF1F4; border: none; border-radius: 12px; "
                                           "padding: 3px 10px; }"));
    heading->addWidget(m_status, 0, Qt::AlignTop);
    m_overdue = line(this, QStringLiteral("installation-overdue"));
    m_overdue->setText(QStringLiteral("Po umówionym terminie"));
    m_overdue->setStyleSheet(QStringLiteral("color: #B32045; font-weight: 700;"));
    m_overdue->setWordWrap(false);
    heading->addWidget(m_overdue, 0, Qt::AlignTop);
    column->addLayout(heading);

    m_when = line(this, QStringLiteral("installation-time"));
    m_when->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_when);
    m_address = line(this);
    column->addWidget(m_address);
    m_phone = line(this);
    column->addWidget(m_phone);
    m_crew = line(this);
    column->addWidget(m_crew);
    m_orderLine = line(this);
    column->addWidget(m_orderLine);
    m_production = line(this, QStringLiteral("installation-production"));
    column->addWidget(m_production);
    m_productionWarning = line(this, QStringLiteral("installation-production-warning"));
    m_productionWarning->setText(
        QStringLiteral("Produkcja nie jest jeszcze oznaczona jako pomalowana. Sprawdź gotowość przed wyjazdem."));
    column->addWidget(m_productionWarning);
    m_notes = line(this);
    column->addWidget(m_notes);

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
    m_order = order ? std::optional(*order) : std::nullopt;
    setObjectName(QStringLiteral("installation-card-") + appointment.orderId);

    m_customer->setText(appointment.customerName);
    const bool done = appointment.status == InstallationStatus::done;
    if (m_status->property("done") != QVariant(done)) {
        m_status->setProperty("done", done);
        m_status->setIcon(
            appIcon(done ? QStringLiteral("calendar-check") : QStringLiteral("hand-tool"), colors::primary));
    }
    m_status->setText(label(appointment.status));
    m_overdue->setVisible(appointment.isOverdue(now));

    m_when->setText(appointment.timeRangeText());
    m_address->setText(appointment.address);
    showText(m_phone, QStringLiteral("Telefon: ") + appointment.phone, !appointment.phone.isEmpty());
    m_crew->setText(appointment.crew.isEmpty() ? QStringLiteral("Ekipa: jeszcze nieprzypisana")
                                               : QStringLiteral("Ekipa: ") + appointment.crew);
    showText(m_orderLine,
             order ? order->number + QStringLiteral(" · ") + order->itemName + QStringLiteral(" · ")
                         + QString::number(order->quantity) + QStringLiteral(" szt.")
                   : QString(),
             order != nullptr);
    showText(m_production, order ? QStringLiteral("Produkcja: ") + label(order->status) : QString(), order != nullptr);
    if (order)
        setProductionDone(isPaintedOrCollected(*order));
    m_productionWarning->setVisible(order && !isPaintedOrCollected(*order) && !isClosed(appointment.status));
    showText(m_notes, appointment.notes, !appointment.notes.isEmpty());

    m_openOrder->setEnabled(order != nullptr);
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

void InstallationCard::actionButton(QPushButton*& slot, const QString& text, const QString& objectName,
                                    void (InstallationCard::*requested)())
{
    if (slot)
        return;
    // "Porównaj z serwerem" is only offered with "Termin i status", which is asked for first, so appending keeps
    // their order.
    slot = new QPushButton(text, m_actions);
    slot->setObjectName(objectName);
    m_actionRow->addWidget(slot);
    connect(slot, &QPushButton::clicked, this, requested);
}

void InstallationCard::setProductionDone(bool done)
{
    // A style sheet of its own is dear to set; it changes only when the order's state crosses over.
    if (m_productionDone == done)
        return;
    m_productionDone = done;
    m_production->setStyleSheet(done ? QStringLiteral("font-weight: 700; color: #0B7056;")
                                     : QStringLiteral("font-weight: 700; color: #515B64;"));
}

} // namespace tinctoria
