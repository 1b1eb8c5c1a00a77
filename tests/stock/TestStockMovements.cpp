// The delivery and correction dialog's reading of the amount, and the rows of the stock history.

#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "stock/StockMovements.h"

#include <cmath>

namespace tinctoria {
namespace {

TEST(TestStockMovements, TheAmountBecomesAMovementOrARefusal)
{
    // A delivery ignores the sign, so "-3" adds 3. A correction keeps it, and a negative one
    // becomes a loss. A loss may empty the stock but not exceed it: with 0.4 kg on hand, -0,4
    // passes and -0,5 is refused. Zero, empty text and words are refused, and comma and point both
    // separate decimals.
    const struct {
        const char* typed;
        bool delivery;
        double quantity;
        const char* kind; // empty: refused
        double delta;
    } cases[] = {
        {"-3", true, 0, "delivery", 3},
        {"2,5", true, 1, "delivery", 2.5},
        {"+2", false, 10, "correction", 2},
        {"-2", false, 10, "loss", -2},
        {"-0,4", false, 0.4, "loss", -0.4},
        {"-0,5", false, 0.4, "", 0},
        {"0", true, 10, "", 0},
        {"abc", false, 10, "", 0},
        {"", true, 10, "", 0},
        {" 1.5 ", false, 0, "correction", 1.5},
    };
    for (const auto& c : cases) {
        const StockMovementPlan plan = planStockMovement(QString::fromUtf8(c.typed), c.delivery, c.quantity);
        if (QString::fromUtf8(c.kind).isEmpty()) {
            EXPECT_EQ(plan.refusal, QStringLiteral("Podaj prawidłową ilość.")) << c.typed;
            // A refused plan is checked for its message only, as its kind and amount carry no
            // expectation.
            continue;
        }
        EXPECT_EQ(plan.refusal, std::nullopt) << c.typed;
        EXPECT_EQ(plan.kind, QString::fromUtf8(c.kind)) << c.typed;
        EXPECT_DOUBLE_EQ(plan.deltaKg, c.delta) << c.typed;
    }
    // Not a finite number: the store refuses it in its own words.
    EXPECT_EQ(planStockMovement(QStringLiteral("inf"), false, 1).refusal, std::nullopt);
}

TEST(TestStockMovements, HistoryRows)
{
    // The amount shows three decimals and an explicit plus, but zero has no sign. A type without a
    // title of its own, such as "import", is shown as a correction.
    const struct {
        const char* type;
        double delta;
        const char* title;
    } cases[] = {
        {"usage", -1.25, "Zużycie • -1.250 kg"}, {"delivery", 3, "Dostawa • +3.000 kg"},
        {"return", 0.5, "Zwrot • +0.500 kg"},    {"loss", -0.4, "Strata • -0.400 kg"},
        {"correction", 0, "Korekta • 0.000 kg"}, {"import", 2, "Korekta • +2.000 kg"},
    };
    for (const auto& c : cases) {
        StockMovementEntry entry;
        entry.type = QString::fromUtf8(c.type);
        entry.deltaKg = c.delta;
        EXPECT_EQ(stockMovementTitle(entry), QString::fromUtf8(c.title));
    }
}

TEST(TestStockMovements, RowsReadFromTheBackend)
{
    // The time is shown in the local zone, so the test fixes one. Warsaw is an hour ahead of UTC
    // on 2 March, before summer time, which turns 14:05 into 15:05.
    test::LocalZone warsaw("Europe/Warsaw");
    // The amount arrives as text here and as a number in the next row, and both must be read.
    const StockMovementEntry entry = StockMovementEntry::fromRow(Json{{"movement_type", "delivery"},
                                                                      {"quantity_delta_kg", "2.500"},
                                                                      {"note", "WZ 12/2026"},
                                                                      {"created_at", "2026-03-02T14:05:00.000+00:00"}});
    EXPECT_EQ(entry.type, QStringLiteral("delivery"));
    EXPECT_EQ(entry.deltaKg, 2.5);
    EXPECT_EQ(entry.note, QStringLiteral("WZ 12/2026"));
    EXPECT_EQ(stockMovementTime(entry), QStringLiteral("02.03.2026 15:05"));

    // A null note becomes empty text, and a row without a creation time gives an empty time
    // instead of an error.
    const StockMovementEntry bare =
        StockMovementEntry::fromRow(Json{{"movement_type", "usage"}, {"quantity_delta_kg", -1}, {"note", nullptr}});
    EXPECT_TRUE(bare.note.isEmpty());
    EXPECT_TRUE(stockMovementTime(bare).isEmpty());
    // The amount has no such fallback: without it the row throws.
    EXPECT_THROW(StockMovementEntry::fromRow(Json{{"movement_type", "usage"}}), FormatError);
    EXPECT_THROW(StockMovementEntry::fromRow(Json{{"quantity_delta_kg", "dużo"}}), FormatError);
}

} // namespace
} // namespace tinctoria
