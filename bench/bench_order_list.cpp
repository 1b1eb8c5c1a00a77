// An order list is filtered, sorted and paged again at every keystroke in its search field and at every chip, so
// the whole computation must stay well inside a frame on a large workshop: 10,000 orders of 5 items each, 800
// registered customers and walk-in customers, deadlines around today, in Warsaw time.

#include "BenchSupport.h"

#include "base/Instant.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "tracking/FilteredOrderList.h"
#include "tracking/OrderCustomerIndex.h"
#include "tracking/OrderListFilter.h"
#include "tracking/OrderSearchText.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

using namespace tinctoria;

// Each registered customer with an order has twelve or thirteen of them. A larger count would
// widen the order numbers past four digits, since the padding to width 4 in orders() covers only 0
// to 9999.
constexpr int orderCount = 10000;
// Stays a multiple of 5 so that i % customerCount keeps the remainder i % 5. Orders with i % 5 ==
// 4 are walk-ins, so customers 4, 9, 14 and so on have no orders and 640 of the 800 are referred
// to.
constexpr int customerCount = 800;
// The LL suffix makes the product 64 bits wide; 3,600,000,000 does not fit a 32-bit int.
constexpr qint64 microsPerHour = 3600LL * 1000000;

// The lengths of these four arrays are written out as remainders in customers() and orders(): 14
// surnames, 8 first names, 10 elements and 10 colours. Change the divisor together with the array,
// or a shortened array is read past its end.
const char* const surnames[] = {"Kowalski",  "Nowak",       "Wiśniewski", "Wójcik",    "Kowalczyk",
                                "Kamiński",  "Lewandowski", "Zieliński",  "Szymański", "Woźniak",
                                "Dąbrowski", "Kozłowski",   "Jankowski",  "Mazur"};
const char* const firstNames[] = {"Jan", "Anna", "Piotr", "Katarzyna", "Tomasz", "Małgorzata", "Paweł", "Ewa"};
const char* const elements[] = {
    "Brama przesuwna",  "Furtka", "Balustrada balkonowa", "Felga 17\"", "Panel ogrodzeniowy", "Konstrukcja stalowa",
    "Rama motocyklowa", "Słupek", "Regał magazynowy",     "Kratka"};
const char* const colours[] = {"RAL 9005", "RAL 7016 mat", "RAL 9016", "RAL 8017",           "RAL 6005",
                               "RAL 3020", "RAL 1013",     "RAL 7035", "Antracyt struktura", "RAL 9006"};

// A fixed moment, 23 March 2026 at 10:00 local time, keeps the data and the date chips' results
// the same on any day the benchmark runs. It depends on the process's time zone, so it may be
// called only after main has set TZ. Polish clocks go forward on 29 March, inside the range of the
// deadlines.
Instant now() { return Instant::fromLocalFields(2026, 3, 23, 10).value(); }

QList<Customer> customers()
{
    QList<Customer> out;
    for (int i = 0; i < customerCount; ++i) {
        Customer customer;
        customer.id = QStringLiteral("customer-%1").arg(i);
        // Both remainders are taken from the same i, and 8 and 14 share the factor 2, so the names
        // repeat after 56 customers. Every fifth one is a company: customer 0 is "Jan Kowalski Sp.
        // z o.o.".
        customer.name = QString::fromUtf8(firstNames[i % 8]) + QLatin1Char(' ') + QString::fromUtf8(surnames[i % 14])
                        + (i % 5 == 0 ? QStringLiteral(" Sp. z o.o.") : QString());
        // Customer 123 gets "623 223 323": 23 from i % 100, then 100 + 123 and 200 + 123.
        customer.phone =
            QStringLiteral("6%1 %2 %3").arg(i % 100, 2, 10, QLatin1Char('0')).arg(100 + i % 900).arg(200 + i % 700);
        out.append(customer);
    }
    return out;
}

