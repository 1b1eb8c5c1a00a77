// The refresh's decoding of the server's answers: one unreadable value fails the read of its table with a message
// that names the table, and nothing else escapes as another kind of error.

#include "support/TestSupport.h"

#include "store/RefreshedWorkshop.h"

#include <QStringList>

#include <functional>

namespace tinctoria::test {
namespace {

// Feeds hand-written JSON answers to decodeRecords and checks how it fails and what it yields. The
// parameterised suite runs the decode closure of a DecodeRow and expects a FormatError whose
// message starts with that row's table. The later test reads one body twice, through decodeRows
// with readRowRecords and through decodeRecords, reduces both readings to text with outcome and
// compares the texts. Its rows carry no expected result, so it shows that the two paths agree, not
// what either should give.
struct DecodeRow {
    const char* name;
    std::function<void()> decode;
    const char* table;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeRow; without it a failing parameter is printed as raw bytes.
void PrintTo(const DecodeRow& row, std::ostream* os) { *os << row.name; }

template<typename Record>
std::function<void()> decoding(const char* body, const char* table, const char* sortColumn = nullptr)
{
    // The copy capture keeps the pointers, not the characters, so callers must pass text that
    // outlives the run, such as string literals. Decoding waits until the closure is called, which
    // puts the throw inside the test's try block.
    return [=] { decodeRecords<Record>(QByteArray(body), QString::fromLatin1(table), sortColumn); };
}

class TestRefreshedWorkshopErrors : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(TestRefreshedWorkshopErrors, AnUnreadableAnswerIsAFormatErrorNamingItsTable)
{
    const DecodeRow& row = GetParam();
    try {
        row.decode();
        FAIL() << "the answer was read";
    } catch (const FormatError& error) {
        // The ": " is part of the check, so a message that merely begins with the same letters as
        // the table does not pass.
        EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(row.table) + QStringLiteral(": ")))
            << error.message().toStdString();
    }
}

// 1e400 and 2e99999 are valid JSON numbers beyond the largest double, about 1.8e308. The order's
// bad value sits in a nested item, yet the message must still name "orders". Row names become test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestRefreshedWorkshopErrors,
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

namespace tinctoria {
namespace {

// The outcome of a reading: the customers' names in the order read, or the failure's text.
QString outcome(const std::function<QList<Customer>()>& read)
{
    try {
        QStringList names;
        for (const Customer& customer : read())
            names.append(customer.name);
        // Reading order stays visible: Zenon before Adam gives "Zenon|Adam". An empty list gives
        // an empty text, which the "FAILED " prefix keeps apart from a failure.
        return names.join(u'|');
    } catch (const FormatError& error) {
        return QStringLiteral("FAILED ") + error.message();
    }
}

TEST(TestRefreshedWorkshop, RowsReadOneByOneGiveWhatTheWholeAnswerGave)
{
    const QString what = QStringLiteral("customers");
    // 601 brackets open and 601 close, so the text is well-formed and only its depth is unusual.
    const QByteArray deep = QByteArray("[") + QByteArray(600, '[') + QByteArray(600, ']') + "]";
    struct Row {
        const char* name;
        QByteArray body;
        const char* sortColumn;
    };
    // In the "rate" row, text order puts "10" before "9" and gives "B|A"; numeric order would give
    // "A|B".
    const Row rows[] = {
        {"in the server's order", R"([{"id":"c-2","name":"Zenon"},{"id":"c-1","name":"Adam"}])", nullptr},
        {"sorted by name, equal names keeping their order",
         R"([{"id":"c-2","name":"Zenon"},{"id":"c-3","name":"Adam"},{"id":"c-1","name":"Adam"}])", "name"},
        {"sorted by a number's text form", R"([{"id":"c-1","name":"B","rate":10},{"id":"c-2","name":"A","rate":9}])",
         "rate"},
        {"empty list", "[]", "name"},
        {"empty answer", "", nullptr},
        {"white space only", "  \n", nullptr},
        {"a map, not a list", R"({"id":"c-1","name":"Adam"})", nullptr},
        {"a row that is no map", R"([{"id":"c-1","name":"Adam"},7])", nullptr},
        {"a row that is no map before a syntax error", R"([7,{"id":"c-1","name":"Adam"})", nullptr},
        {"a row its reader refuses", R"([{"id":"c-1","name":"Adam"},{"name":"Bez id"}])", nullptr},
        // Sorted, the second refused row comes first: its failure is the one reported.
        {"two refused rows, sorted", R"([{"name":"Zenon"},{"name":"Adam"}])", "name"},
        {"a refused row and a row that is no map", R"([{"name":"Bez id"},"tekst"])", nullptr},
        {"nested too deep", deep, nullptr},
    };
    for (const Row& row : rows) {
        const QString whole =
            outcome([&] { return readRowRecords<Customer>(decodeRows(row.body, what, row.sortColumn), what); });
        const QString streamed = outcome([&] { return decodeRecords<Customer>(row.body, what, row.sortColumn); });
        // A mismatch does not stop the loop, so the remaining rows still run and the name tells
        // which one differed.
        EXPECT_EQ(streamed, whole) << row.name;
    }
}

} // namespace
} // namespace tinctoria
