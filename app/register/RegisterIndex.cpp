#include "register/RegisterIndex.h"

#include "register/DocumentDay.h"

#include "base/Formatting.h"
#include "invoices/editor/InvoiceMapText.h"
#include "register/KsefLabels.h"
#include "register/PaymentLabels.h"
#include "register/RegisterView.h"

#include <algorithm>
#include <numeric>

namespace tinctoria {

namespace {

RegisterRowFacts::Kind kindOf(const QString& kind)
{
    using Kind = RegisterRowFacts::Kind;
    if (kind == u"invoice")
        return Kind::invoice;
    if (kind == u"proforma")
        return Kind::proforma;
    if (kind == u"advance")
        return Kind::advance;
    if (kind == u"final")
        return Kind::final;
    if (kind == u"correction")
        return Kind::correction;
    return Kind::other;
}

// Eight UTF-16 units of a text from `from` on, packed so that comparing the numbers compares those units (a unit
// past the end counts as zero).
std::pair<quint64, quint64> prefixKey(QStringView text, qsizetype from)
{
    quint64 words[2] = {0, 0};
    const qsizetype units = std::clamp<qsizetype>(text.size() - from, 0, 8);
    for (qsizetype i = 0; i < units; ++i)
        words[i / 4] |= quint64(text[from + i].unicode()) << (16 * (3 - i % 4));
    return {words[0], words[1]};
}

// How many units at their start all the texts share.
qsizetype sharedStart(const std::vector<QStringView>& texts)
{
    if (texts.empty())
        return 0;
    const QStringView first = texts.front();
    qsizetype shared = first.size();
    for (const QStringView text : texts) {
        const qsizetype limit = std::min(shared, text.size());
        qsizetype i = 0;
        while (i < limit && text[i] == first[i])
            ++i;
        shared = i;
        if (shared == 0)
            break;
    }
    return shared;
}

// For each document, the place of its text among the distinct texts of all documents, in character-code order.
// The texts are sorted by the eight units that follow the start they all share (a common "FV/" or "doc-" says
// nothing), packed into numbers; only texts that agree in those units are compared whole, and a run of equal texts
// (a buyer's name on many documents) is recognised without sorting it. Views rather than copies: copying ten
// thousand strings touches every one's shared header.
std::vector<qint64> textOrdinals(const std::vector<QStringView>& texts)
{
    const qsizetype shared = sharedStart(texts);
    // The packed units travel with the position they belong to, so the sort reads them where it moves them.
    struct Packed {
        std::pair<quint64, quint64> units;
        int position;
    };
    std::vector<Packed> order;
    order.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        order.push_back({prefixKey(texts[i], shared), int(i)});
    std::sort(order.begin(), order.end(), [](const Packed& a, const Packed& b) { return a.units < b.units; });

    const auto textAt = [&](std::size_t place) { return texts[std::size_t(order[place].position)]; };
    std::vector<qint64> ordinals(texts.size());
    qint64 ordinal = -1;
    // Runs of equal packed units: within one, the whole texts decide.
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        bool allEqual = true;
        while (end < order.size() && order[end].units == order[begin].units) {
            allEqual = allEqual && textAt(end) == textAt(begin);
            ++end;
        }
        if (allEqual) {
            ++ordinal;
            for (std::size_t place = begin; place < end; ++place)
                ordinals[std::size_t(order[place].position)] = ordinal;
        } else {
            std::sort(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end),
                      [&](const Packed& a, const Packed& b) {
                          return texts[std::size_t(a.position)] < texts[std::size_t(b.position)];
                      });
            for (std::size_t place = begin; place < end; ++place) {
                if (place == begin || textAt(place) != textAt(place - 1))
                    ++ordinal;
                ordinals[std::size_t(order[place].position)] = ordinal;
            }
        }
        begin = end;
    }
    return ordinals;
}

// Positions in the order of their keys, equal keys by the ids' places. When the keys span a small range, as the
// places of texts and the days of dates do, key, id place and position are packed into one number each and sorted
// as plain numbers; otherwise the positions are sorted by looking the keys up.
std::vector<int> positionsByKey(const std::vector<qint64>& keys, const std::vector<qint64>& idOrdinals)
{
    constexpr int bits = 21;
    constexpr quint64 limit = quint64(1) << bits;
    std::vector<int> order(keys.size());
    if (keys.empty())
        return order;
    const auto [lowest, highest] = std::minmax_element(keys.cbegin(), keys.cend());
    if (keys.size() < limit && quint64(*highest - *lowest) < limit) {
        std::vector<quint64> packed;
        packed.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            packed.push_back((quint64(keys[i] - *lowest) << (2 * bits)) | (quint64(idOrdinals[i]) << bits) | i);
        std::sort(packed.begin(), packed.end());
        for (std::size_t place = 0; place < packed.size(); ++place)
            order[place] = int(packed[place] & (limit - 1));
        return order;
    }
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (keys[std::size_t(a)] != keys[std::size_t(b)])
            return keys[std::size_t(a)] < keys[std::size_t(b)];
        return idOrdinals[std::size_t(a)] < idOrdinals[std::size_t(b)];
    });
    return order;
}

} // namespace

