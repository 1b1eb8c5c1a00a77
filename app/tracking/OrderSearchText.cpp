#include "tracking/OrderSearchText.h"

#include "tracking/LowerCase.h"
#include "tracking/OrderCustomerIndex.h"

#include <QHash>

#include <algorithm>

namespace tinctoria {

namespace {

void add(std::u16string& out, const QString& part) { out.append(QStringView(part).utf16(), std::size_t(part.size())); }

} // namespace

void appendOrderSearchText(std::u16string& out, const Order& order, const QString& customerName,
                           const QString& customerPhone)
{
    add(out, order.number);
    out.push_back(u' ');
    add(out, order.itemName);
    out.push_back(u' ');
    for (qsizetype i = 0; i < order.items.size(); ++i) {
        const OrderItem& item = order.items.at(i);
        if (i > 0)
            out.push_back(u' ');
        add(out, item.name);
        out.push_back(u' ');
        add(out, item.ralColor);
    }
    out.push_back(u' ');
    add(out, order.ralColor);
    out.push_back(u' ');
    add(out, customerName);
    out.push_back(u' ');
    add(out, customerPhone);
}

OrderSearchTexts::OrderSearchTexts(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction)
    : m_ownProduction(ownProduction)
{
    update(orders, customers);
}

qsizetype OrderSearchTexts::update(const QList<Order>& orders, const QList<Customer>& customers)
{
    const OrderCustomerIndex index(customers);
    QList<QString> ids;
    ids.reserve(orders.size());
    QString gathered;
    gathered.reserve(std::max(m_gathered.size(), orders.size() * 64));
    QList<qsizetype> gatheredStarts;
    gatheredStarts.reserve(orders.size() + 1);
    QString text;
    text.reserve(gathered.capacity());
    QList<qsizetype> starts;
    starts.reserve(orders.size() + 1);
    // Where each earlier order was, looked up only once an order is not where it was.
    QHash<QString, qsizetype> earlier;
    const auto earlierPosition = [&](const Order& order, qsizetype position) -> qsizetype {
        if (position < m_ids.size() && m_ids.at(position) == order.id)
            return position;
        if (earlier.isEmpty()) {
            earlier.reserve(m_ids.size());
            for (qsizetype i = 0; i < m_ids.size(); ++i)
                earlier.insert(m_ids.at(i), i);
        }
        return earlier.value(order.id, -1);
    };
    std::u16string one;
    qsizetype made = 0;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Order& order = orders.at(i);
        ids.append(order.id);
        gatheredStarts.append(gathered.size());
        starts.append(text.size());
        if (order.isInternal != m_ownProduction)
            continue;
        one.clear();
        appendOrderSearchText(one, order, index.name(order), index.phone(order));
        const QStringView oneText(one.data(), qsizetype(one.size()));
        gathered.append(oneText);
        const qsizetype before = earlierPosition(order, i);
        if (before >= 0 && gatheredOf(before) == oneText) {
            text.append(textOf(before));
            continue;
        }
        ++made;
        makeLowerCase(one);
        text.append(QStringView(one.data(), qsizetype(one.size())));
    }
    gatheredStarts.append(gathered.size());
    starts.append(text.size());
    m_ids = std::move(ids);
    m_gathered = std::move(gathered);
    m_gatheredStarts = std::move(gatheredStarts);
    m_text = std::move(text);
    m_starts = std::move(starts);
    m_ordersData = orders.constData();
    m_ordersSize = orders.size();
    m_customersData = customers.constData();
    m_customersSize = customers.size();
    return made;
}

bool OrderSearchTexts::isFor(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction) const
{
    return m_ownProduction == ownProduction && !m_starts.isEmpty() && orders.constData() == m_ordersData
           && orders.size() == m_ordersSize && customers.constData() == m_customersData
           && customers.size() == m_customersSize;
}

QStringView OrderSearchTexts::textOf(qsizetype index) const
{
    const qsizetype start = m_starts.at(index);
    return QStringView(m_text.data() + start, m_starts.at(index + 1) - start);
}

QStringView OrderSearchTexts::gatheredOf(qsizetype index) const
{
    const qsizetype start = m_gatheredStarts.at(index);
    return QStringView(m_gathered.data() + start, m_gatheredStarts.at(index + 1) - start);
}

} // namespace tinctoria