// Builds the same list at each call, every field derived from i with a different divisor so that
// the properties mix. Order 0 is the most recently received, and each next one came in two hours
// earlier.
QList<Order> orders()
{
    const qint64 today = now().microsSinceEpoch();
    QList<Order> out;
    out.reserve(orderCount);
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QStringLiteral("order-%1").arg(i);
        // The year changes from one order to the next while the serial keeps counting: order 7 is
        // "ZL/2025/0007" and order 8 is "ZL/2026/0008".
        order.number = QStringLiteral("ZL/%1/%2").arg(2024 + i % 3).arg(i, 4, 10, QLatin1Char('0'));
        // A walk-in customer has a name and phone on the order itself and no customerId. Order 9
        // is "Anna Nowak", 500-009-009.
        if (i % 5 == 4) {
            order.walkInName =
                QString::fromUtf8(firstNames[i % 8]) + QLatin1Char(' ') + QString::fromUtf8(surnames[(i / 5) % 14]);
            order.walkInPhone = QStringLiteral("500-%1-%2")
                                    .arg(i % 1000, 3, 10, QLatin1Char('0'))
                                    .arg(i % 977, 3, 10, QLatin1Char('0'));
        } else {
            order.customerId = QStringLiteral("customer-%1").arg(i % customerCount);
        }
        order.isInternal = i % 23 == 0;
        order.isWheelRenovation = i % 7 == 0;
        // Half of the orders are accepted, a quarter painted and a quarter collected.
        order.status =
            i % 4 == 3 ? OrderStatus::collected : (i % 4 == 2 ? OrderStatus::painted : OrderStatus::accepted);
        order.receivedAt = Instant::fromMicrosSinceEpoch(today - qint64(i) * 2 * microsPerHour, true);
        // Every tenth order has no deadline, 1,000 in all. For the rest, 37 shares no factor with
        // 2000, so the offsets scatter over -1000 to 999 hours, about 41 days each way: order 1 is
        // due 963 hours ago, order 27 one hour ago. Offsets divisible by 10 belong to the skipped
        // orders, so none is due exactly now.
        if (i % 10 != 0)
            order.dueAt = Instant::fromMicrosSinceEpoch(today + qint64((i * 37) % 2000 - 1000) * microsPerHour, false);
        order.revenueGross = i % 3 == 0 ? 0.0 : 250.0 + i % 500;
        // Gives three payment states by i % 3: no price and nothing paid, paid in full, and 100
        // paid towards at least 250.
        order.amountPaid = i % 3 == 1 ? order.revenueGross : (i % 3 == 2 ? 100.0 : 0.0);
        order.acceptedByName = QString::fromUtf8(firstNames[i % 3]);
        order.notes = QStringLiteral("Uwagi do zlecenia %1").arg(i);
        QList<OrderItem> items;
        for (int k = 0; k < 5; ++k) {
            OrderItem item;
            item.id = QStringLiteral("item-%1-%2").arg(i).arg(k);
            item.name = QString::fromUtf8(elements[(i + k) % 10]);
            item.quantity = k + 1;
            item.areaM2 = 0.75 * (k + 1);
            // Steps of 3 over 10 colours give the five items five different colours. Order 0 takes
            // entries 0, 3, 6, 9 and 2, and each colour occurs in half of the orders.
            item.ralColor = QString::fromUtf8(colours[(i + k * 3) % 10]);
            items.append(item);
        }
        Order::Changes changes;
        changes.items = items;
        // copyWith returns the order with its items, and that result goes into the list; the local
        // order still has none.
        out.append(order.copyWith(changes));
    }
    return out;
}

// Filtering with each order's search text gathered and lower-cased on the spot (the free function's way).
void filterSortAndPageUnprepared(benchmark::State& state, const OrderListFilter& filter, OrderListSort sort)
{
    const QList<Order> list = orders();
    const QList<Customer> register_ = customers();
    const Instant at = now();
    qsizetype matched = 0;
    for (auto _ : state) {
        // The customer index is rebuilt in every iteration, so its cost is part of the figure. The
        // two lambdas below hold it by reference and must not outlive the iteration.
        const OrderCustomerIndex index(register_);
        const CustomerTextOf name = [&index](const Order& order) { return index.name(order); };
        const CustomerTextOf phone = [&index](const Order& order) { return index.phone(order); };
        const FilteredOrderList result = filterAndSortOrders(list, true, name, phone, filter, false, sort, at);
        const QList<Order> page = result.firstRows(50);
        matched = result.count();
        benchmark::DoNotOptimize(page.size());
    }
    state.counters["matched"] = double(matched);
}

// What a page does at each keystroke: filter with the search texts it prepared at the first one, sort and take the
// first page of 50.
void filterSortAndPage(benchmark::State& state, const OrderListFilter& filter, OrderListSort sort)
{
    const QList<Order> list = orders();
    const QList<Customer> register_ = customers();
    const Instant at = now();
    // Prepared outside the loop, from the same list that is filtered below, so the figure is that
    // of a later keystroke. The first one costs what prepareSearchTexts measures on top.
    const OrderSearchTexts texts(list, register_, false);
    qsizetype matched = 0;
    for (auto _ : state) {
        const FilteredOrderList result = filterAndSortOrders(list, texts, true, filter, false, sort, at);
        const QList<Order> page = result.firstRows(50);
        matched = result.count();
        benchmark::DoNotOptimize(page.size());
    }
    state.counters["matched"] = double(matched);
}

