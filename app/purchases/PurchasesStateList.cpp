// What the purchases list shows: the visible rows with their search and filters, deadlines, and the counts and sums
// above them. Everything is computed on every redraw from the stores in memory; nothing here reads a file.

#include "purchases/PurchasesState.h"

#include "base/Clock.h"
#include "einvoicing/FaXmlLabels.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseSearchText.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace tinctoria {

namespace {

constexpr qsizetype longestUnits = 30;
constexpr qsizetype longestFraction = 10;
// Digits that always fit a 64-bit integer.
constexpr qsizetype fastDigits = 18;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The text without its point as an integer, and its number of decimals; none when it is not a plain decimal.
std::optional<std::pair<BigInteger, int>> decimalValue(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const bool negative = i == 1;
    const qsizetype unitsStart = i;
    while (i < size && isDigit(text.at(i)))
        ++i;
    const qsizetype units = i - unitsStart;
    if (units < 1 || units > longestUnits)
        return std::nullopt;
    qsizetype fraction = 0;
    if (i < size) {
        if (text.at(i) != u'.')
            return std::nullopt;
        const qsizetype fractionStart = ++i;
        while (i < size && isDigit(text.at(i)))
            ++i;
        fraction = i - fractionStart;
        if (i != size || fraction < 1 || fraction > longestFraction)
            return std::nullopt;
    }
    if (units + fraction <= fastDigits) {
        qint64 value = 0;
        for (qsizetype k = unitsStart; k < size; ++k) {
            if (text.at(k) != u'.')
                value = value * 10 + (text.at(k).unicode() - u'0');
        }
        return std::pair{BigInteger(negative ? -value : value), int(fraction)};
    }
    QString digits = text.mid(unitsStart);
    digits.remove(u'.');
    const BigInteger magnitude = *BigInteger::fromDecimal(digits);
    return std::pair{negative ? -magnitude : magnitude, int(fraction)};
}

} // namespace

const QList<PurchasePaymentFilterChoice>& purchasePaymentFilters()
{
    static const QList<PurchasePaymentFilterChoice> choices = {
        {QStringLiteral("all"), QStringLiteral("Płatności: wszystkie")},
        {QStringLiteral("pay"), QStringLiteral("Do zapłaty")},
        {QStringLiteral("overdue"), QStringLiteral("Po terminie")},
        {QStringLiteral("soon"), QStringLiteral("Termin w ciągu 3 dni")},
        {QStringLiteral("issuer-paid"), QStringLiteral("Zapłacone według wystawcy (XML)")},
        {QStringLiteral("settled"), QStringLiteral("Rozliczone")},
        {QStringLiteral("cash"), QStringLiteral("Forma płatności: gotówka")},
        {QStringLiteral("transfer"), QStringLiteral("Forma płatności: przelew")},
        {QStringLiteral("cod"), QStringLiteral("Forma płatności: pobranie")},
        {QStringLiteral("receive"), QStringLiteral("Zwroty / nadpłaty do odzyskania")},
        {QStringLiteral("pending"), QStringLiteral("Oczekujące potwierdzenia")},
    };
    return choices;
}

std::optional<QString> sumDecimalTexts(const QList<QString>& texts)
{
    BigInteger sum;
    int scale = 2;
    for (const QString& text : texts) {
        std::optional<std::pair<BigInteger, int>> value = decimalValue(text);
        if (!value)
            return std::nullopt;
        auto& [amount, decimals] = *value;
        if (decimals > scale) {
            sum = sum.timesPowerOfTen(decimals - scale);
            scale = decimals;
        }
        sum += decimals < scale ? amount.timesPowerOfTen(scale - decimals) : amount;
    }
    QString digits = sum.magnitudeDigits();
    while (digits.size() < scale + 1)
        digits.prepend(u'0');
    QString out = digits.left(digits.size() - scale) + u'.' + digits.right(scale);
    if (sum.isNegative())
        out.prepend(u'-');
    return out;
}

bool PurchasesState::matchesPeriodAndSearch(const PurchaseInvoiceMeta& row, const QStringList& queryPieces) const
{
    const std::optional<Instant>& issued = row.issuedAt();
    if (!issued || *issued < m_periodFrom || *issued > m_periodTo)
        return false;
    if (queryPieces.size() == 1 && queryPieces.front().isEmpty())
        return true;
    const QString searched = m_inputs.invoices->searchText(row.ksefNumber());
    return std::all_of(queryPieces.begin(), queryPieces.end(),
                       [&searched](const QString& piece) { return searched.contains(piece); });
}

std::shared_ptr<const PurchasePaymentBalance> PurchasesState::paymentBalanceOf(const PurchaseInvoiceMeta& row) const
{
    if (std::shared_ptr<const PurchasePaymentBalance> stored = m_inputs.payments->balanceOf(row))
        return stored;
    const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
    if (parsed == m_parsedDocuments.constEnd())
        return nullptr;
    const auto cached = m_xmlBalances.constFind(row.ksefNumber());
    if (cached != m_xmlBalances.constEnd())
        return *cached;
    std::shared_ptr<const PurchasePaymentBalance> balance;
    try {
        balance = std::make_shared<const PurchasePaymentBalance>(
            PurchasePaymentBalance::compute(PurchasePaymentBasis::fromXml(*parsed), {}));
    } catch (const StateError&) {
        balance.reset();
    }
    m_xmlBalances.insert(row.ksefNumber(), balance);
    return balance;
}

