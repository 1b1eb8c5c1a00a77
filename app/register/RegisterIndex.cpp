#include "register/RegisterIndex.h"

#include "base/Formatting.h"
#include "invoices/editor/InvoiceMapText.h"
#include "register/KsefLabels.h"
#include "register/PaymentLabels.h"
#include "register/RegisterView.h"
#include "tracking/LowerCase.h"

#include <algorithm>
#include <numeric>

namespace tinctoria {

namespace {

QString lowerSearchText(const Invoice& document, const QString& buyerName)
{
    return lowerCased(QString(document.number + u' ' + buyerName + u' ' + invoiceMapText(document.buyer, "nip") + u' '
                              + document.orderNumber));
}

// -1, 0 or 1 by the column's key of two documents.
int compareByColumn(const RegisterIndex& index, int column, int a, int b)
{
    const Invoice& left = index.document(a);
    const Invoice& right = index.document(b);
    const RegisterRowFacts& leftFacts = index.facts(a);
    const RegisterRowFacts& rightFacts = index.facts(b);
    const auto numbers = [](qint64 x, qint64 y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (column) {
    case 0:
        return left.number.compare(right.number);
    case 1:
        return leftFacts.buyerName.compare(rightFacts.buyerName);
    case 2:
        return left.issueDate.compare(right.issueDate);
    case 3:
        return left.dueDate.compare(right.dueDate);
    case 4:
        return numbers(leftFacts.amounts.net, rightFacts.amounts.net);
    case 5:
        return numbers(leftFacts.amounts.gross, rightFacts.amounts.gross);
    case 6:
        return numbers(leftFacts.amounts.toPay, rightFacts.amounts.toPay);
    case 7:
        return leftFacts.paymentLabel.compare(rightFacts.paymentLabel);
    default:
        return leftFacts.ksefText.compare(rightFacts.ksefText);
    }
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
    , m_ranks(RegisterView::lastSortColumn + 1)
{
    m_facts.reserve(m_documents.size());
    for (const Invoice& document : std::as_const(m_documents)) {
        RegisterRowFacts facts;
        facts.amounts = invoiceAmounts(document);
        facts.currency = invoiceCurrency(document.extras);
        facts.buyerName = invoiceMapText(document.buyer, "name");
        facts.searchText = lowerSearchText(document, facts.buyerName);
        facts.issueDate = QDate::fromString(document.issueDate, Qt::ISODate);
        facts.deadline = invoiceDeadline(document, facts.amounts, today);
        facts.paymentLabel = paymentStateLabel(document, facts.amounts, today);
        facts.paymentKind = paymentBadgeKind(document, facts.amounts, today);
        facts.ksefText = ksefBadgeText(document, m_statuses, statusesUnavailable);
        facts.ksefState = ksefStateOf(m_statuses, document.id);
        facts.refreshError = ksefRefreshFailed(m_statuses, document.id);
        facts.ofOrder = !orderId || namesOrder(document, *orderId);
        m_facts.append(std::move(facts));
    }
}

const std::vector<int>& RegisterIndex::ranks(int column) const
{
    const int kept = std::clamp(column, 0, RegisterView::lastSortColumn);
    std::vector<int>& ranks = m_ranks[std::size_t(kept)];
    if (!ranks.empty() || m_documents.isEmpty())
        return ranks;
    std::vector<int> order(std::size_t(m_documents.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this, kept](int a, int b) {
        const int byKey = compareByColumn(*this, kept, a, b);
        if (byKey != 0)
            return byKey < 0;
        return document(a).id < document(b).id;
    });
    ranks.resize(order.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        ranks[std::size_t(order[place])] = int(place);
    return ranks;
}

} // namespace tinctoria
