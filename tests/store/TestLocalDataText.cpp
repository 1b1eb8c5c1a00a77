/*
 * Encodes one LocalDataSnapshot in two ways and requires the same bytes from both:
 * writeLocalDataText writes the text directly, while localDataToJson builds a tree that is then
 * dumped. The tree's dump is the reference, so the expected text is never spelled out and a field
 * that reaches only one of the encoders shows up as a difference. The snapshot comes from
 * variedSnapshot, which takes its orders from orderNumber and its difficult strings from a shared
 * table. A default-constructed snapshot covers the opposite case, where nothing is filled in.
 */
#include "support/TestSupport.h"

#include "base/Json.h"
#include "store/LocalDataFile.h"

#include <iterator>
#include <string>

namespace tinctoria {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that parse.
Instant at(const char16_t* iso) { return *Instant::parseIso(iso); }

// Texts that the encoder must escape or pass through: Polish letters, quotes, backslashes, control characters, a
// character outside the basic plane and a lone surrogate.
const QString awkwardTexts[] = {
    QStringLiteral("Zażółć gęślą jaźń"),
    QStringLiteral("Brama \"duża\" C:\\dane\\brama.dxf"),
    QStringLiteral("linia 1\nlinia 2\ttab\r") + QChar(0x01),
    QStringLiteral("paleta ") + QString::fromUtf8("\xF0\x9F\x8E\xA8"),
    QStringLiteral("samotny ") + QChar(0xD800),
    QString(),
};

// The index alone decides which optional parts an order has, so a run of indexes covers many
// combinations. For i = 7 the text is entry 1 (7 % 6), the customer is k-3, the weight is 19.5,
// the due date is set and there are three items but no measurement. For i = 0 the customer,
// weight, due date and items are all absent.
Order orderNumber(int i)
{
    const QString text = awkwardTexts[i % std::size(awkwardTexts)];
    Order order;
    order.id = QStringLiteral("o-%1").arg(i);
    order.number = QStringLiteral("ZL/2025/%1").arg(i);
    order.customerId = i % 3 == 0 ? QString() : QStringLiteral("k-%1").arg(i % 4);
    order.walkInName = text;
    order.itemName = text;
    order.quantity = i;
    // Multiples of 0.1 are rarely exact in binary: 0.1 * 3 is 0.30000000000000004, so both
    // encoders must pick the same digits.
    order.areaM2 = 0.1 * i;
    order.receivedAt = at(u"2025-03-04T05:06:07.089Z");
    order.status = i % 2 ? OrderStatus::accepted : OrderStatus::painted;
    order.weightKg = i % 2 ? std::optional<double>(12.5 + i) : std::nullopt;
    order.notes = text;
    order.dueAt = i % 3 ? std::optional<Instant>(at(u"2025-04-01T00:00:00.000Z")) : std::nullopt;
    order.revenueGross = 1e15 / (i + 1);
    // Negative zero compares equal to zero as a number, so only a comparison of the texts can show
    // a lost sign.
    order.amountPaid = -0.0;
    order.primerPowderId = i % 2 ? std::optional<QString>(QStringLiteral("p-1")) : std::nullopt;
    // Zero to three items, so every fourth order keeps an empty list.
    for (int k = 0; k < i % 4; ++k) {
        OrderItem item;
        item.id = QStringLiteral("i-%1-%2").arg(i).arg(k);
        item.name = awkwardTexts[k % std::size(awkwardTexts)];
        item.quantity = k + 1;
        item.areaM2 = 1.0 / 3.0 * (k + 1);
        order.items.append(item);
    }
    // Among the 23 orders of the snapshot this holds for 1, 6, 11, 16 and 21; the others keep an
    // empty measurement list.
    if (i % 5 == 1) {
        CoatingMeasurement measurement;
        measurement.id = QStringLiteral("m-%1").arg(i);
        measurement.inspector = text;
        measurement.measuredAt = at(u"2025-03-05T10:00:00.000Z");
        measurement.points = {{QStringLiteral("góra"), 80.5}, {QStringLiteral("dół"), 120.0}};
        measurement.minimum = 60.0;
        order.coatingMeasurements.append(measurement);
    }
    return order;
}

// A workshop with every kind of list filled, texts that need escaping and numbers of every spelling.
LocalDataSnapshot variedSnapshot()
{
    LocalDataSnapshot snapshot;
    WorkshopData& data = snapshot.data;
    data.companyId = QStringLiteral("c-1");
    data.companyName = awkwardTexts[1];
    data.savedLoginEmail = QStringLiteral("szef@example.pl");
    data.powderKgPerM2 = 0.1 + 0.2;
    data.sentNotificationKeys = {QStringLiteral("n1"), awkwardTexts[0]};
    for (int i = 0; i < 23; ++i)
        data.orders.append(orderNumber(i));
    for (int i = 0; i < 4; ++i) {
        Customer customer;
        customer.id = QStringLiteral("k-%1").arg(i);
        customer.name = awkwardTexts[i];
        customer.defaultRateM2 = 45.5 * i;
        data.customers.append(customer);
    }
    Powder powder;
    powder.id = QStringLiteral("p-1");
    powder.name = awkwardTexts[3];
    powder.quantityKg = 1e-7;
    // The same powder twice: a list is written element by element, and a repeated id must not be
    // merged.
    data.powders = {powder, powder};
    PendingOperation operation;
    operation.id = QStringLiteral("op-1");
    operation.type = QStringLiteral("order_patch");
    operation.payload = Json{{"id", "o-1"}, {"notes", "ą\"\\"}, {"weight", nullptr}, {"items", Json::array({1, 2.5})}};
    operation.createdAt = at(u"2025-03-04T05:06:07.000Z");
    data.pendingOperations = {operation};
    Applicator applicator;
    applicator.id = QStringLiteral("a-1");
    applicator.name = awkwardTexts[2];
    data.applicators = {applicator};
    CoatingRecord coating;
    coating.orderId = QStringLiteral("o-1");
    coating.createdAt = at(u"2025-03-04T05:06:07.000Z");
    coating.powderUsedKg = 1.25;
    data.coatingRecords = {coating};
    snapshot.installationsWorkspace = Json{{"company", "c-1"}, {"records", Json::array({Json{{"orderId", "o-1"}}})}};
    snapshot.productionWorkspace.company = QStringLiteral("c-1");
    for (int i = 0; i < 4; ++i) {
        // Hides the outer data inside this loop. 4.0 is held as a floating-point number and i as
        // an integer, so both kinds of number pass through the free-form part.
        const Json data{{"notes", json::utf8(awkwardTexts[i])}, {"quantity", 4.0}, {"pieces", i}, {"list", {1, 2.5}}};
        snapshot.productionWorkspace.records.append(
            ProductionRecord(QStringLiteral("r-%1").arg(i), QStringLiteral("batch"), data, i, i + 1));
    }
    snapshot.productionWorkspace.pending = {QStringLiteral("r-1")};
    snapshot.productionWorkspace.flight = Json{{"request_id", "q"}, {"changes", Json::array({Json{{"id", "r-1"}}})}};
    return snapshot;
}

std::string streamed(const LocalDataSnapshot& snapshot)
{
    std::string text;
    writeLocalDataText(snapshot, text);
    return text;
}

std::string treeDump(const LocalDataSnapshot& snapshot) { return json::dump(localDataToJson(snapshot)).toStdString(); }

TEST(TestLocalDataText, StreamedTextIsTheTreesDumpByteForByte)
{
    const LocalDataSnapshot varied = variedSnapshot();
    // Stops the test if the fixture shrinks, since equality over a few orders would cover far
    // fewer combinations.
    ASSERT_GT(varied.data.orders.size(), 20);
    EXPECT_EQ(streamed(varied), treeDump(varied));

    // Empty lists, default values and null sub-store blocks.
    const LocalDataSnapshot empty;
    EXPECT_EQ(streamed(empty), treeDump(empty));
}

} // namespace
} // namespace tinctoria
