#include "invoices/model/PaymentQrText.h"

#include "base/Validation.h"
#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/PolishAccountNumber.h"

namespace tinctoria {

namespace {

constexpr qint64 balanceLimit = 10'000'000'000; // 100,000,000.00 PLN
constexpr qsizetype nameLength = 20;
constexpr qsizetype numberLength = 32;

QString withoutBlanks(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    return compact;
}

// The ten digits of a NIP that passes its check, written as it may be: "123-456-78-02", "PL 1234567802". A bank
// reads the field as digits only.
QString nipDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

// The first `count` characters (Unicode code points), a surrogate pair never split.
QString firstCodePoints(const QString& text, qsizetype count)
{
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

// A field of the code: the separators and line breaks would break the layout, so they become spaces.
QString fieldText(const QString& text, qsizetype maxLength)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return firstCodePoints(cleaned.trimmed(), maxLength);
}

} // namespace

std::optional<QString> buildPaymentQrText(const Invoice& document)
{
    const qint64 balance = invoiceMoney::checkedSubtract(document.grossTotal(), document.settledTotal());
    const QString nip = json::optString(document.seller, "nip");
    if (document.state != u"issued" || document.currency() != u"PLN" || !document.convertedTo.isEmpty() || balance <= 0
        || balance >= balanceLimit || document.method != u"Przelew" || json::isTrue(document.extras, "mpp")
        || document.number.isEmpty() || !isValidPolishAccountNumber(document.account) || !isValidNip(nip))
        return std::nullopt;
    QString account = withoutBlanks(document.account);
    if (account.startsWith(QLatin1String("PL"), Qt::CaseInsensitive))
        account.remove(0, 2);
    const QString amount = QString::number(balance).rightJustified(6, QLatin1Char('0'));
    const QStringList fields{nipDigits(nip),
                             QStringLiteral("PL"),
                             account,
                             amount,
                             fieldText(json::optString(document.seller, "name"), nameLength),
                             fieldText(document.number, numberLength),
                             QString(),
                             QString(),
                             QString()};
    return fields.join(QLatin1Char('|'));
}

} // namespace tinctoria
