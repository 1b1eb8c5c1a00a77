/*
 * Pins how parseDelimitedText cuts text into rows of cells at a given delimiter, and which Polish
 * message it throws for text it refuses. The first two tests walk tables of inputs and print the
 * failing one; the last stands on both sides of the limits for records, columns and cell length.
 * The tests share no state, so their order does not matter.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "documents/DelimitedText.h"

namespace tinctoria::test {
namespace {

struct DelimitedCase {
    const char* name;
    QString text;
    QList<QStringList> rows;
};

TEST(TestDelimitedText, SplitsRecordsAndQuotedFields)
{
    // An empty line between rows still yields a row of one empty cell, while the line feed that
    // ends the text adds no row.
    const QList<DelimitedCase> cases{
        {"quoted delimiter", QStringLiteral("a;\"b;c\";d"), {{"a", "b;c", "d"}}},
        {"doubled quote", QStringLiteral("\"ma \"\"cudzysłów\"\"\";x"), {{"ma \"cudzysłów\"", "x"}}},
        {"blanks after a closed field", QStringLiteral("\"a\"  ;b"), {{"a", "b"}}},
        {"line break inside quotes", QStringLiteral("\"a\nb\";c"), {{"a\nb", "c"}}},
        {"CR LF and final line feed", QStringLiteral("a;b\r\nc;d\n"), {{"a", "b"}, {"c", "d"}}},
        {"empty line between rows", QStringLiteral("a\n\nb"), {{"a"}, {""}, {"b"}}},
        {"last cell empty", QStringLiteral("a;"), {{"a", ""}}},
        {"cells trimmed", QStringLiteral("  a ; b  "), {{"a", "b"}}},
    };
    for (const DelimitedCase& row : cases)
        EXPECT_EQ(parseDelimitedText(row.text, QLatin1Char(';')), row.rows) << row.name;
}

TEST(TestDelimitedText, RefusesDamagedTextWithItsMessage)
{
    // A blank before the opening quote makes the field an unquoted one, where a quote is an error.
    // In the third text the doubled quotes are literal ones, so the field reads a"b""c and the
    // text ends before it is closed.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("ab\"c"), QStringLiteral("Niepoprawne cudzysłowy CSV.")},
        {QStringLiteral(" \"a\""), QStringLiteral("Niepoprawne cudzysłowy CSV.")},
        {QStringLiteral("\"a\"\"b\"\"\"\"c"), QStringLiteral("Niezamknięty cudzysłów CSV.")},
        {QStringLiteral("\"a\" b;c"), QStringLiteral("Nieprawidłowe pole po cudzysłowie CSV.")},
        {QStringLiteral("\"abc"), QStringLiteral("Niezamknięty cudzysłów CSV.")},
        {QString(), QStringLiteral("Plik jest pusty.")},
        {QStringLiteral("\"\""), QStringLiteral("Plik jest pusty.")},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(thrownMessage([&] { parseDelimitedText(text, QLatin1Char(';')); }), message) << text.toStdString();
}

QString repeatedRecords(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("x\n");
    return text;
}

TEST(TestDelimitedText, LimitsEndAtTheirBound)
{
    // The bound counts records and is one higher than the number of paints in the message.
    EXPECT_EQ(parseDelimitedText(repeatedRecords(1001), QLatin1Char(';')).size(), 1001);
    EXPECT_EQ(thrownMessage([] { parseDelimitedText(repeatedRecords(1002), QLatin1Char(';')); }),
              QStringLiteral("Maksymalnie 1000 farb."));
    // 99 commas separate 100 empty cells, so the hundredth comma makes the column too many.
    EXPECT_EQ(parseDelimitedText(QString(99, QLatin1Char(',')), QLatin1Char(',')).first().size(), 100);
    EXPECT_EQ(thrownMessage([] { parseDelimitedText(QString(100, QLatin1Char(',')), QLatin1Char(',')); }),
              QStringLiteral("Maksymalnie 100 kolumn."));
    EXPECT_EQ(parseDelimitedText(QString(4000, QLatin1Char('a')), QLatin1Char(';')).first().first().size(), 4000);
    EXPECT_EQ(thrownMessage([] { parseDelimitedText(QString(4001, QLatin1Char('a')), QLatin1Char(';')); }),
              QStringLiteral("Pojedyncza komórka przekracza 4000 znaków."));
}

} // namespace
} // namespace tinctoria::test
