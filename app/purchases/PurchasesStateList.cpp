// What the purchases list shows: the visible rows with their search and filters, deadlines, and the counts and sums
// above them. Everything is computed on every redraw from the stores in memory; nothing here reads a file.

#include "purchases/PurchasesState.h"

#include "base/Clock.h"
#include "einvoicing/FaXmlLabels.h"
#include "purchases/DecimalSum.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseSearchText.h"

#include <QRegularExpression>

#include <algorithm>

namespace tinctoria {

namespace {

} // namespace

// The first text of an entry is the key that passesPaymentFilter compares, so a new entry needs a
// branch there too; without one its choice would let all rows through.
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

// One unreadable text voids the whole sum, so a partial total is never passed off as the full one.
std::optional<QString> sumDecimalTexts(const QList<QString>& texts)
{
    DecimalSum sum;
    for (const QString& text : texts) {
        const std::optional<DecimalSum::Value> value = DecimalSum::read(text);
        if (!value)
            return std::nullopt;
        sum.add(*value);
    }
    return sum.text();
}

// Applies the same period and search rules as visibleList, but to a single row and with the search
// text looked up by number. A change to one must be made in the other as well.
bool PurchasesState::matchesPeriodAndSearch(const PurchaseInvoiceMeta& row, const QStringList& queryPieces) const
{
    // Both ends of the period are inclusive. A row without a usable issue time matches no period.
    const std::optional<qint64> issued = row.issueWallClock();
    if (!issued || *issued < m_periodFromWallClock || *issued > m_periodToWallClock)
        return false;
    // Splitting an empty search gives one empty piece, which means no search at all.
    if (queryPieces.size() == 1 && queryPieces.front().isEmpty())
        return true;
    const QString searched = m_inputs.invoices->searchText(row.ksefNumber());
    // All pieces must occur, in any order and anywhere in the text, so a search for "lak 12" also
    // finds a text where 12 comes before lak.
    return std::all_of(queryPieces.begin(), queryPieces.end(),
                       [&searched](const QString& piece) { return searched.contains(piece); });
}

// The stored balance comes first. Otherwise one is computed from the XML parsed in this session,
// without storing it, and null means that there is neither.
std::shared_ptr<const PurchasePaymentBalance> PurchasesState::computeBalance(const PurchaseInvoiceMeta& row) const
{
    if (std::shared_ptr<const PurchasePaymentBalance> stored = m_inputs.payments->balanceOf(row))
        return stored;
    const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
    if (parsed == m_parsedDocuments.constEnd())
        return nullptr;
    try {
        // A StateError here means that the XML gives no usable basis, and the row is then shown
        // without a balance; other exceptions pass on to the caller.
        return std::make_shared<const PurchasePaymentBalance>(
            PurchasePaymentBalance::compute(PurchasePaymentBasis::fromXml(*parsed), {}));
    } catch (const StateError&) {
        return nullptr;
    }
}

// Gives a currency a small index so that sums can be kept in lists. With PLN met first and EUR
// second they get 0 and 1. The indexes hold only until figures() clears m_currencies and numbers
// them anew.
int PurchasesState::currencyId(const QString& currency) const
{
    const qsizetype known = m_currencies.indexOf(currency);
    if (known >= 0)
        return int(known);
    m_currencies.append(currency);
    return int(m_currencies.size() - 1);
}

// Computes the figures of all stored rows once and keeps them until a revision of the stores or
// parsed documents, or the day, changes. The day belongs to the key because deadlines depend on
// it. The entry at position i belongs to the store's row i, and a reference to the list must not
// be relied on after a change that leads to a new computation.
const QList<PurchasesState::RowFigures>& PurchasesState::figures() const
{
    const QDate day = today();
    const auto madeAt =
        std::make_tuple(m_inputs.invoices->revision(), m_inputs.payments->revision(), m_parsedRevision, day);
    if (m_figuresMadeAt == madeAt)
        return m_figures;
    const PurchaseInvoiceStore& invoices = *m_inputs.invoices;
    const KeyedList<PurchaseInvoiceMeta>& rows = invoices.rows();
    // The figures hold indexes into m_currencies, so the two lists are always cleared together.
    m_figures.clear();
    m_figures.reserve(rows.size());
    m_currencies.clear();
    int lastGross = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PurchaseInvoiceMeta& row = rows.valueAt(i);
        RowFigures& figures = m_figures.emplace_back();
        const std::shared_ptr<const PurchasePaymentBalance> stored = m_inputs.payments->balanceOf(row);
        // Keeps a balance from the store apart from one derived from the XML: only the stored one
        // feeds the own register sums further down.
        figures.stored = stored != nullptr;
        figures.balance = stored ? stored : computeBalance(row);
        if (figures.balance) {
            const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
            // Only a parsed document can tell that the issuer reports payment; while the XML has
            // not been parsed, the answer is no, even if a stored balance exists.
            const bool issuerPaid = parsed != m_parsedDocuments.constEnd() && parsed->isPaidPerIssuer();
            figures.deadline = figures.balance->deadline(day, issuerPaid);
        }
        if (stored) {
            figures.ownCurrency = currencyId(stored->basis().currency());
            figures.due = stored->amountDue();
            figures.toRecover = stored->amountToRecover();
        }
        // A row without a mark keeps the default read flag and status of RowFigures.
        if (const auto mark = invoices.marks().constFind(row.ksefNumber()); mark != invoices.marks().constEnd()) {
            figures.read = mark->read;
            figures.status = mark->status;
        }
        // Rows of one currency mostly follow each other.
        figures.grossCurrency =
            lastGross >= 0 && m_currencies.at(lastGross) == row.currency() ? lastGross : currencyId(row.currency());
        lastGross = figures.grossCurrency;
        // An unreadable amount stays empty here and is not counted as zero, so that summaryOf can
        // withhold the sum of its currency.
        figures.gross = DecimalSum::read(row.grossAmount());
    }
    // The key is set last, so that an exception part way through does not leave a half-filled list
    // looking current.
    m_figuresMadeAt = madeAt;
    return m_figures;
}

