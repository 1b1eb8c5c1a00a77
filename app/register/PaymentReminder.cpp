/*
 * Composes a payment reminder and hands it to an e-mail or SMS program as a link. The message is
 * built from the document; the link builders validate the recipient, encode the parts and give
 * either a URL or a refusal. The send functions pass the refusal on or try to open the link, and
 * an empty result means the link was taken.
 */
#include "register/PaymentReminder.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/Json.h"
#include "register/InvoiceAmounts.h"

#include <QRegularExpression>

namespace tinctoria {

QString paymentReminderText(const Invoice& document)
{
    const InvoiceAmounts amounts = invoiceAmounts(document);
    // Conversion and the amount due are checked together with state and kind, so the text below
    // always names a positive amount.
    if (document.state != u"issued" || document.kind == u"proforma" || isConverted(document) || amounts.toPay <= 0)
        throw StateError(QStringLiteral("Przypomnienie dotyczy wystawionej faktury z należnością."));
    QString text = QStringLiteral("Dzień dobry, przypominamy o płatności za dokument ") + document.number
                   + QStringLiteral(". Pozostała kwota: ") + formatMinorUnits(amounts.toPay) + QLatin1Char(' ')
                   + document.currency() + QStringLiteral(". Termin płatności: ") + document.dueDate + QLatin1Char('.');
    // The account sentence is left out entirely when the document has no account.
    if (!document.account.isEmpty())
        text += QStringLiteral(" Rachunek: ") + document.account + QLatin1Char('.');
    text += QStringLiteral(" Jeśli przelew został już wykonany, prosimy o pominięcie wiadomości. ");
    // The seller may not be a JSON object; the message then ends without a signature.
    text += document.seller.is_object() ? json::textOrEmpty(document.seller, "name") : QString();
    return text;
}

QByteArray encodeUriComponent(const QString& text)
{
    // Qt leaves letters, digits and - . _ ~ as they are; a URI component keeps ! * ' ( ) too.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

namespace {

ReminderLink reminderLinkOf(const QByteArray& encoded)
{
    // The parts are encoded already: read strictly, nothing is encoded a second time.
    return {QUrl::fromEncoded(encoded, QUrl::StrictMode), QString()};
}

} // namespace

ReminderLink reminderEmailLink(const QString& address, const QString& number, const QString& message)
{
    const QString trimmed = address.trimmed();
    // Needs one "@" with text before it and a dot with text on both sides after it, so "a@b" is
    // refused. It checks the shape only.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (!pattern.match(trimmed).hasMatch())
        return {QUrl(), QStringLiteral("Podaj poprawny adres e-mail.")};
    // Each part is encoded separately. An "&" in the message becomes %26 and cannot start a new
    // field, while the literal "?subject=" and "&body=" stay separators.
    return reminderLinkOf(QByteArrayLiteral("mailto:") + encodeUriComponent(trimmed) + QByteArrayLiteral("?subject=")
                          + encodeUriComponent(QStringLiteral("Przypomnienie — ") + number)
                          + QByteArrayLiteral("&body=") + encodeUriComponent(message));
}

ReminderLink reminderSmsLink(const QString& phone, const QString& message)
{
    // The hyphen stands last in the class and so means itself. "12 (34) 56-78" becomes "12345678",
    // whose eight digits pass the next pattern.
    static const QRegularExpression separators(QStringLiteral("[\\s()-]"));
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]{7,15}$"));
    QString cleaned = phone;
    cleaned.remove(separators);
    if (!pattern.match(cleaned).hasMatch())
        return {QUrl(), QStringLiteral("Podaj poprawny numer telefonu.")};
    // After the pattern only digits and a leading "+" are left, so the Latin-1 conversion loses
    // nothing and the number needs no encoding.
    return reminderLinkOf(QByteArrayLiteral("sms:") + cleaned.toLatin1() + QByteArrayLiteral("?body=")
                          + encodeUriComponent(message));
}

QString sendReminderEmail(const ReminderActions& actions, const QString& address, const QString& number,
                          const QString& message)
{
    const ReminderLink link = reminderEmailLink(address, number, message);
    // A refused recipient returns here, before any program is opened.
    if (!link.refusal.isEmpty())
        return link.refusal;
    // A missing callback is treated like a program that did not take the link, and the
    // short-circuit keeps it from being called.
    if (!actions.openLink || !actions.openLink(link.url))
        return QStringLiteral("Brak programu pocztowego. Skopiuj treść.");
    return QString();
}

QString sendReminderSms(const ReminderActions& actions, const QString& phone, const QString& message)
{
    const ReminderLink link = reminderSmsLink(phone, message);
    if (!link.refusal.isEmpty())
        return link.refusal;
    if (!actions.openLink || !actions.openLink(link.url))
        return QStringLiteral("Brak aplikacji SMS. Skopiuj treść wiadomości.");
    return QString();
}

QString copyReminderText(const ReminderActions& actions, const QString& message)
{
    if (actions.copyText)
        actions.copyText(message);
    return QStringLiteral("Skopiowano treść.");
}

} // namespace tinctoria
