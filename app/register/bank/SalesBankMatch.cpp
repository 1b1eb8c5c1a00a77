/*
 * Finds the invoices a bank transfer may pay by comparing amount, dates and the invoice number
 * written in the transfer's title. matchBankTransfer tests the documents one after another with a
 * regular expression, while SalesBankMatcher indexes the payable ones by upper-cased number when
 * it is built and later looks up pieces of the title. Both take the document's own conditions from
 * payableAmount, but the amount, date and boundary tests are written once per path and have to
 * stay equal for both to give the same candidates.
 */
#include "register/bank/SalesBankMatch.h"

#include "register/InvoiceAmounts.h"
#include "register/InvoiceExports.h"

#include <QRegularExpression>

#include <algorithm>

namespace tinctoria {

namespace {

// The characters that may not touch a number found in a title.
bool isNumberCharacter(QChar c)
{
    // Lower-case letters are not in the set, so the text has to be upper-cased first. The set must
    // stay equal to the character class in isBankTransferCandidate.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'/';
}

// Everything of the candidate test but the title; the amount left to pay when the document can take a payment.
std::optional<qint64> payableAmount(const Invoice& document)
{
    // An empty number would be found in any title, and its length 0 would clash with the 0 that
    // marks m_shortest as not yet set.
    if (document.state != u"issued" || document.kind == u"proforma" || document.kind == u"correction"
        || isConverted(document) || document.number.isEmpty())
        return std::nullopt;
    // A document whose currency cannot be read is passed over, so it does not stop the matching of
    // the others.
    try {
        if (document.currency() != u"PLN")
            return std::nullopt;
    } catch (const FormatError&) {
        return std::nullopt;
    }
    const InvoiceAmounts amounts = invoiceAmounts(document);
    if (!amounts.readable)
        return std::nullopt;
    return amounts.toPay;
}

void collectPaymentIds(const Invoice& document, QSet<QString>& ids)
{
    if (!document.payments.is_array())
        return;
    for (const Json& entry : document.payments) {
        if (!entry.is_object())
            continue;
        const auto id = entry.find("id");
        if (id != entry.end() && id->is_string())
            ids.insert(json::qstr(id->get<std::string>()));
    }
}

} // namespace

QString salesBankPaymentKey(const QString& companyId, const SalesBankTransfer& transfer)
{
    // The key depends on the two ids alone: the same transfer imported again gets the same key,
    // and the same transfer id under another company gets a different one.
    return QStringLiteral("bank-") + sha256Hex(companyId + u'|' + transfer.id);
}

bool isBankTransferCandidate(const Invoice& document, const SalesBankTransfer& transfer, const QString& upperTitle)
{
    const std::optional<qint64> toPay = payableAmount(document);
    // Part payments count: with 12300 left to pay, a transfer of 5000 passes and one of 12301 does
    // not. The days are compared as text, which follows the calendar for "yyyy-MM-dd".
    if (!toPay || *toPay < transfer.amount || document.issueDate > transfer.date)
        return false;
    // Escaping keeps signs such as "." in a number literal. The look-arounds stop "FV/1" from
    // being found inside "FV/12".
    const QRegularExpression number(QStringLiteral("(?<![A-Z0-9/])")
                                    + QRegularExpression::escape(document.number.toUpper())
                                    + QStringLiteral("(?![A-Z0-9/])"));
    return number.match(upperTitle).hasMatch();
}

QList<Invoice> matchBankTransfer(const SalesBankTransfer& transfer, const QList<Invoice>& documents, const Instant& now)
{
    if (transfer.date > dateKey(now))
        return {};
    const QString upperTitle = transfer.title.toUpper();
    QList<Invoice> found;
    for (const Invoice& document : documents) {
        if (isBankTransferCandidate(document, transfer, upperTitle))
            found.append(document);
    }
    return found;
}

SalesBankMatcher::SalesBankMatcher(const QList<Invoice>& documents, const Instant& now)
    : m_today(dateKey(now))
{
    for (qsizetype at = 0; at < documents.size(); ++at) {
        const Invoice& document = documents.at(at);
        // Payment ids are gathered before the payable test, so a document already paid in full
        // still reports its payments.
        collectPaymentIds(document, m_paymentIds);
        const std::optional<qint64> toPay = payableAmount(document);
        if (!toPay)
            continue;
        const QString number = document.number.toUpper();
        m_byNumber[number].append({at, *toPay, document.issueDate});
        // The shortest and longest number bound the stretches that candidates() cuts from a title.
        m_shortest = m_shortest == 0 ? number.size() : std::min(m_shortest, number.size());
        m_longest = std::max(m_longest, number.size());
    }
}

QList<qsizetype> SalesBankMatcher::candidates(const SalesBankTransfer& transfer) const
{
    QList<qsizetype> found;
    if (transfer.date > m_today || m_byNumber.isEmpty())
        return found;
    const QString title = transfer.title.toUpper();
    const qsizetype length = title.size();
    // A number may start where the character before it is no number character and end where the one after it is
    // none; every such stretch of a number's length is looked up.
    for (qsizetype start = 0; start + m_shortest <= length; ++start) {
        if (start > 0 && isNumberCharacter(title.at(start - 1)))
            continue;
        const qsizetype last = std::min(length, start + m_longest);
        // With the title "ZA FV/12 OK" and the number "FV/12", start 3 and end 8 both lie on a
        // boundary, and the five characters between them are looked up.
        for (qsizetype end = start + m_shortest; end <= last; ++end) {
            if (end < length && isNumberCharacter(title.at(end)))
                continue;
            const auto it = m_byNumber.constFind(title.mid(start, end - start));
            if (it == m_byNumber.constEnd())
                continue;
            for (const Payable& payable : *it) {
                if (payable.toPay >= transfer.amount && payable.issueDate <= transfer.date)
                    found.append(payable.position);
            }
        }
    }
    // Hits come in title order, and a number named twice adds its documents twice. Sorting
    // restores the documents' order and puts equal positions side by side, which std::unique
    // needs.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace tinctoria
