#pragma once
// Calling, texting and e-mailing the customer of an order: the checks, texts and links, apart from any screen.

#include "records/Customer.h"
#include "records/Order.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tinctoria {

// Opens a link in the system's handler; false when it was refused or could not be opened.
using UrlOpener = std::function<bool(const QUrl&)>;

// Who the contact panel of an order speaks to: the walk-in name and phone of a walk-in order, otherwise the
// customer's (with "Klient nie jest dostępny" when there is none). Phone and e-mail trimmed, empty when none.
struct ContactDetails {
    QString name;
    QString phone;
    QString email;
    bool operator==(const ContactDetails&) const = default;
};
ContactDetails contactDetailsFor(const Order& order, const std::optional<Customer>& customer);

// The trimmed text holds only digits, blanks, brackets, dots, hyphens and one leading "+", with 7 to 15 digits.
bool isValidSmsPhone(const QString& phone);
// The trimmed text is one address: something, "@", something, ".", something, without blanks, "@", ",", ";", "<"
// or ">" in the parts.
bool isValidEmailAddress(const QString& address);

// Only the digits and "+" signs of the number, so that letters or a pasted "?" or ";" never reach the dialler.
QString dialablePhone(const QString& phone);
// "tel:<digits and +>"; an invalid link when nothing dialable is left.
QUrl phoneCallUrl(const QString& phone);
// "mailto:<address>?subject=<subject>&body=<body>", each part percent-encoded, the address too, so that a "?" or
// "&" in a stored address cannot add headers of its own to the draft.
QUrl mailDraftUrl(const QString& body, const QString& address, const QString& subject);

// "Dzień dobry,\n\nkontaktujemy się w sprawie zlecenia <number> — <items>.\n\n"
QString orderContactGreeting(const Order& order);
// "Zlecenie <number> — <items>"
QString orderEmailSubject(const Order& order);
// What "Udostępnij" hands on: the message and the customer's number under it.
QString smsShareText(const QString& message, const QString& phone);
// What "Kopiuj" of the e-mail dialog puts on the clipboard.
QString emailClipboardText(const QString& address, const QString& subject, const QString& body);

// Opens the number in the dialler; false when there is nothing to dial or it did not open.
bool launchPhoneCall(const UrlOpener& open, const QString& phone);
// Opens a draft in the user's mail program; false when it did not open.
bool openMailDraft(const UrlOpener& open, const QString& body, const QString& address, const QString& subject);

} // namespace tinctoria