// Callers may hold an older copy of a row. The figures belong to the store's present version, so a
// row that differs from it in content gets null and the caller computes its answer directly.
const PurchasesState::RowFigures* PurchasesState::figuresOf(const PurchaseInvoiceMeta& row) const
{
    const KeyedList<PurchaseInvoiceMeta>& rows = m_inputs.invoices->rows();
    const qsizetype position = rows.indexOf(row.ksefNumber());
    if (position < 0 || !(rows.valueAt(position) == row))
        return nullptr;
    return &figures().at(position);
}

std::shared_ptr<const PurchasePaymentBalance> PurchasesState::paymentBalanceOf(const PurchaseInvoiceMeta& row) const
{
    if (const RowFigures* figures = figuresOf(row))
        return figures->balance;
    return computeBalance(row);
}

// Without a balance the result is a default deadline. The fallback computes the same value as
// figures() does for stored rows.
PurchaseDeadline PurchasesState::deadlineOf(const PurchaseInvoiceMeta& row) const
{
    if (const RowFigures* figures = figuresOf(row))
        return figures->deadline;
    const std::shared_ptr<const PurchasePaymentBalance> balance = computeBalance(row);
    if (!balance)
        return {};
    const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
    return balance->deadline(today(), parsed != m_parsedDocuments.constEnd() && parsed->isPaidPerIssuer());
}

