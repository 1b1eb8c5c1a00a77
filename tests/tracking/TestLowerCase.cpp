/*
 * Compares the project's own lower-casing and its case-insensitive search with what Qt's toLower
 * gives. Single units are checked first, then whole texts, including ones whose length changes,
 * and last the search.
 */
#include "support/TestSupport.h"

#include "tracking/LowerCase.h"
#include "tracking/LowerCaseSearch.h"

namespace tinctoria {
namespace {

QString lowered(std::u16string text)
{
    makeLowerCase(text);
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

std::u16string units(const QString& text)
{
    return std::u16string(QStringView(text).utf16(), std::size_t(text.size()));
}

TEST(TestLowerCase, EveryCharacterLowersAsQtLowersIt)
{
    int checked = 0;
    // The counter is wider than the 16-bit unit, since a char16_t would wrap to 0 after 0xFFFF and
    // the loop would not end.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const char16_t c = char16_t(code);
        if (!lowersUnitByUnit(c))
            continue;
        const QString expected = QString(QChar(c)).toLower();
        ASSERT_EQ(expected.size(), 1) << "U+" << std::hex << unsigned(code) << " lowers to more than one unit";
        ASSERT_EQ(expected.at(0).unicode(), lowerCaseUnit(c)) << "U+" << std::hex << unsigned(code);
        ++checked;
    }
    // Units that lowersUnitByUnit refuses are skipped, so this floor keeps the test from passing
    // when it refuses too many.
    EXPECT_GT(checked, 63000);
}

TEST(TestLowerCase, TextsWithCharactersThatCannotLowerInPlace)
{
    const QString texts[] = {
        QStringLiteral("ZAMÓWIENIE Żółte ĄĘŚĆŃŁ"),
        QStringLiteral("İSTANBUL Brama"),                 // "İ" lowers to two characters
        QString::fromUtf16(u"Deseret \U00010400 KLIENT"), // a letter beyond the first plane
        QString(),
    };
    for (const QString& text : texts) {
        EXPECT_EQ(lowered(units(text)), text.toLower()) << text.toStdString();
        EXPECT_EQ(lowerCased(text), text.toLower()) << text.toStdString();
    }
}

TEST(TestLowerCase, SearchFindsWhatLowerCasingFirstFinds)
{
    const QString texts[] = {
        QStringLiteral("ZL/2026/0001 Brama przesuwna RAL 9005 Jan KOWALSKI 600 100 200"),
        QStringLiteral("Felga 17\" RAL 7016 mat ŻÓŁTA"),
        QStringLiteral("İSTANBUL dostawa"),
        QString::fromUtf16(u"\U00010400\U00010401 klient"),
        QStringLiteral("aaab"),
        QStringLiteral("ab"),
        QString(),
    };
    // "aab" in "aaab" matches only from the second letter, so a failed start must not skip too
    // far; "abc" runs past the end of "ab".
    const QString needles[] = {
        QStringLiteral("brama"), QStringLiteral("ral 9005"), QStringLiteral("kowalski 600"),
        QStringLiteral("żółta"), QStringLiteral("i̇stanbul"), QString::fromUtf16(u"\U00010428"),
        QStringLiteral("aab"),   QStringLiteral("b"),        QStringLiteral("abc"),
        QStringLiteral("zolta"), QStringLiteral("a"),
    };
    for (const QString& needle : needles) {
        const LowerCaseSearch search(needle);
        for (const QString& text : texts)
            EXPECT_EQ(search.foundIn(text), text.toLower().contains(needle))
                << needle.toStdString() << " in " << text.toStdString();
    }
    // An empty needle is found even in an empty text, as with QString::contains.
    EXPECT_TRUE(LowerCaseSearch(QString()).foundIn(QString()));
}

} // namespace
} // namespace tinctoria
