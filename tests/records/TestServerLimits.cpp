// The values the backend's columns refuse, caught before a change enters the queue.

#include "support/TestSupport.h"

#include "records/ServerLimits.h"

#include <limits>

namespace tinctoria::test {
namespace {

// The defaults make an element that passes every check, so a row of the table below needs to spoil
// only the value it is about.
OrderItem element(qint64 quantity, double areaM2 = 1.0, const QString& name = QStringLiteral("Brama"))
{
    OrderItem item;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = areaM2;
    return item;
}

constexpr double infinity = std::numeric_limits<double>::infinity();
// The greatest magnitude the limits accept. It is finite and smaller than the largest double, so a
// number can be finite and still be refused.
constexpr double largest = limits::maxMagnitude;

TEST(TestServerLimits, ElementsTakeWhatTheItemColumnsHold)
{
    // Two refusals for the count: one too large for a 4-byte integer gets the text that names the
    // range, while zero gets the general text about the element.
    const QString pieces = QStringLiteral("Liczba sztuk musi wynosić od 1 do 2147483647.");
    const QString elementText = QStringLiteral("Sprawdź nazwę, ilość i powierzchnię elementu.");
    struct Row {
        const char* what;
        OrderItem item;
        // No value means that the element is accepted.
        std::optional<QString> refusal;
    };
    const Row rows[] = {
        {"one piece", element(1), std::nullopt},
        {"the largest 4-byte count", element(2147483647), std::nullopt},
        {"one past it", element(2147483648LL), pieces},
        {"three billion", element(3000000000LL), pieces},
        {"no piece", element(0), elementText},
        {"the largest storable area", element(1, largest), std::nullopt},
        {"an area past the numeric column's range", element(1, 1.5e308), elementText},
        {"an endless area", element(1, infinity), elementText},
        {"a negative area", element(1, -0.5), elementText},
        {"no name", element(1, 1.0, QStringLiteral("  ")), elementText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(limits::itemRefusal(row.item), row.refusal);
        // The expected answer is computed from the count alone, so a row refused for its name or
        // area must still have a valid piece count.
        EXPECT_EQ(limits::isPieceCount(row.item.quantity), row.item.quantity >= 1 && row.item.quantity <= 2147483647);
    }
}

TEST(TestServerLimits, EveryNumberOfTheOrderRowMustBeFinite)
{
    // The starting order sits on the limits, with the largest count and the largest amount, and
    // must pass. Every refusal further down is then caused by the one value changed there.
    Order order;
    order.items = {element(2147483647)};
    order.revenueGross = largest;
    EXPECT_EQ(limits::orderRefusal(order), std::nullopt);

    // Each numeric column on its own: a value that is not finite would be sent as null.
    double Order::*const columns[] = {&Order::areaM2,
                                      &Order::revenueGross,
                                      &Order::paintingPricePerM2,
                                      &Order::paintingPricePerItem,
                                      &Order::fuelUsed,
                                      &Order::powderCost,
                                      &Order::energyCost,
                                      &Order::laborCost,
                                      &Order::otherCost,
                                      &Order::amountPaid,
                                      &Order::sandblastingPricePerM2,
                                      &Order::sandblastingHourlyRate,
                                      &Order::sandblastingHours,
                                      &Order::surfacePreparationPricePerM2,
                                      &Order::surfacePreparationHourlyRate,
                                      &Order::surfacePreparationHours,
                                      &Order::primerPricePerM2,
                                      &Order::primerPricePerItem,
                                      &Order::primerPowderKg,
                                      &Order::clearcoatPricePerM2,
                                      &Order::clearcoatPricePerItem,
                                      &Order::clearcoatPowderKg,
                                      &Order::reservedPowderKg};
    // A fresh copy in every round keeps the broken columns apart: a column that the check skipped
    // would otherwise be hidden by one broken earlier. A numeric column added to the order needs
    // its own entry in the list above.
    for (double Order::*column : columns) {
        Order broken = order;
        broken.*column = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(limits::orderRefusal(broken), limits::numbersText());
    }
    Order beyond = order;
    // 1.5e308 is a finite double but lies above the accepted magnitude, so testing for finiteness
    // alone would let it through.
    beyond.revenueGross = 1.5e308;
    EXPECT_EQ(limits::orderRefusal(beyond), limits::numbersText());
    Order heavy = order;
    heavy.weightKg = infinity;
    EXPECT_EQ(limits::orderRefusal(heavy), limits::numbersText());

    // An order without elements of its own gives its count to its one element.
    Order bare;
    // Three billion pieces exceed 2147483647. With no elements in the list, the check has to look
    // at the order's own quantity.
    bare.quantity = 3000000000LL;
    EXPECT_EQ(limits::orderRefusal(bare), limits::piecesText());
    // The oversized element comes second, after a valid one, so the check must go through the list
    // and not stop at its first element.
    order.items.append(element(3000000000LL));
    EXPECT_EQ(limits::orderRefusal(order), limits::piecesText());
}

TEST(TestServerLimits, PaintCardsAndCustomers)
{
    Powder card;
    card.quantityKg = largest;
    // 65536 characters are the most a sample image may have as Base64 text. The one appended below
    // makes it 65537 and is refused with a message of its own.
    card.sampleImageBase64 = QString(65536, QLatin1Char('A'));
    EXPECT_EQ(limits::powderRefusal(card), std::nullopt);
    card.sampleImageBase64.append(QLatin1Char('A'));
    EXPECT_EQ(limits::powderRefusal(card), QStringLiteral("Zdjęcie próbki jest za duże. Wybierz mniejsze zdjęcie."));
    // The image is emptied first, so that the refusal that follows can come only from the cost.
    card.sampleImageBase64.clear();
    card.unitCost = infinity;
    EXPECT_EQ(limits::powderRefusal(card), limits::numbersText());

    Customer customer;
    // A negative rate is accepted: for customers only the magnitude is limited, unlike the area of
    // an element. The same bound holds on both sides of zero.
    customer.defaultRateM2 = -largest;
    EXPECT_EQ(limits::customerRefusal(customer), std::nullopt);
    // The lowest finite double. It is refused like negative infinity because it lies beyond the
    // accepted magnitude.
    customer.defaultRateM2 = -std::numeric_limits<double>::max();
    EXPECT_EQ(limits::customerRefusal(customer), limits::numbersText());
    customer.defaultRateM2 = -infinity;
    EXPECT_EQ(limits::customerRefusal(customer), limits::numbersText());
}

} // namespace
} // namespace tinctoria::test
