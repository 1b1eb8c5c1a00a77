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

QLabel* line(const QString& text, QWidget* parent, const QString& objectName = {})
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

bool isPaintedOrCollected(const Order& order)
{
    return order.status == OrderStatus::painted || order.status == OrderStatus::collected;
}

} // namespace

InstallationCard::InstallationCard(const InstallationAppointment& appointment, const Order* order, Buttons buttons,
                                   const Instant& now, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("installation-card-") + appointment.orderId);
    makeCardWithoutShadow(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* customer = line(appointment.customerName, this);
    customer->setProperty("textRole", QStringLiteral("title"));
    customer->setStyleSheet(QStringLiteral("font-size: 17px;"));
    heading->addWidget(customer, 1);
    auto* chip =
        new QPushButton(appIcon(appointment.status == InstallationStatus::done ? QStringLiteral("calendar-check")
                                                                               : QStringLiteral("hand-tool"),
                                colors::primary),
                        label(appointment.status), this);
    chip->setObjectName(QStringLiteral("installation-status-chip"));
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: #EEF1F4; border: none; border-radius: 12px; "
                                       "padding: 3px 10px; }"));
    heading->addWidget(chip, 0, Qt::AlignTop);
    if (appointment.isOverdue(now)) {
        auto* overdue = line(QStringLiteral("Po umówionym terminie"), this, QStringLiteral("installation-overdue"));
        overdue->setStyleSheet(QStringLiteral("color: #B32045; font-weight: 700;"));
        overdue->setWordWrap(false);
        heading->addWidget(overdue, 0, Qt::AlignTop);
    }
    column->addLayout(heading);

    auto* when = line(appointment.timeRangeText(), this, QStringLiteral("installation-time"));
    when->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(when);
    column->addWidget(line(appointment.address, this));
    if (!appointment.phone.isEmpty())
        column->addWidget(line(QStringLiteral("Telefon: ") + appointment.phone, this));
    column->addWidget(line(appointment.crew.isEmpty() ? QStringLiteral("Ekipa: jeszcze nieprzypisana")
                                                      : QStringLiteral("Ekipa: ") + appointment.crew,
                           this));
    if (order) {
        column->addWidget(line(order->number + QStringLiteral(" · ") + order->itemName + QStringLiteral(" · ")
                                   + QString::number(order->quantity) + QStringLiteral(" szt."),
                               this));
        auto* production =
            line(QStringLiteral("Produkcja: ") + label(order->status), this, QStringLiteral("installation-production"));
        production->setStyleSheet(isPaintedOrCollected(*order) ? QStringLiteral("font-weight: 700; color: #0B7056;")
                                                               : QStringLiteral("font-weight: 700; color: #515B64;"));
        column->addWidget(production);
        if (!isPaintedOrCollected(*order) && !isClosed(appointment.status))
            column->addWidget(line(QStringLiteral("Produkcja nie jest jeszcze oznaczona jako pomalowana. Sprawdź "
                                                  "gotowość przed wyjazdem."),
                                   this, QStringLiteral("installation-production-warning")));
    }
    if (!appointment.notes.isEmpty())
        column->addWidget(line(appointment.notes, this));

    auto* actions = new QWidget(this);
    auto* row = new WrapLayout(8, 8, actions);
    auto* openOrder = new QPushButton(QStringLiteral("Zlecenie produkcji"), actions);
    openOrder->setObjectName(QStringLiteral("installation-open-order"));
    openOrder->setEnabled(order != nullptr);
    row->addWidget(openOrder);
    connect(openOrder, &QPushButton::clicked, this, &InstallationCard::orderRequested);
    if (buttons.edit) {
        auto* edit = new QPushButton(QStringLiteral("Termin i status"), actions);
        edit->setObjectName(QStringLiteral("installation-edit"));
        row->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, &InstallationCard::editRequested);
    }
    if (buttons.compare) {
        auto* compare = new QPushButton(QStringLiteral("Porównaj z serwerem"), actions);
        compare->setObjectName(QStringLiteral("installation-compare"));
        row->addWidget(compare);
        connect(compare, &QPushButton::clicked, this, &InstallationCard::compareRequested);
    }
    column->addWidget(actions);
}

} // namespace tinctoria
