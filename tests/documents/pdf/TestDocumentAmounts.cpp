// Amounts as the documents print them: "#,##0.00" with a decimal comma and no-break spaces between thousands.

#include "support/TestSupport.h"

#include "documents/pdf/DocumentAmounts.h"

#include <limits>

namespace tinctoria::test {
namespace {

// Compares formatInvoiceAmount with a table of minor units and texts written by hand, so that the
// expected side shares no code with the formatter. The rows cover zero, amounts below one unit,
// the step into thousands and the lowest qint64, whose magnitude has no positive qint64
// counterpart: plain negation would overflow there.
TEST(TestDocumentAmounts, PolishGroupingByHand)
{
    const QChar nbsp(0x00A0);
    const std::pair<qint64, QString> rows[] = {
        {0, QStringLiteral("0,00")},
        {5, QStringLiteral("0,05")},
        {99, QStringLiteral("0,99")},
        {123456, QStringLiteral("1") + nbsp + QStringLiteral("234,56")},
        {123456789, QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,89")},
        {99999, QStringLiteral("999,99")},
        {100000, QStringLiteral("1") + nbsp + QStringLiteral("000,00")},
        {-5, QStringLiteral("-0,05")},
        {-123456, QStringLiteral("-1") + nbsp + QStringLiteral("234,56")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("-92") + nbsp + QStringLiteral("233") + nbsp
                                                 + QStringLiteral("720") + nbsp + QStringLiteral("368") + nbsp
                                                 + QStringLiteral("547") + nbsp + QStringLiteral("758,08")},
    };
    // The amount goes into the failure message, since one expectation serves the whole table.
    for (const auto& [minorUnits, text] : rows)
        EXPECT_EQ(pdf::formatInvoiceAmount(minorUnits), text) << minorUnits;
}

} // namespace
} // namespace tinctoria::test
