#include "tracking/OrderSearchText.h"

#include "tracking/LowerCase.h"
#include "tracking/OrderCustomerIndex.h"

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
    : m_orders(orders)
    , m_customers(customers)
    , m_ownProduction(ownProduction)
{
    const OrderCustomerIndex index(customers);
    std::u16string one;
    m_starts.reserve(orders.size() + 1);
    for (const Order& order : orders) {
        m_starts.append(qsizetype(m_text.size()));
        if (order.isInternal != ownProduction)
            continue;
        one.clear();
        appendOrderSearchText(one, order, index.name(order), index.phone(order));
        makeLowerCase(one);
        m_text += one;
    }
    m_starts.append(qsizetype(m_text.size()));
}

bool OrderSearchTexts::isFor(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction) const
{
    return m_ownProduction == ownProduction && !m_starts.isEmpty() && orders.constData() == m_orders.constData()
           && orders.size() == m_orders.size() && customers.constData() == m_customers.constData()
           && customers.size() == m_customers.size();
}

QStringView OrderSearchTexts::textOf(qsizetype index) const
{
    const qsizetype start = m_starts.at(index);
    return QStringView(m_text.data() + start, m_starts.at(index + 1) - start);
}

} // namespace tinctoria
