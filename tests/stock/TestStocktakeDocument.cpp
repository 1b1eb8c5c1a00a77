/*
 * Follows a stocktake from draft to approval, together with the fixed-point numbers it is built
 * on. Quantities are whole grams and prices whole cents per kilogram, so no rounding happens until
 * a line is valued. Documents and lines change through copyWith, which takes JSON fields and
 * returns a new value. Issues are gathered from the document and its lines, and finalize refuses
 * while one remains. Tests that depend on the day or time fix the clock first.
 */
#include "base/Clock.h"
#include "base/Errors.h"
#include "stock/FixedPoint.h"
#include "stock/StocktakeDocument.h"
#include "support/PaintStockFixture.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

using test::samplePaints;
using test::samplePaintSuppliers;

// The fixed time is set on Clock itself, not held here, so the destructor must clear it or later
// tests would see it. It needs a named variable: a temporary would end at once and restore the
// real time.
struct FixedClock {
    explicit FixedClock(Instant now) { Clock::setFixed(now); }
    ~FixedClock() { Clock::setFixed(std::nullopt); }
};

StocktakeHeader sampleHeader()
{
    return {QStringLiteral("company-1"), QStringLiteral("Lakiernia Orzeł"), QStringLiteral("5260250995"),
            QStringLiteral("ul. Polna 1, Kraków"), QStringLiteral("Anna Wiśniewska")};
}

// An added line has no recorded price, so a price other than 0 counts as changed and raises issues
// until it is confirmed and explained.
StocktakeLine countedLine(qint64 grams, qint64 priceCents, bool foreign = false)
{
    return StocktakeLine::added(QStringLiteral("Farba"))
        .copyWith(Json{{"countedGrams", grams}, {"priceCents", priceCents}, {"foreign", foreign}});
}

// A draft without any issue of its own: a line passes when counted, priced as on record and checked.
StocktakeDocument readyDocument(QList<StocktakeLine> lines = {})
{
    // Confirming the physical check removes the one issue a fresh document with a full header
    // would have. The list replaces the lines made from the stock, which is empty here.
    return StocktakeDocument::create(sampleHeader(), {}, {})
        .copyWith(Json{{"physicalConfirmed", true}}, std::move(lines));
}

