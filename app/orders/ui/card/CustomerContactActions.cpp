/*
 * Shows an order's contact lines above a row of three buttons for calling, texting and e-mailing.
 * The details are worked out once, in the constructor, and both the lines and the buttons use that
 * one set, so a changed customer needs a new panel.
 */
#include "orders/ui/card/CustomerContactActions.h"

#include "orders/ui/card/OrderEmailDialog.h"
#include "shell/ui/OrderCardLines.h"
#include "shell/ui/SnackBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

CustomerContactActions::CustomerContactActions(const Order& order, const std::optional<Customer>& customer,
                                               UrlOpener openUrl, std::function<void()> onSms, QWidget* parent)
    : QFrame(parent)
    , m_order(order)
    , m_details(contactDetailsFor(order, customer))
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("customer-contact"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    // Drawn by one widget: a list shows this panel on every card.
    auto* lines = new OrderCardLines(this);
    lines->setObjectName(QStringLiteral("contact-lines"));
    lines->setSpacing(2);
    lines->addLine({QStringLiteral("contact-name"), QStringLiteral("Kontakt do klienta: ") + m_details.name, {}, true});
    lines->addLine(
        {QStringLiteral("contact-phone"),
         QStringLiteral("Telefon: ") + (m_details.phone.isEmpty() ? QStringLiteral("nie podano") : m_details.phone)});
    // A missing e-mail gets no line at all, unlike a missing phone, which is shown as "nie
    // podano".
    if (!m_details.email.isEmpty())
        lines->addLine({QStringLiteral("contact-email"), QStringLiteral("E-mail: ") + m_details.email});
    column->addWidget(lines);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* callButton = new QPushButton(QStringLiteral("Zadzwoń"), this);
    callButton->setObjectName(QStringLiteral("contact-call"));
    // Only calling depends on the number here. The SMS and e-mail buttons stay enabled, and the
    // e-mail dialog may be handed an empty address.
    callButton->setEnabled(!m_details.phone.isEmpty());
    auto* smsButton = new QPushButton(QStringLiteral("SMS"), this);
    smsButton->setObjectName(QStringLiteral("contact-sms"));
    auto* emailButton = new QPushButton(QStringLiteral("E-mail"), this);
    emailButton->setObjectName(QStringLiteral("contact-email-button"));
    for (QPushButton* button : {callButton, smsButton, emailButton}) {
        // The expanding width and the equal stretch share the row out among the buttons.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
    }
    column->addSpacing(6);
    column->addLayout(row);

    connect(callButton, &QPushButton::clicked, this, &CustomerContactActions::call);
    // The callback is moved into the lambda and lives as long as the connection. An empty one
    // makes the button do nothing.
    connect(smsButton, &QPushButton::clicked, this, [onSms = std::move(onSms)] {
        if (onSms)
            onSms();
    });
    // window() puts the dialog over the whole window and not over this small panel.
    connect(emailButton, &QPushButton::clicked, this,
            [this] { showOrderEmailDialog(window(), m_order, m_details.email, m_openUrl); });
}

void CustomerContactActions::call()
{
    // A false result means that the call could not be opened, and the user is told so.
    if (!launchPhoneCall(m_openUrl, m_details.phone))
        showSnackBar(this, QStringLiteral("Nie można otworzyć telefonu na tym urządzeniu."));
}

} // namespace tinctoria