bool RegisterIndex::namesOrder(const Invoice& document, const QString& orderId)
{
    if (document.orderId == orderId)
        return true;
    const Json orders = json::valueOrNull(document.extras, "orders");
    if (!orders.is_array())
        return false;
    for (const Json& entry : orders) {
        const Json id = json::valueOrNull(entry.is_object() ? entry : Json::object(), "id");
        if (id.is_string() && json::qstr(id.get<std::string>()) == orderId)
            return true;
    }
    return false;
}

RegisterIndex::RegisterIndex(QList<Invoice> documents, const KsefStatusMap& statuses, bool statusesUnavailable,
                             QDate today, const std::optional<QString>& orderId)
    : m_documents(std::move(documents))
    , m_statuses(statuses)
    , m_statusesUnavailable(statusesUnavailable)
    , m_today(today)
    , m_orders(RegisterView::lastSortColumn + 1)
{
    m_facts.reserve(m_documents.size());
    TextColumn ids;
    for (const Invoice& document : std::as_const(m_documents)) {
        RegisterRowFacts facts;
        facts.kind = kindOf(document.kind);
        facts.draft = document.state == u"draft";
        facts.issued = document.state == u"issued";
        facts.converted = isConverted(document);
        facts.amounts = invoiceAmounts(document);
        facts.currency = invoiceCurrency(document.extras);
        facts.method = document.method;
        facts.buyerName = invoiceMapText(document.buyer, "name");
        facts.issueDate = documentDay(document.issueDate);
        facts.dueDate = documentDay(document.dueDate);
        facts.deadline = invoiceDeadline(document, facts.amounts, today);
        facts.paymentLabel = paymentStateLabel(document, facts.amounts, today);
        facts.paymentKind = paymentBadgeKind(document, facts.amounts, today);
        facts.ksefText = ksefBadgeText(document, m_statuses, statusesUnavailable);
        facts.ksefState = ksefStateOf(m_statuses, document.id);
        facts.refreshError = ksefRefreshFailed(m_statuses, document.id);
        facts.ofOrder = !orderId || namesOrder(document, *orderId);
        ids.add(document.id);
        m_numbers.add(document.number);
        m_buyers.add(facts.buyerName);
        m_paymentLabels.add(facts.paymentLabel);
        m_ksefTexts.add(facts.ksefText);
        m_searchTexts.add(
            {document.number, facts.buyerName, invoiceMapText(document.buyer, "nip"), document.orderNumber});
        m_facts.append(std::move(facts));
    }
    m_idOrdinals = textOrdinals(ids.views());
}

std::vector<QStringView> RegisterIndex::TextColumn::views() const
{
    std::vector<QStringView> out;
    out.reserve(starts.size() - 1);
    const QStringView all(units);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        out.push_back(all.sliced(starts[i], starts[i + 1] - starts[i]));
    return out;
}

std::vector<bool> RegisterIndex::containing(QStringView lowerQuery) const
{
    return m_searchTexts.containing(lowerQuery);
}

std::vector<qint64> RegisterIndex::sortKeys(int column) const
{
    const auto texts = [this](auto text) {
        std::vector<QStringView> out;
        out.reserve(std::size_t(size()));
        for (int position = 0; position < size(); ++position)
            out.push_back(text(position));
        return out;
    };
    const auto numbers = [this](auto number) {
        std::vector<qint64> out;
        out.reserve(std::size_t(size()));
        for (const RegisterRowFacts& facts : m_facts)
            out.push_back(number(facts));
        return out;
    };
    // The days were read with the facts; they order as their texts do while every one of them is a real date,
    // otherwise the texts themselves decide.
    const auto dayKeys = [&](QDate RegisterRowFacts::*day, QString Invoice::*text) {
        const bool allDays = std::all_of(m_facts.cbegin(), m_facts.cend(),
                                         [day](const RegisterRowFacts& facts) { return (facts.*day).isValid(); });
        if (allDays)
            return numbers([day](const RegisterRowFacts& facts) { return (facts.*day).toJulianDay(); });
        return textOrdinals(texts([this, text](int at) { return QStringView(document(at).*text); }));
    };
    switch (column) {
    case 0:
        return textOrdinals(m_numbers.views());
    case 1:
        return textOrdinals(m_buyers.views());
    case 2:
        return dayKeys(&RegisterRowFacts::issueDate, &Invoice::issueDate);
    case 3:
        return dayKeys(&RegisterRowFacts::dueDate, &Invoice::dueDate);
    case 4:
        return numbers([](const RegisterRowFacts& facts) { return facts.amounts.net; });
    case 5:
        return numbers([](const RegisterRowFacts& facts) { return facts.amounts.gross; });
    case 6:
        return numbers([](const RegisterRowFacts& facts) { return facts.amounts.toPay; });
    case 7:
        return textOrdinals(m_paymentLabels.views());
    default:
        return textOrdinals(m_ksefTexts.views());
    }
}

const std::vector<int>& RegisterIndex::sortedPositions(int column) const
{
    const int kept = std::clamp(column, 0, RegisterView::lastSortColumn);
    std::vector<int>& order = m_orders[std::size_t(kept)];
    if (!order.empty() || m_documents.isEmpty())
        return order;
    order = positionsByKey(sortKeys(kept), m_idOrdinals);
    return order;
}

} // namespace tinctoria
