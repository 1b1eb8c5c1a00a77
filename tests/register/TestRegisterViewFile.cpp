// The register's view file: what a file gives back key by key, and what the register writes.

#include "support/RegisterViewPrinting.h"
#include "support/TestSupport.h"

#include "register/RegisterViewFile.h"

#include <QTemporaryDir>

namespace tinctoria {

namespace {

// Leaves the other fields at their defaults, because a file that holds only the two dates must not
// change them.
RegisterView withPeriod(QDate from, QDate to)
{
    RegisterView view;
    view.period = DateRange{from, to};
    return view;
}

// Decoding goes key by key and shows three outcomes. An unknown value leaves the default, a column
// outside 0 to 8 is pulled to the nearer end, and a value of the wrong type ends the reading while
// keeping what was read before it.
TEST(TestRegisterViewFile, ReadsEachKeyByTheRulesAndStopsAtAWrongType)
{
    // Descending is the default here as in a new view, so a case that passes one argument also
    // expects that the file did not switch the order.
    const auto sorted = [](int column, bool ascending = false) {
        RegisterView view;
        view.sortColumn = column;
        view.ascending = ascending;
        return view;
    };
    const RegisterView euroInZakupy = [] {
        RegisterView view;
        view.currency = QStringLiteral("EUR");
        view.workspace = QStringLiteral("Zakupy");
        return view;
    }();
    // The file for this view has a number as selectedId. The search before it is kept, and the
    // filter "Szkice" after it is never reached.
    const RegisterView searchedThenStopped = [] {
        RegisterView view;
        view.search = QStringLiteral("FV/2025");
        return view;
    }();
    // Sort order, workspace and the three filters differ from what a default view writes, so
    // skipping one of these keys would make the comparison fail.
    const RegisterView allKept = [] {
        RegisterView view;
        view.sortColumn = 5;
        view.ascending = true;
        view.currency = QStringLiteral("CHF");
        view.workspace = QStringLiteral("Korekty");
        view.search = QStringLiteral("Żółty");
        view.selectedId = QStringLiteral("doc-1");
        view.filter = QStringLiteral("Po terminie");
        view.ksefFilter = QStringLiteral("review");
        view.methodFilter = QStringLiteral("Gotówka");
        view.period = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
        return view;
    }();
    // Null and text are treated differently for the column: null gives column 3 and reading goes
    // on to "ascending", while "2" in quotes stops before "ascending" and "currency" are seen. The
    // huge column is 2^64 - 1, too large for a signed 64-bit integer, and still has to end at 8
    // and not wrap to a negative value. A period needs two readable dates with the start not after
    // the end; equal dates make a period of one day.
    const struct {
        const char* name;
        const char* file;
        RegisterView expected;
    } cases[] = {
        {"column beyond the last", R"({"sortColumn":12})", sorted(8)},
        {"negative column", R"({"sortColumn":-3})", sorted(0)},
        {"column as text stops at once", R"({"sortColumn":"2","ascending":true,"currency":"EUR"})", RegisterView{}},
        {"column null", R"({"sortColumn":null,"ascending":true})", sorted(3, true)},
        {"huge column", R"({"sortColumn":18446744073709551615})", sorted(8)},
        {"ascending only when true", R"({"sortColumn":1,"ascending":"true"})", sorted(1)},
        {"unknown currency", R"({"currency":"JPY"})", RegisterView{}},
        {"purchases workspace", R"({"currency":"EUR","workspace":"Zakupy"})", euroInZakupy},
        {"unknown workspace and filters",
         R"({"workspace":"Magazyn","filter":"Zaliczki","ksefFilter":"x","methodFilter":"Blik"})", RegisterView{}},
        {"selection of the wrong type stops", R"({"search":"FV/2025","selectedId":7,"filter":"Szkice"})",
         searchedThenStopped},
        {"start after end", R"({"periodFrom":"2025-03-31T00:00:00.000","periodTo":"2025-03-01T00:00:00.000"})",
         RegisterView{}},
        {"only a start", R"({"periodFrom":"2025-03-01T00:00:00.000","periodTo":null})", RegisterView{}},
        {"unreadable end", R"({"periodFrom":"2025-03-01T00:00:00.000","periodTo":"marzec"})", RegisterView{}},
        {"dates without a time", R"({"periodFrom":"2025-03-01","periodTo":"2025-03-31"})",
         withPeriod(QDate(2025, 3, 1), QDate(2025, 3, 31))},
        {"one day", R"({"periodFrom":"2025-03-05T00:00:00.000","periodTo":"2025-03-05T00:00:00.000"})",
         withPeriod(QDate(2025, 3, 5), QDate(2025, 3, 5))},
        {"not an object", R"([1,2,3])", RegisterView{}},
        {"not JSON", "{\"sortColumn\":", RegisterView{}},
        {"everything", R"({"sortColumn":5,"ascending":true,"currency":"CHF","workspace":"Korekty","search":"Żółty",
            "selectedId":"doc-1","filter":"Po terminie","ksefFilter":"review","methodFilter":"Gotówka",
            "periodFrom":"2025-03-01T00:00:00.000","periodTo":"2025-03-31T00:00:00.000"})",
         allKept},
    };
    // The cases share one assertion, so the name is printed to tell which one failed.
    for (const auto& [name, file, expected] : cases)
        EXPECT_EQ(decodeRegisterView(QByteArray(file)), expected) << name;
}