TEST(TestStocktakeDocument, FormatsFixedPointValues)
{
    // The value counts units of the last decimal: 750 with three decimals is 0,750. The minus must
    // survive a whole part of 0, as in -0,500, and thousands are not grouped.
    const struct {
        qint64 value;
        int decimals;
        const char* text;
    } cases[] = {
        {750, 3, "0,750"},    {-500, 3, "-0,500"},         {999, 2, "9,99"}, {0, 2, "0,00"}, {12350, 3, "12,350"},
        {-1250, 3, "-1,250"}, {123456789, 2, "1234567,89"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFixedPoint(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
}

TEST(TestStocktakeDocument, ParsesFixedPointTextsAndRefusesTheRest)
{
    // Outer spaces are trimmed, comma and point are both accepted, and missing decimals are filled
    // up, so "0,5" with three becomes 500.
    const struct {
        const char* text;
        int decimals;
        qint64 value;
    } good[] = {{" 0,5 ", 3, 500}, {"12,35", 3, 12350}, {"7", 2, 700}, {"0.05", 2, 5}, {"999999,999", 3, 999999999}};
    for (const auto& c : good)
        EXPECT_EQ(parseFixedPoint(QString::fromUtf8(c.text), c.decimals), c.value) << c.text;

    // At most six digits may precede the separator: 999999 passes above and 1234567 does not.
    // Digits are needed on both sides of it, and signs, inner spaces and exponents are refused
    // instead of being skipped.
    const struct {
        const char* text;
        int decimals;
    } bad[] = {{"1234567", 3}, {"-1", 3}, {"", 3},   {"  ", 3}, {"1,2345", 3}, {"1,234", 2},
               {"1 0", 3},     {"+1", 3}, {",5", 3}, {"1,", 3}, {"1e3", 3}};
    for (const auto& c : bad) {
        try {
            parseFixedPoint(QString::fromUtf8(c.text), c.decimals);
            // Without this line a text that is wrongly accepted would pass unnoticed. The error is
            // caught by hand because its message is checked too.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Wpisz liczbę nieujemną, do %1 miejsc po przecinku.").arg(c.decimals))
                << c.text;
        }
    }
}

TEST(TestStocktakeDocument, ValuesLinesToTheGroszAndLeavesForeignPaintOut)
{
    // Grams times cents per kilogram, divided by 1000: 250 * 2 gives 0.5, which rounds up to 1,
    // and 250 * 1 gives 0.25, which rounds to 0.
    EXPECT_EQ(countedLine(250, 2).valueCents(), 1);
    EXPECT_EQ(countedLine(250, 1).valueCents(), 0);
    EXPECT_EQ(countedLine(12350, 4550).valueCents(), 56193); // 561,925 zł: the half grosz goes up
    EXPECT_EQ(StocktakeLine::added(QStringLiteral("x")).valueCents(), 0);

    // The foreign line adds nothing to the own value or mass but still counts as counted, hence
    // two counted lines and 2000 g.
    const StocktakeDocument document = readyDocument(
        {countedLine(2000, 1000), countedLine(5000, 9999, true), StocktakeLine::added(QStringLiteral("Nieliczona"))});
    EXPECT_EQ(document.ownValueCents(), 2000);
    EXPECT_EQ(document.ownMassGrams(), 2000);
    EXPECT_EQ(document.countedLines(), 2);
    EXPECT_EQ(document.lines()[0].differenceGrams(), 2000);
    // An uncounted line has no difference. Treating it as zero would report the whole stock as
    // missing.
    EXPECT_EQ(document.lines()[2].differenceGrams(), std::nullopt);
}

TEST(TestStocktakeDocument, CreatesLinesFromTheStockInRalAndNameOrder)
{
    const FixedClock clock(*Instant::fromLocalFields(2026, 12, 18, 10, 30));
    QList<Powder> paints = samplePaints();
    // Reversed so that the expected order can only come from sorting in create.
    std::reverse(paints.begin(), paints.end());
    const StocktakeDocument document = StocktakeDocument::create(sampleHeader(), paints, samplePaintSuppliers());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-f0-9]{32}$")).match(document.id()).hasMatch());
    EXPECT_EQ(document.day(), QStringLiteral("2026-12-18"));
    EXPECT_EQ(document.revision(), 0);
    EXPECT_EQ(document.priceBasis(), QStringLiteral("Netto"));
    EXPECT_FALSE(document.isApproved());
    ASSERT_EQ(document.lines().size(), 5);
    QStringList rals;
    for (const StocktakeLine& line : document.lines())
        rals << line.ral();
    EXPECT_EQ(rals, (QStringList{"RAL 7016", "RAL 7035", "RAL 9005", "RAL 9006", "RAL 9010"}));

    // Index 1 is RAL 7035 after sorting. Stock in kilograms and prices per kilogram have become
    // whole grams and cents.
    const StocktakeLine& primer = document.lines()[1];
    EXPECT_EQ(primer.category(), QStringLiteral("Podkład"));
    EXPECT_EQ(primer.supplier(), QStringLiteral("Hurtownia Lakierów Śląsk"));
    EXPECT_EQ(primer.bookGrams(), 12000);
    EXPECT_EQ(primer.sourcePriceCents(), 3000);
    EXPECT_EQ(primer.priceCents(), 3000);
    // A new line starts without a count, which is not the same as a count of zero.
    EXPECT_EQ(primer.countedGrams(), std::nullopt);
    EXPECT_EQ(document.lines()[3].supplier(), QString());
    EXPECT_EQ(document.lines()[3].bookGrams(), 400);

    // The file's form: the fields in creation order, "lines" last, integers as integers.
    const QByteArray text = document.toJsonText();
    // The raw text is compared because parsing it again would hide the key order and the way
    // numbers are written.
    EXPECT_TRUE(text.startsWith(QByteArrayLiteral("{\"schema\":1,\"id\":\"")));
    EXPECT_TRUE(text.contains("\"physicalConfirmed\":false,\"lines\":[{\"id\""));
    EXPECT_TRUE(text.contains("\"bookGrams\":12000,\"countedGrams\":null"));
    EXPECT_TRUE(text.contains(QStringLiteral("Lakierów Śląsk").toUtf8()));
}

TEST(TestStocktakeDocument, KeepsUnknownKeysAndOrderThroughChanges)
{
    // The keys "future" and "extra" are unknown to the document and must come through a change
    // untouched.
    const Json file = json::parse(QByteArrayLiteral(
        R"({"schema":1,"future":{"a":1},"id":"0123456789abcdef0123456789abcdef","lines":[{"id":"p","extra":2.5,)"
        R"("name":"Farba","countedGrams":null}],"companyId":"c","revision":3})"));
    const StocktakeDocument document = StocktakeDocument::fromJson(file);
    // A key already present keeps its place, as schema does, while the new day goes to the end.
    // The lines are then written last, although the file had them in the middle.
    const StocktakeDocument changed =
        document.copyWith(Json{{"day", "2026-12-01"}, {"schema", 1}},
                          QList<StocktakeLine>{document.lines()[0].copyWith(Json{{"countedGrams", 1500}})});
    EXPECT_EQ(
        changed.toJsonText(),
        QByteArrayLiteral(R"({"schema":1,"future":{"a":1},"id":"0123456789abcdef0123456789abcdef","companyId":"c",)"
                          R"("revision":3,"day":"2026-12-01","lines":[{"id":"p","extra":2.5,"name":"Farba",)"
                          R"("countedGrams":1500}]})"));
}

TEST(TestStocktakeDocument, RefusesFilesOfTheWrongShape)
{
    // In turn: no object, no lines, lines that are no list, a line that is no object, and numbers
    // given as text in a line and in the document.
    for (const char* text : {R"([])", R"({"id":"x"})", R"({"lines":{}})", R"({"lines":[1]})",
                             R"({"lines":[{"countedGrams":"12"}]})", R"({"revision":"2","lines":[]})"}) {
        EXPECT_THROW(StocktakeDocument::fromJson(json::parse(QByteArray(text))), FormatError) << text;
    }
}

TEST(TestStocktakeDocument, ListsLineIssuesInOrder)
{
    // A negative count is treated like a missing one, so it asks for the quantity again.
    const Json foreignWithoutOwner{{"foreign", true}, {"countedGrams", -1}, {"priceCents", -5}};
    // The lists are compared in order. A count of zero needs no reason for its zero price. Foreign
    // paint skips the checks for a changed or zero price but needs an owner. One note explains
    // both the changed price and the zero valuation, while confirming the price is a separate
    // step.
    const struct {
        const char* name;
        StocktakeLine line;
        QStringList issues;
    } cases[] = {
        {"uncounted, unnamed",
         StocktakeLine::added(QStringLiteral("  ")),
         {"Brak nazwy materiału.", "Wpisz ilość ze spisu."}},
        {"foreign, negative",
         StocktakeLine::added(QStringLiteral("x")).copyWith(foreignWithoutOwner),
         {"Wpisz ilość ze spisu.", "Cena nie może być ujemna.", "Podaj właściciela farby obcej."}},
        {"zero counted needs nothing", countedLine(0, 0), {}},
        {"changed and zero price",
         countedLine(100, 0).copyWith(Json{{"sourcePriceCents", 500}}),
         {"Sprawdź i potwierdź cenę.", "Opisz podstawę zmiany ceny.", "Uzasadnij zerową wycenę."}},
        {"explained", countedLine(100, 0).copyWith(Json{{"priceConfirmed", true}, {"notes", "uszkodzona"}}), {}},
        {"foreign with owner", countedLine(100, 0, true).copyWith(Json{{"owner", "Klient"}}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line.issues(), c.issues) << c.name;
}

TEST(TestStocktakeDocument, ChecksTheDocumentBeforeApproval)
{
    // One minute before midnight the next day is still the future, because whole local dates are
    // compared.
    const FixedClock clock(*Instant::fromLocalFields(2026, 12, 18, 23, 59));
    EXPECT_EQ(readyDocument().issues(), QStringList());
    const StocktakeDocument tomorrow = readyDocument().copyWith(Json{{"day", "2026-12-19"}});
    EXPECT_EQ(tomorrow.issues(), QStringList{"Nie można zatwierdzić remanentu z przyszłą datą."});

    // A name of only spaces counts as missing. Document issues come before those of the lines,
    // which are numbered from 1.
    const StocktakeDocument empty =
        StocktakeDocument::create({QStringLiteral("c"), {}, {}, {}, QStringLiteral(" ")}, {}, {})
            .copyWith({}, QList<StocktakeLine>{StocktakeLine::added(QString())});
    EXPECT_EQ(empty.issues(), (QStringList{"Uzupełnij nazwę firmy.", "Podaj osobę sporządzającą spis.",
                                           "Potwierdź sprawdzenie ilości i kompletności spisu.",
                                           "Poz. 1: Brak nazwy materiału.", "Poz. 1: Wpisz ilość ze spisu."}));
}

TEST(TestStocktakeDocument, ApprovalShowsFourIssuesAndClosesTheDocument)
{
    const FixedClock clock(*Instant::fromLocalFields(2026, 12, 18, 12, 0));
    // The first line raises three issues, for an unconfirmed, unexplained and zero price. The
    // second raises two, because 5 differs from a record without a price.
    const StocktakeDocument withFive =
        readyDocument({countedLine(100, 0).copyWith(Json{{"sourcePriceCents", 1}}), countedLine(100, 5)});
    ASSERT_EQ(withFive.issues().size(), 5);
    try {
        withFive.finalize();
        ADD_FAILURE() << "approved with issues";
    } catch (const StateError& error) {
        // The error shows the first four issues, one per line, and leaves out the fifth.
        EXPECT_EQ(error.message(), withFive.issues().mid(0, 4).join(QLatin1Char('\n')));
    }

    const StocktakeDocument approved =
        readyDocument({countedLine(1000, 0).copyWith(Json{{"priceConfirmed", true}, {"notes", "zero"}})}).finalize();
    // Exact equality works only because the clock stands still between approval and this call.
    EXPECT_EQ(approved.finalizedAt(), Clock::nowUtc().toIso());
    EXPECT_TRUE(approved.isApproved());
    try {
        // Approval closes the document to every later copy, even one that would only change the
        // notes.
        approved.copyWith(Json{{"notes", "x"}});
        ADD_FAILURE() << "changed an approved document";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Zatwierdzony spis jest zamknięty. Utwórz nowy dokument."));
    }
    try {
        // A second approval has its own message, separate from the one for changes.
        approved.finalize();
        ADD_FAILURE() << "approved twice";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Spis już zatwierdzono."));
    }
}

} // namespace
} // namespace tinctoria
