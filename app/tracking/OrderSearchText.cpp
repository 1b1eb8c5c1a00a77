/*
 * Makes one lower-case search text for each order and keeps them joined in a single string, with
 * m_starts marking where each begins. update() compares the orders with the fields remembered in
 * m_sources and the customers with the remembered register, copies the texts that still hold and
 * remakes the others. isFor() tells cheaply whether the lists are still those of the last update,
 * and textOf() cuts out one text by the order's position. Sources, starts and orders therefore
 * share the same indices.
 */
#include "tracking/OrderSearchText.h"

#include "tracking/LowerCase.h"
#include "tracking/OrderCustomerIndex.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tinctoria {

namespace {

void add(std::u16string& out, const QString& part) { out.append(QStringView(part).utf16(), std::size_t(part.size())); }

} // namespace

// A space between the fields keeps a search from matching across them: number "12" and item name
// "3" give "12 3", which "123" does not find.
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

namespace {

// Equal texts; those that share their data (an unchanged field copied along) without reading them.
bool same(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The ids of the customers whose name or phone differ between two registers, or who are in one only. A lookup finds
// the first customer with an id, so only that one counts.
QSet<QString> changedCustomers(const QList<Customer>& before, const QList<Customer>& now)
{
    // The pointers lead into the two lists given, which must stay unchanged while the hashes are
    // in use.
    const auto firstById = [](const QList<Customer>& customers) {
        QHash<QString, const Customer*> out;
        out.reserve(customers.size());
        for (const Customer& customer : customers) {
            if (!out.contains(customer.id))
                out.insert(customer.id, &customer);
        }
        return out;
    };
    const QHash<QString, const Customer*> earlier = firstById(before);
    const QHash<QString, const Customer*> later = firstById(now);
    QSet<QString> changed;
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
        const Customer* after = later.value(it.key());
        if (!after || !same(after->name, it.value()->name) || !same(after->phone, it.value()->phone))
            changed.insert(it.key());
    }
    // The first loop covers changed and removed customers; this one adds those that are new.
    for (auto it = later.cbegin(); it != later.cend(); ++it) {
        if (!earlier.contains(it.key()))
            changed.insert(it.key());
    }
    return changed;
}

} // namespace

// Holds copies of the order's fields that its text depends on. A field added to the text must be
// added here and in sameText(), or an outdated text would be kept.
OrderSearchTexts::Source::Source(const Order& order)
    : id(order.id)
    , number(order.number)
    , itemName(order.itemName)
    , ralColor(order.ralColor)
    , items(order.items)
    , customerId(order.customerId)
    , walkInName(order.walkInName)
    , walkInPhone(order.walkInPhone)
    , isInternal(order.isInternal)
{
}

bool OrderSearchTexts::Source::sameText(const Order& order) const
{
    return same(order.id, id) && same(order.number, number) && same(order.itemName, itemName)
           && same(order.ralColor, ralColor) && order.items == items && same(order.customerId, customerId)
           && same(order.walkInName, walkInName) && same(order.walkInPhone, walkInPhone)
           && order.isInternal == isInternal;
}

OrderSearchTexts::OrderSearchTexts(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction)
    : m_ownProduction(ownProduction)
{
    update(orders, customers);
}

