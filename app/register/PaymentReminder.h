#pragma once
// The payment reminder of an issued document: its fixed message, and the e-mail and SMS links that hand it to the
// user's own program. Nothing here sends anything.

#include "invoices/model/Invoice.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace tinctoria {

// The message about the amount still due; throws StateError "Przypomnienie dotyczy wystawionej faktury z
// należnością." unless the document is an issued, unconverted document other than a proforma with something to pay.
QString paymentReminderText(const Invoice& document);

// The text as a URI component: its UTF-8 bytes, each but letters, digits and - _ . ! ~ * ' ( ) written as %XX.
QByteArray encodeUriComponent(const QString& text);

// A reminder link or why there is none: the link is valid only when `refusal` is empty.
struct ReminderLink {
    QUrl url;
    QString refusal;
};
// "mailto:<address>?subject=Przypomnienie — <number>&body=<message>" for the trimmed address; refused with "Podaj
// poprawny adres e-mail." for an address that is not one.
ReminderLink reminderEmailLink(const QString& address, const QString& number, const QString& message);
// "sms:<number>?body=<message>" for the number without blanks, parentheses and hyphens; refused with "Podaj
// poprawny numer telefonu." unless 7 to 15 digits remain, a "+" allowed in front.
ReminderLink reminderSmsLink(const QString& phone, const QString& message);

// What the reminder dialog's three actions do, each giving the message to show for 4 seconds.
struct ReminderActions {
    // Opens a link in the system's program; false when no program took it.
    std::function<bool(const QUrl&)> openLink;
    // Puts a plain text on the clipboard.
    std::function<void(const QString&)> copyText;
};
// What the reminder dialog is opened with.
struct PaymentReminderRequest {
    QString message;
    QString number;
    ReminderActions actions;
};

QString sendReminderEmail(const ReminderActions& actions, const QString& address, const QString& number,
                          const QString& message);
QString sendReminderSms(const ReminderActions& actions, const QString& phone, const QString& message);
QString copyReminderText(const ReminderActions& actions, const QString& message);

} // namespace tinctoria
