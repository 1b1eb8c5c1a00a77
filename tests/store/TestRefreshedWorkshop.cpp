#include "support/TestSupport.h"

#include "store/RefreshedWorkshop.h"

#include <QStringList>

#include <functional>

namespace tinctoria {
namespace {

// The outcome of a reading: the customers' names in the order read, or the failure's text.
QString outcome(const std::function<QList<Customer>()>& read)
{
    try {
        QStringList names;
        for (const Customer& customer : read())
            names.append(customer.name);
        return names.join(u'|');
    } catch (const FormatError& error) {
        return QStringLiteral("FAILED ") + error.message();
    }
}

TEST(TestRefreshedWorkshop, RowsReadOneByOneGiveWhatTheWholeAnswerGave)
{
    const QString what = QStringLiteral("customers");
    const QByteArray deep = QByteArray("[") + QByteArray(600, '[') + QByteArray(600, ']') + "]";
    struct Row {
        const char* name;
        QByteArray body;
        const char* sortColumn;
    };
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
        EXPECT_EQ(streamed, whole) << row.name;
    }
}

} // namespace
} // namespace tinctoria
