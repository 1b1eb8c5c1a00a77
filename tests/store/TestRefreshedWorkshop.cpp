// The refresh's decoding of the server's answers: one unreadable value fails the read of its table with a message
// that names the table, and nothing else escapes as another kind of error.

#include "support/TestSupport.h"

#include "store/RefreshedWorkshop.h"

#include <functional>

namespace tinctoria::test {
namespace {

struct DecodeRow {
    const char* name;
    std::function<void()> decode;
    const char* table;
};
void PrintTo(const DecodeRow& row, std::ostream* os) { *os << row.name; }

template<typename Record>
std::function<void()> decoding(const char* body, const char* table, const char* sortColumn = nullptr)
{
    return [=] { decodeRecords<Record>(QByteArray(body), QString::fromLatin1(table), sortColumn); };
}

class TestRefreshedWorkshop : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(TestRefreshedWorkshop, AnUnreadableAnswerIsAFormatErrorNamingItsTable)
{
    const DecodeRow& row = GetParam();
    try {
        row.decode();
        FAIL() << "the answer was read";
    } catch (const FormatError& error) {
        EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(row.table) + QStringLiteral(": ")))
            << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TestRefreshedWorkshop,
    ::testing::Values(
        DecodeRow{"CustomerRatePastADouble",
                  decoding<Customer>(R"([{"id":"c1","name":"A","default_rate_m2":1e400}])", "customers", "name"),
                  "customers"},
        DecodeRow{"PowderStockPastADouble",
                  decoding<Powder>(R"([{"id":"p1","product_name":"X","ral_color":"RAL 1","quantity_kg":-1e400}])",
                                   "powders", "ral_color"),
                  "powders"},
        DecodeRow{"ItemAreaPastADouble",
                  decoding<Order>(R"([{"id":"o1","order_number":"ZL/2026/0001","received_at":"2026-01-01T00:00:00Z",)"
                                  R"("order_items":[{"id":"i1","name":"Rama","quantity":1,"area_m2":2e99999}]}])",
                                  "orders"),
                  "orders"},
        DecodeRow{"NotJson", decoding<Applicator>(R"([{"id":"a1",)", "applicators"), "applicators"},
        DecodeRow{"RateAsText",
                  decoding<Customer>(R"([{"id":"c1","name":"A","default_rate_m2":"12"}])", "customers", "name"),
                  "customers"}),
    [](const ::testing::TestParamInfo<DecodeRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tinctoria::test