// Keeps the local date with the UTC moments at which that day starts and ends, so that redraws
// need only compare numbers. The start is included and the end is not. A clock set back before the
// start also causes a new reading.
QDate PurchasesState::today() const
{
    const qint64 now = Clock::nowUtc().microsSinceEpoch();
    if (now < m_todayStarts || now >= m_todayEnds || !m_today.isValid()) {
        m_today = Clock::nowLocal().toDateTime().date();
        // The end is the start of the next calendar day, not the start plus 24 hours, because a
        // day with a clock change can last 23 or 25 hours.
        const QDate next = m_today.addDays(1);
        m_todayStarts = Instant::fromLocalFields(m_today.year(), m_today.month(), m_today.day())->microsSinceEpoch();
        m_todayEnds = Instant::fromLocalFields(next.year(), next.month(), next.day())->microsSinceEpoch();
    }
    return m_today;
}

// The text is made on first use, since only three filters need it, and kept in the row's figures,
// so it disappears with them when they are recomputed. It joins the forms named in the XML with
// those of the balance.
QString PurchasesState::methodText(const RowFigures& figures, const PurchaseInvoiceMeta& row) const
{
    if (!figures.methodText) {
        const auto parsed = m_parsedDocuments.constFind(row.ksefNumber());
        const QString forms = parsed == m_parsedDocuments.constEnd() ? QString() : parsed->paymentFormsText();
        figures.methodText =
            foldDiacritics(forms + u' ' + (figures.balance ? figures.balance->methodsText() : QString()));
    }
    return *figures.methodText;
}

// A row without a balance fails the filters that compare the remaining amount. An unknown key lets
// all rows through.
bool PurchasesState::passesPaymentFilter(const RowFigures& figures, const PurchaseInvoiceMeta& row) const
{
    const QString& key = m_paymentFilter;
    const PurchasePaymentBalance* balance = figures.balance.get();
    if (key == u"all")
        return true;
    // A positive remainder is not enough: with 100 remaining on a document its issuer reports as
    // paid, the row appears under issuer-paid and not here.
    if (key == u"pay")
        return balance && balance->remaining().sign() > 0
               && figures.deadline.state != PurchaseDeadlineState::reportedPaid;
    if (key == u"overdue")
        return figures.deadline.state == PurchaseDeadlineState::overdue;
    if (key == u"soon")
        return figures.deadline.state == PurchaseDeadlineState::soon;
    if (key == u"issuer-paid")
        return figures.deadline.state == PurchaseDeadlineState::reportedPaid;
    if (key == u"settled")
        return balance && balance->remaining().isZero();
    // The three method filters look for word stems, so that different endings match: pobranie and
    // pobraniem both contain pobran. The stems are written without diacritics because the text has
    // been folded.
    if (key == u"cash")
        return methodText(figures, row).contains(u"gotowk");
    if (key == u"transfer")
        return methodText(figures, row).contains(u"przelew");
    if (key == u"cod")
        return methodText(figures, row).contains(u"pobran");
    // A remainder below zero is money to get back; exactly zero counts as settled.
    if (key == u"receive")
        return balance && balance->remaining().sign() < 0;
    // Asked of the store directly, as the figures do not hold pending confirmations.
    if (key == u"pending")
        return m_inputs.payments->hasPending(row.ksefNumber());
    return true;
}

bool PurchasesState::matchesPaymentFilter(const PurchaseInvoiceMeta& row) const
{
    if (const RowFigures* figures = figuresOf(row))
        return passesPaymentFilter(*figures, row);
    // A row the store does not hold in this form gets temporary figures with just the parts the
    // payment filter reads.
    RowFigures alone;
    alone.balance = computeBalance(row);
    alone.deadline = deadlineOf(row);
    return passesPaymentFilter(alone, row);
}