// The exact text is checked first, then the round trip in memory, then the file on disk, each step
// reusing the same view.
TEST(TestRegisterViewFile, WritesTheKeysInTheirOrderAndReadsThemBack)
{
    RegisterView view;
    view.sortColumn = 6;
    view.currency = QStringLiteral("EUR");
    view.search = QStringLiteral("Łódź \"Stal\"");
    view.selectedId = QStringLiteral("a/b");
    view.period = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    // The comparison is on bytes, so a changed key order, added spaces or another date form fails.
    // The raw literals join into one line. Fields left alone are written with their defaults, such
    // as the workspace "Sprzedaż". Quotes inside the search are escaped, while the slash in "a/b"
    // is not.
    EXPECT_EQ(encodeRegisterView(view),
              QByteArray(R"({"sortColumn":6,"ascending":false,"currency":"EUR","workspace":"Sprzedaż",)"
                         R"("search":"Łódź \"Stal\"","selectedId":"a/b","filter":"Wszystkie","ksefFilter":"all",)"
                         R"("methodFilter":"all","periodFrom":"2025-03-01T00:00:00.000",)"
                         R"("periodTo":"2025-03-31T00:00:00.000"})"));
    EXPECT_EQ(decodeRegisterView(encodeRegisterView(view)), view);
    EXPECT_EQ(decodeRegisterView(encodeRegisterView(RegisterView{})), RegisterView{});

    // The temporary folder is removed when the test ends. Its "invoices" subfolder does not exist
    // yet, so the first write has to create it.
    QTemporaryDir folder;
    const QString path = registerViewFile(folder.filePath(QStringLiteral("invoices/company.json")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("invoices/company.json.view")));
    EXPECT_FALSE(readRegisterViewFileNow(path)) << "no file yet";
    writeRegisterViewFileNow(path, view);
    EXPECT_EQ(readRegisterViewFileNow(path), view) << "the folder is made when missing";
    // Opening with WriteOnly empties the view written above. The new content is one byte over the
    // limit, the smallest size that must be refused.
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(maxRegisterViewFileBytes + 1, ' '));
    // Closing flushes the buffered bytes, so the read below meets the full size on disk.
    big.close();
    EXPECT_FALSE(readRegisterViewFileNow(path)) << "a file larger than the limit is not read";
}

} // namespace
} // namespace tinctoria
