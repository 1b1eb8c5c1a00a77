/*
 * Checks two rules about powders: which amounts in kilograms are valid, and which card may be used
 * as the clear coat of an order. isValidPowderKg answers with a boolean, while
 * validateClearcoatPowder returns quietly or throws a StateError with a text for the user. Both
 * are run over tables of named cases.
 */
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "records/PowderValidation.h"

#include <limits>

using namespace tinctoria;

namespace {

struct KgCase {
    const char* name;
    std::optional<double> value;
    bool valid;
};

void PrintTo(const KgCase& c, std::ostream* os) { *os << c.name; }

class TestPowderValidationKg : public ::testing::TestWithParam<KgCase> {};

TEST_P(TestPowderValidationKg, WholeGramsWithinRange)
{
    EXPECT_EQ(isValidPowderKg(GetParam().value), GetParam().valid);
}

// No amount at all is valid. An amount must be a whole number of grams: 12.345 kg is 12345 g, but
// 12.3456 kg is 12345.6 g and fails. The range runs from 0 to 999999.999, so a million is refused
// although it is whole. NaN needs its own row because it compares false with both bounds.
INSTANTIATE_TEST_SUITE_P(
    Amounts, TestPowderValidationKg,
    ::testing::Values(KgCase{"none", std::nullopt, true}, KgCase{"zero", 0.0, true},
                      KgCase{"threeDecimals", 12.345, true}, KgCase{"fourDecimals", 12.3456, false},
                      // 0.1 and 2.675 are not exact in binary; their thousandfold is whole only within the tolerance
                      KgCase{"inexactTenth", 0.1, true}, KgCase{"inexactThreeDecimals", 2.675, true},
                      KgCase{"negative", -1.0, false}, KgCase{"tinyNegative", -0.001, false},
                      KgCase{"largest", 999999.999, true}, KgCase{"million", 1000000.0, false},
                      KgCase{"justAboveLargest", 999999.9991, false},
                      KgCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), false},
                      KgCase{"infinite", std::numeric_limits<double>::infinity(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// All cards share one name, so the rule can only tell them apart by id, category and primer flag.
Powder card(const char* id, PaintCategory category, bool isPrimer)
{
    Powder powder;
    powder.id = QString::fromUtf8(id);
    powder.name = QStringLiteral("Klar połysk");
    powder.category = category;
    powder.isPrimer = isPrimer;
    return powder;
}

// Just the first card can pass. The second has the right category but is a primer, and the other
// two are of other categories.
const QList<Powder> stock{card("klar", PaintCategory::clearcoat, false),
                          card("klar-primer", PaintCategory::clearcoat, true),
                          card("black", PaintCategory::powder, false), card("rims", PaintCategory::wheels, false)};

const QString refusal = QStringLiteral("Wybierz lakier z kategorii Klar w magazynie.");

// Here required tells whether the order includes a clear coat, and powderId is the chosen card, if
// there is one.
struct ClearcoatCase {
    const char* name;
    bool required;
    std::optional<QString> powderId;
    bool passes;
};

void PrintTo(const ClearcoatCase& c, std::ostream* os) { *os << c.name; }

class TestPowderValidationClearcoat : public ::testing::TestWithParam<ClearcoatCase> {};

TEST_P(TestPowderValidationClearcoat, OnlyAnOrderedClearCoatCard)
{
    const ClearcoatCase& c = GetParam();
    // A passing case ends here, so the code below expects an exception.
    if (c.passes) {
        EXPECT_NO_THROW(validateClearcoatPowder(stock, c.required, c.powderId));
        return;
    }
    try {
        validateClearcoatPowder(stock, c.required, c.powderId);
        ADD_FAILURE() << "accepted";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), refusal);
    }
}

// Having no id passes even when a clear coat is required, so a choice can still be open. Choosing
// a card is refused when no clear coat is ordered, even if the card itself is right. An empty id
// is not the same as no id: it is looked up, matches no card and is refused like "gone".
INSTANTIATE_TEST_SUITE_P(Choices, TestPowderValidationClearcoat,
                         ::testing::Values(ClearcoatCase{"noIdRequired", true, std::nullopt, true},
                                           ClearcoatCase{"noIdNotRequired", false, std::nullopt, true},
                                           ClearcoatCase{"clearCoatCard", true, QStringLiteral("klar"), true},
                                           ClearcoatCase{"clearCoatNotOrdered", false, QStringLiteral("klar"), false},
                                           ClearcoatCase{"primerClearCoatCard", true, QStringLiteral("klar-primer"),
                                                         false},
                                           ClearcoatCase{"powderCard", true, QStringLiteral("black"), false},
                                           ClearcoatCase{"wheelPaintCard", true, QStringLiteral("rims"), false},
                                           ClearcoatCase{"unknownId", true, QStringLiteral("gone"), false},
                                           ClearcoatCase{"emptyId", true, QString(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