PurchaseDeadline PurchasesState::deadlineOf(const PurchaseInvoiceMeta& row) const
{
    const std::shared_ptr<const PurchasePaymentBalance> balance = paymentBalanceOf(row);
    if (!balance)
        return {};
    const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
    const bool issuerPaid = parsed != m_parsedDocuments.constEnd() && parsed->isPaidPerIssuer();
    return balance->deadline(Clock::nowLocal(), issuerPaid);
}

QString PurchasesState::methodText(const PurchaseInvoiceMeta& row) const
{
    const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
    const QString forms = parsed == m_parsedDocuments.constEnd() ? QString() : parsed->paymentFormsText();
    const std::shared_ptr<const PurchasePaymentBalance> balance = paymentBalanceOf(row);
    return foldDiacritics(forms + u' ' + (balance ? balance->methodsText() : QString()));
}

bool PurchasesState::matchesPaymentFilter(const PurchaseInvoiceMeta& row) const
{
    const QString& key = m_paymentFilter;
    if (key == u"all")
        return true;
    if (key == u"pay") {
        const auto balance = paymentBalanceOf(row);
        return balance && balance->amountDue().sign() > 0
               && deadlineOf(row).state != PurchaseDeadlineState::reportedPaid;
    }
    if (key == u"overdue")
        return deadlineOf(row).state == PurchaseDeadlineState::overdue;
    if (key == u"soon")
        return deadlineOf(row).state == PurchaseDeadlineState::soon;
    if (key == u"issuer-paid")
        return deadlineOf(row).state == PurchaseDeadlineState::reportedPaid;
    if (key == u"settled") {
        const auto balance = paymentBalanceOf(row);
        return balance && balance->remaining().isZero();
    }
    if (key == u"cash")
        return methodText(row).contains(u"gotowk");
    if (key == u"transfer")
        return methodText(row).contains(u"przelew");
    if (key == u"cod")
        return methodText(row).contains(u"pobran");
    if (key == u"receive") {
        const auto balance = paymentBalanceOf(row);
        return balance && balance->amountToRecover().sign() > 0;
    }
    if (key == u"pending")
        return m_inputs.payments->hasPending(row.ksefNumber());
    return true;
}

QList<PurchaseInvoiceMeta> PurchasesState::visibleRows() const
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = foldDiacritics(m_searchText).split(whiteSpace);
    const PurchaseInvoiceStore& invoices = *m_inputs.invoices;
    const KeyedList<PurchaseInvoiceMeta>& rows = invoices.rows();
    QList<const PurchaseInvoiceMeta*> passing;
    passing.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PurchaseInvoiceMeta& row = rows.valueAt(i);
        if (!matchesPeriodAndSearch(row, pieces) || !matchesPaymentFilter(row))
            continue;
        if (m_onlyNew && invoices.markOf(row.ksefNumber()).read)
            continue;
        if (m_statusFilter && invoices.markOf(row.ksefNumber()).status != *m_statusFilter)
            continue;
        passing.append(&row);
    }
    std::stable_sort(passing.begin(), passing.end(), [](const PurchaseInvoiceMeta* a, const PurchaseInvoiceMeta* b) {
        return a->issueDate() > b->issueDate();
    });
    QList<PurchaseInvoiceMeta> visible;
    visible.reserve(passing.size());
    for (const PurchaseInvoiceMeta* row : std::as_const(passing))
        visible.append(*row);
    return visible;
}

PurchaseListSummary PurchasesState::summaryOf(const QList<PurchaseInvoiceMeta>& visible) const
{
    PurchaseListSummary summary;
    QMap<QString, QList<QString>> grossByCurrency;
    for (const PurchaseInvoiceMeta& row : visible) {
        if (!m_inputs.invoices->markOf(row.ksefNumber()).read)
            ++summary.newCount;
        grossByCurrency[row.currency()].append(row.grossAmount());
        const std::shared_ptr<const PurchasePaymentBalance> balance = m_inputs.payments->balanceOf(row);
        if (!balance)
            continue;
        const QString& currency = balance->basis().currency();
        auto own = std::find_if(summary.ownRegister.begin(), summary.ownRegister.end(),
                                [&currency](const PurchaseListSummary::OwnRegister& line) { return line.currency == currency; });
        if (own == summary.ownRegister.end()) {
            summary.ownRegister.append({currency, BigInteger(), BigInteger()});
            own = summary.ownRegister.end() - 1;
        }
        own->due += balance->amountDue();
        own->toRecover += balance->amountToRecover();
    }
    for (auto it = grossByCurrency.constBegin(); it != grossByCurrency.constEnd(); ++it) {
        const std::optional<QString> sum = sumDecimalTexts(it.value());
        summary.gross.append({it.key(), sum ? formatXmlAmount(*sum) : QStringLiteral("brak pełnych danych kwotowych")});
    }
    return summary;
}

} // namespace tinctoria