// The first keystroke on a page prepares the search texts of all its orders.
void prepareSearchTexts(benchmark::State& state)
{
    const QList<Order> list = orders();
    const QList<Customer> register_ = customers();
    for (auto _ : state) {
        const OrderSearchTexts texts(list, register_, false);
        benchmark::DoNotOptimize(texts.textOf(0).size());
    }
}

// What a page does at each change of the store now: bring its texts up to date, remaking only the changed ones.
// One order changed its stage (not searched), one got another item name, or every order was read again by a
// refresh with the same values.
void updateSearchTexts(benchmark::State& state, int change)
{
    const QList<Order> list = orders();
    const QList<Customer> register_ = customers();
    // QList copies on write, so the edits below detach this copy and leave list as the state the
    // texts are first made from.
    QList<Order> changed = list;
    if (change == 0) {
        // Order 17 starts as accepted (17 % 4 is 1), so this is a real change of stage.
        changed[17].status = OrderStatus::collected;
    } else if (change == 1) {
        // orders() gives each order five items, so index 0 exists. Here it replaces "Słupek".
        changed[17].items[0].name = QStringLiteral("Brama skrzydłowa");
    } else {
        // The round trip through JSON yields orders equal in value but with strings of their own,
        // so update cannot recognise them by storage shared with the old ones.
        for (Order& order : changed)
            order = Order::fromJson(order.toJson());
    }
    qsizetype remade = 0;
    for (auto _ : state) {
        // Each iteration needs texts made from the unchanged list: a second update of the same
        // object would find them up to date already. Making them is kept off the clock.
        state.PauseTiming();
        auto texts = std::make_unique<OrderSearchTexts>(list, register_, false);
        state.ResumeTiming();
        remade = texts->update(changed, register_);
        benchmark::DoNotOptimize(texts->textOf(0).size());
        state.PauseTiming();
        // Freed while the timer is paused, otherwise destroying 10,000 texts would count as part
        // of the update. The timer then resumes because the next iteration pauses it again.
        texts.reset();
        state.ResumeTiming();
    }
    state.counters["remade"] = double(remade);
}

// Only the query is set; the other criteria keep their defaults. The text is read as UTF-8, so
// Polish letters may be used.
OrderListFilter searching(const char* text)
{
    OrderListFilter filter;
    filter.query = QString::fromUtf8(text);
    return filter;
}

OrderListFilter chip(OrderDateFilter date)
{
    OrderListFilter filter;
    filter.date = date;
    return filter;
}

} // namespace

BENCHMARK(prepareSearchTexts)->Unit(benchmark::kMillisecond);
// The last argument is the change parameter of updateSearchTexts: 0 for the stage, 1 for the item
// name, 2 for the re-read orders. The remade counter shows how many texts each one cost.
BENCHMARK_CAPTURE(updateSearchTexts, stage_of_one_order, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateSearchTexts, item_of_one_order, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateSearchTexts, every_order_read_again, 2)->Unit(benchmark::kMillisecond);
// BENCHMARK_CAPTURE evaluates the filter expression inside the call it registers, so the temporary
// lives for the whole run although it is taken by reference. The same two queries are registered
// for filterSortAndPage below, which makes the pairs comparable.
BENCHMARK_CAPTURE(filterSortAndPageUnprepared, search_customer_kowal, searching("kowal"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPageUnprepared, search_ral_9005, searching("ral 9005"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, search_customer_kowal, searching("kowal"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, search_ral_9005, searching("ral 9005"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
// A narrow query: 34 orders have such a number, those from 0400 to 0499 with i % 3 == 1.
BENCHMARK_CAPTURE(filterSortAndPage, search_number, searching("zl/2025/04"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
// The opposite extreme, as every order has an item name with an "a" in it.
BENCHMARK_CAPTURE(filterSortAndPage, search_single_letter, searching("a"), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_all, chip(OrderDateFilter::all), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_today, chip(OrderDateFilter::today), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_tomorrow, chip(OrderDateFilter::tomorrow), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_week, chip(OrderDateFilter::week), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_overdue, chip(OrderDateFilter::overdue), OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterSortAndPage, chip_without_deadline, chip(OrderDateFilter::withoutDeadline),
                  OrderListSort::newest)
    ->Unit(benchmark::kMillisecond);
// Same filter as chip_all, so the difference is the sort. The list is built in falling order of
// receipt, whereas the deadlines jump about from one order to the next.
BENCHMARK_CAPTURE(filterSortAndPage, all_by_soonest_deadline, chip(OrderDateFilter::all),
                  OrderListSort::deadlineSoonest)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Local days as a Polish workshop sees them, whatever the machine's zone.
    qputenv("TZ", "Europe/Warsaw");
    // Makes the C library take over the new TZ. It must come before the benchmarks run, because
    // now() converts local fields in each of them.
    tzset();
    return tinctoria::bench::runBenchmarks(argc, argv);
}