PurchaseVisibleList PurchasesState::visibleList() const
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // A run of white space separates once, so "lak  12" with two spaces gives the pieces lak and
    // 12.
    const QStringList pieces = foldDiacritics(m_searchText).split(whiteSpace);
    const bool everyText = pieces.size() == 1 && pieces.front().isEmpty();
    const PurchaseInvoiceStore& invoices = *m_inputs.invoices;
    const KeyedList<PurchaseInvoiceMeta>& rows = invoices.rows();
    // Fetched once before the loop; nothing in the loop changes the stores, so the reference stays
    // good for all rows.
    const QList<RowFigures>& all = figures();
    PurchaseVisibleList visible;
    // The store keeps the rows in the list's order, so filtering keeps it.
    for (const qsizetype position : invoices.newestFirst()) {
        const PurchaseInvoiceMeta& row = rows.valueAt(position);
        const std::optional<qint64> issued = row.issueWallClock();
        if (!issued || *issued < m_periodFromWallClock || *issued > m_periodToWallClock)
            continue;
        if (!everyText) {
            // Read by position, which spares the lookup by number for each row on every redraw.
            const QString& searched = invoices.searchTextAt(position);
            if (!std::all_of(pieces.begin(), pieces.end(),
                             [&searched](const QString& piece) { return searched.contains(piece); }))
                continue;
        }
        const RowFigures& figures = all.at(position);
        if (!passesPaymentFilter(figures, row))
            continue;
        if (m_onlyNew && figures.read)
            continue;
        if (m_statusFilter && figures.status != *m_statusFilter)
            continue;
        visible.rows.append(row);
        // Rows and positions run in parallel. A position points into the store's rows and into
        // figures(), so the result must be summed before the store changes.
        visible.positions.append(position);
    }
    return visible;
}

// Expects a list just made by visibleList, since its positions are used as indexes into the
// current figures. Gross sums cover all visible rows, while the own register covers only those
// with a stored balance.
PurchaseListSummary PurchasesState::summaryOf(const PurchaseVisibleList& visible) const
{
    const QList<RowFigures>& all = figures();
    PurchaseListSummary summary;
    // Sums by currency index; a currency with any amount that is no plain decimal shows no sum.
    QList<std::optional<DecimalSum>> gross(m_currencies.size());
    // Tells a currency not met yet from one whose sum was given up, as both have an empty entry in
    // gross.
    QList<bool> grossSeen(m_currencies.size(), false);
    QList<qsizetype> ownLine(m_currencies.size(), -1);
    for (const qsizetype position : visible.positions) {
        const RowFigures& figures = all.at(position);
        if (!figures.read)
            ++summary.newCount;
        const int currency = figures.grossCurrency;
        // For 10.00, an unreadable amount and 5.00 in one currency, the sum starts, is dropped at
        // the second row and stays empty at the third, because the currency is already seen.
        if (!grossSeen[currency]) {
            grossSeen[currency] = true;
            gross[currency].emplace();
        }
        if (gross[currency]) {
            if (figures.gross)
                gross[currency]->add(*figures.gross);
            else
                gross[currency].reset();
        }
        // A negative index marks a row without a stored balance; it adds nothing to the own
        // register.
        if (figures.ownCurrency < 0)
            continue;
        // Holds -1 until the first row of the currency and then the index of its line, so the
        // lines stand in the order in which currencies first appear.
        qsizetype& line = ownLine[figures.ownCurrency];
        if (line < 0) {
            line = summary.ownRegister.size();
            summary.ownRegister.append({m_currencies.at(figures.ownCurrency), BigInteger(), BigInteger()});
        }
        summary.ownRegister[line].due += figures.due;
        summary.ownRegister[line].toRecover += figures.toRecover;
    }
    // The currency list covers the whole store, so currencies without a visible row are left out
    // here.
    for (qsizetype i = 0; i < m_currencies.size(); ++i) {
        if (!grossSeen[i])
            continue;
        summary.gross.append({m_currencies.at(i), gross[i] ? formatXmlAmount(gross[i]->text())
                                                           : QStringLiteral("brak pełnych danych kwotowych")});
    }
    // The indexes follow the order of the store's rows; sorting by currency text keeps the sums in
    // a steady order on screen.
    std::sort(summary.gross.begin(), summary.gross.end(),
              [](const PurchaseListSummary::Gross& a, const PurchaseListSummary::Gross& b) {
                  return a.currency < b.currency;
              });
    return summary;
}

} // namespace tinctoria
