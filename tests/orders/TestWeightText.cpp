// The optional order weight as typed.

#include "support/TestSupport.h"

#include "base/Errors.h"
#include "orders/OrderWeight.h"

namespace tinctoria::test {
namespace {

// Checks the optional weight field through its two functions: validateWeightKg gives the message
// for the form, and parseWeightKg gives the number or throws for the same text.
TEST(TestWeightText, ReadsKilogramsWithAtMostThreeDecimals)
{
    const QString shape = QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku.");
    const QString range = QStringLiteral("Podaj wagę od 0 do 999999,999 kg.");
    struct Case {
        const char* text;
        std::optional<double> kg;
        QString message;
    };
    // Blank text means no weight and is no error. Comma and point both work, and outer blanks are
    // ignored. 999999,999 is the largest value accepted, while 1000000 has the right shape and
    // fails on range alone.
    const Case cases[] = {
        {"", std::nullopt, {}},         {"   ", std::nullopt, {}},        {"0", 0.0, {}},
        {"12,345", 12.345, {}},         {"12.345", 12.345, {}},           {" 7 ", 7.0, {}},
        {"999999,999", 999999.999, {}}, {"12,3456", std::nullopt, shape}, {"1e3", std::nullopt, shape},
        {"-1", std::nullopt, shape},    {"abc", std::nullopt, shape},     {"1000000", std::nullopt, range},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(validateWeightKg(text).value_or(QString()), c.message) << c.text;
        // A text without a message must parse, and one with a message must throw, so the two
        // functions cannot drift apart.
        if (c.message.isEmpty()) {
            EXPECT_EQ(parseWeightKg(text), c.kg) << c.text;
        } else {
            EXPECT_THROW(parseWeightKg(text), FormatError) << c.text;
        }
    }
}

} // namespace
} // namespace tinctoria::test
