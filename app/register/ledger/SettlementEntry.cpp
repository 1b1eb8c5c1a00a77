/*
 * Builds the key that groups ledger rows by counterparty and the text of a ledger amount. The key
 * falls from tax number to name with address to the document id, and its prefix keeps the three
 * kinds from colliding.
 */
#include "register/ledger/SettlementEntry.h"

#include <QRegularExpression>

namespace tinctoria {

QString counterpartyKey(const QString& nip, const QString& name, const QString& address, const QString& documentId)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]"));
    QString compact = nip;
    compact.remove(separators);
    if (!compact.isEmpty())
        return QStringLiteral("nip:") + compact.toUpper();
    const QString party = name.trimmed().toLower();
    const QString place = address.trimmed().toLower();
    if (!party.isEmpty() && !place.isEmpty())
        return QStringLiteral("party:") + party + QLatin1Char('|') + place;
    // Without enough party data the document forms a group of its own, so unknown parties are not
    // merged.
    return QStringLiteral("document:") + documentId;
}

QString formatLedgerAmount(const BigInteger& minorUnits, const QString& currency)
{
    // Padding to three digits leaves one before the comma: 5 becomes "005" and is written "0,05".
    QString digits = minorUnits.magnitudeDigits();
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    QString text;
    if (minorUnits.isNegative())
        text.append(QChar(0x2212));
    text.append(QStringView(digits).left(digits.size() - 2));
    text.append(QLatin1Char(','));
    text.append(QStringView(digits).right(2));
    text.append(QLatin1Char(' '));
    text.append(currency);
    return text;
}

} // namespace tinctoria