qsizetype OrderSearchTexts::update(const QList<Order>& orders, const QList<Customer>& customers)
{
    // Texts made for the first time need no register to compare with.
    const QSet<QString> renamed = m_starts.isEmpty() || customers.isSharedWith(m_customers)
                                      ? QSet<QString>()
                                      : changedCustomers(m_customers, customers);
    // A text holds when the order's own fields are equal and its customer is not among the changed
    // ones. Walk-in orders skip the second test.
    const auto keepsText = [&](const Source& source, const Order& order) {
        return source.sameText(order) && (renamed.isEmpty() || order.isWalkIn() || !renamed.contains(order.customerId));
    };
    // Built when the first text is needed, so an update that changes nothing does not index the
    // customers.
    std::optional<OrderCustomerIndex> index;
    std::u16string one;
    qsizetype made = 0;
    // The lower-case text of one order, made anew; none for the other kind of list.
    const auto makeText = [&](const Order& order) -> QStringView {
        // The order still gets a place with an empty text, which keeps the positions equal to
        // those in the order list.
        if (order.isInternal != m_ownProduction)
            return {};
        if (!index)
            index.emplace(customers);
        one.clear();
        appendOrderSearchText(one, order, index->name(order), index->phone(order));
        makeLowerCase(one);
        ++made;
        // The view points into the shared buffer and holds until the next call, so callers append
        // it at once.
        return QStringView(one.data(), qsizetype(one.size()));
    };

    // Mostly the orders are where they were: only those that changed are looked at again, in place.
    bool inPlace = orders.size() == m_sources.size() && !m_starts.isEmpty();
    for (qsizetype i = 0; inPlace && i < orders.size(); ++i)
        inPlace = same(orders.at(i).id, m_sources.at(i).id);
    if (inPlace) {
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (!keepsText(m_sources.at(i), orders.at(i)))
                changed.append(i);
        }
        if (!changed.isEmpty()) {
            QString text;
            text.reserve(m_text.size() + changed.size() * 64);
            // Texts "ab", "" and "cde" give the starts 0, 2, 2 and 5. The last entry is the end of
            // the whole string.
            QList<qsizetype> starts;
            starts.reserve(m_starts.size());
            qsizetype next = 0;
            for (qsizetype i = 0; i < orders.size(); ++i) {
                starts.append(text.size());
                if (next < changed.size() && changed.at(next) == i) {
                    ++next;
                    m_sources[i] = Source(orders.at(i));
                    text.append(makeText(orders.at(i)));
                } else {
                    text.append(textOf(i));
                }
            }
            starts.append(text.size());
            // Replaced after the loop, because textOf() reads the old string and the old starts
            // until then.
            m_text = std::move(text);
            m_starts = std::move(starts);
        }
    } else {
        // Orders came, went or moved: each one's earlier text is found by its id.
        QHash<QString, qsizetype> earlier;
        earlier.reserve(m_sources.size());
        // If an id occurs twice the later position wins. The fields are compared before its text
        // is reused, so the text still fits the order.
        for (qsizetype i = 0; i < m_sources.size(); ++i)
            earlier.insert(m_sources.at(i).id, i);
        QList<Source> sources;
        sources.reserve(orders.size());
        QString text;
        text.reserve(std::max(m_text.size(), orders.size() * 64));
        QList<qsizetype> starts;
        starts.reserve(orders.size() + 1);
        for (const Order& order : orders) {
            starts.append(text.size());
            const qsizetype before = m_starts.isEmpty() ? -1 : earlier.value(order.id, -1);
            if (before >= 0 && keepsText(m_sources.at(before), order)) {
                sources.append(m_sources.at(before));
                text.append(textOf(before));
                continue;
            }
            sources.append(Source(order));
            text.append(makeText(order));
        }
        // Without orders this leaves the single entry 0, so an empty m_starts means that no texts
        // have been made yet.
        starts.append(text.size());
        m_sources = std::move(sources);
        m_text = std::move(text);
        m_starts = std::move(starts);
    }
    // The copy shares its data with the given list, which lets isSharedWith() recognise an
    // unchanged register without comparing customers.
    m_customers = customers;
    m_ordersData = orders.constData();
    m_ordersSize = orders.size();
    return made;
}

bool OrderSearchTexts::isFor(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction) const
{
    // The order list is known by its address and size alone. An order changed in place alters
    // neither, so update() has to follow each change of the store.
    return m_ownProduction == ownProduction && !m_starts.isEmpty() && orders.constData() == m_ordersData
           && orders.size() == m_ordersSize && customers.isSharedWith(m_customers);
}

QStringView OrderSearchTexts::textOf(qsizetype index) const
{
    // The index runs from 0 to one less than the number of orders; the extra last start serves as
    // the end of the last text. The view holds until the next update().
    const qsizetype start = m_starts.at(index);
    return QStringView(m_text.data() + start, m_starts.at(index + 1) - start);
}

} // namespace tinctoria
