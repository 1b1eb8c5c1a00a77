/*
 * Decides whom to contact about an order and turns phone numbers, addresses and messages into
 * links and ready texts. The two launchers build their link first and pass it to the caller's
 * opener only when it is valid, so a bad number never reaches the system. The validity checks are
 * separate: the launchers do not run them and look only at the finished link. No order or customer
 * data is kept between calls.
 */
#include "orders/CustomerContact.h"

#include <QRegularExpression>

namespace tinctoria {

ContactDetails contactDetailsFor(const Order& order, const std::optional<Customer>& customer)
{
    ContactDetails details;
    // The walk-in test comes first, so a customer passed along with a walk-in order is ignored and
    // the e-mail stays empty.
    if (order.isWalkIn()) {
        details.name = order.walkInName;
        details.phone = order.walkInPhone.trimmed();
        return details;
    }
    if (!customer) {
        details.name = QStringLiteral("Klient nie jest dostępny");
        return details;
    }
    details.name = customer->name;
    details.phone = customer->phone.trimmed();
    details.email = customer->email.trimmed();
    return details;
}

bool isValidSmsPhone(const QString& phone)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9\\s().-]+$"));
    const QString trimmed = phone.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    qsizetype digits = 0;
    // The pattern accepts punctuation alone, so digits are counted separately: "+48 600-100-200"
    // has 11 and passes, while "(-)" has none and fails.
    for (const QChar c : trimmed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
    }
    return digits >= 7 && digits <= 15;
}

bool isValidEmailAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@,;<>]+@[^\\s@,;<>]+\\.[^\\s@,;<>]+$"));
    return pattern.match(address.trimmed()).hasMatch();
}

QString dialablePhone(const QString& phone)
{
    QString out;
    for (const QChar c : phone) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            out.append(c);
    }
    return out;
}

QUrl phoneCallUrl(const QString& phone)
{
    const QString number = dialablePhone(phone);
    if (number.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("tel:") + number, QUrl::StrictMode);
}

QUrl mailDraftUrl(const QString& body, const QString& address, const QString& subject)
{
    QByteArray encoded = "mailto:";
    // "@" is exempt from encoding so that the address keeps its usual form in the link.
    encoded += QUrl::toPercentEncoding(address.trimmed(), "@");
    encoded += "?subject=";
    encoded += QUrl::toPercentEncoding(subject);
    encoded += "&body=";
    encoded += QUrl::toPercentEncoding(body);
    // The parts are already percent-encoded, so the bytes are parsed as an encoded link; a line
    // break in the body travels as %0A.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString orderContactGreeting(const Order& order)
{
    return QStringLiteral("Dzień dobry,\n\nkontaktujemy się w sprawie zlecenia ") + order.number + QStringLiteral(" — ")
           + order.itemName + QStringLiteral(".\n\n");
}

QString orderEmailSubject(const Order& order)
{
    return QStringLiteral("Zlecenie ") + order.number + QStringLiteral(" — ") + order.itemName;
}

QString smsShareText(const QString& message, const QString& phone)
{
    return message.trimmed() + QStringLiteral("\n\nNumer klienta: ") + phone.trimmed();
}

QString emailClipboardText(const QString& address, const QString& subject, const QString& body)
{
    return QStringLiteral("Do: ") + address.trimmed() + QStringLiteral("\nTemat: ") + subject.trimmed()
           + QStringLiteral("\n\n") + body.trimmed();
}

bool launchPhoneCall(const UrlOpener& open, const QString& phone)
{
    const QUrl url = phoneCallUrl(phone);
    // A number without dialable characters gives an invalid link, and an empty opener has nothing
    // to call; both end here.
    if (!url.isValid() || !open)
        return false;
    // An exception from the opener becomes false, so the caller has a single kind of failure to
    // handle.
    try {
        return open(url);
    } catch (...) {
        return false;
    }
}

bool openMailDraft(const UrlOpener& open, const QString& body, const QString& address, const QString& subject)
{
    const QUrl url = mailDraftUrl(body, address, subject);
    if (!url.isValid() || !open)
        return false;
    try {
        return open(url);
    } catch (...) {
        return false;
    }
}

} // namespace tinctoria
