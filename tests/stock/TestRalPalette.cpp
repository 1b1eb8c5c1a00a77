// The RAL palette: its keys and telling colours, the normalised code and the code search.

#include "support/TestSupport.h"

#include "stock/RalPalette.h"

#include <QRegularExpression>

#include <QSet>

namespace tinctoria {
namespace {

TEST(TestRalPalette, HoldsTheCodesInAscendingOrderWithTheirColours)
{
    const QList<RalColour>& palette = ralPalette();
    // The rest of the test indexes the palette and takes its first and last entry, so a wrong size
    // ends it here.
    ASSERT_EQ(palette.size(), 212);
    QMap<QChar, int> perFirstDigit;
    QSet<QString> keys;
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const RalColour& colour = palette[i];
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^RAL [1-9][0-9]{3}$")).match(colour.key).hasMatch())
            << colour.key.toStdString();
        // Each colour must be opaque, since a lost alpha byte would make it transparent.
        EXPECT_EQ(qAlpha(colour.argb), 0xFF) << colour.key.toStdString();
        if (i > 0) {
            // Strictly less rules out repeated keys as well as a wrong order. The keys have equal
            // length, so text order is also number order.
            EXPECT_LT(palette[i - 1].key, colour.key);
        }
        keys.insert(colour.key);
        // Position 4 is the first digit, right after "RAL " with its space.
        ++perFirstDigit[colour.key.at(4)];
    }
    EXPECT_EQ(keys.size(), 212);
    // The counts per leading digit add up to 212, so a code moved to another group shows even when
    // the total stays right.
    const QMap<QChar, int> expected{{u'1', 30}, {u'2', 13}, {u'3', 25}, {u'4', 12}, {u'5', 24},
                                    {u'6', 36}, {u'7', 38}, {u'8', 20}, {u'9', 14}};
    EXPECT_EQ(perFirstDigit, expected);
    EXPECT_EQ(palette.first().key, QStringLiteral("RAL 1000"));
    EXPECT_EQ(palette.last().key, QStringLiteral("RAL 9023"));

    const std::pair<const char*, QRgb> telling[] = {
        {"RAL 1000", 0xFFBEBD7F}, {"RAL 1018", 0xFFF8F32B}, {"RAL 1026", 0xFFFFFF00}, {"RAL 2004", 0xFFF44611},
        {"RAL 3020", 0xFFCC0605}, {"RAL 3026", 0xFFFE0000}, {"RAL 5010", 0xFF0E294B}, {"RAL 6005", 0xFF2F4538},
        {"RAL 7016", 0xFF293133}, {"RAL 7035", 0xFFD7D7D7}, {"RAL 8017", 0xFF45322E}, {"RAL 9005", 0xFF0A0A0A},
        {"RAL 9006", 0xFFA5A5A5}, {"RAL 9010", 0xFFFFFFFF}, {"RAL 9016", 0xFFF6F6F6}, {"RAL 9018", 0xFFD7D7D7},
        {"RAL 9023", 0xFF828282}};
    for (const auto& [key, argb] : telling) {
        const std::optional<QColor> colour = ralColorOf(QString::fromLatin1(key));
        // The optional is read on the next line and must hold a colour.
        ASSERT_TRUE(colour.has_value()) << key;
        EXPECT_EQ(colour->rgba(), argb) << key;
    }
    // A well-formed code without a palette entry gives no colour, just like text that is no code.
    EXPECT_EQ(ralColorOf(QStringLiteral("RAL 5000")), std::nullopt);
    EXPECT_EQ(ralColorOf(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ralColorOf(QString()), std::nullopt);
}

TEST(TestRalPalette, NormalisesTypedCodes)
{
    // Four digits standing alone as a word become the code, and the text around them is dropped:
    // the hyphen in "9010-01" ends a word. A letter, an underscore or a fifth digit touching them
    // prevents that, so "RAL7016" stays as typed. Text without such digits is only trimmed and put
    // in capitals.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("ral 7016 mat"), QStringLiteral("RAL 7016")},
        {QStringLiteral("7016"), QStringLiteral("RAL 7016")},
        {QStringLiteral("RAL 9010-01"), QStringLiteral("RAL 9010")},
        {QStringLiteral("RAL7016"), QStringLiteral("RAL7016")},
        {QStringLiteral("12345"), QStringLiteral("12345")},
        {QStringLiteral("   ral 7016  "), QStringLiteral("RAL 7016")},
        {QStringLiteral("Kolor 9005 mat"), QStringLiteral("RAL 9005")},
        {QStringLiteral("RAL_7016"), QStringLiteral("RAL_7016")},
        {QStringLiteral(" czarny mat "), QStringLiteral("CZARNY MAT")},
        {QStringLiteral("żółty 1018"), QStringLiteral("RAL 1018")},
        {QString(), QString()},
    };
    for (const auto& [text, code] : rows)
        EXPECT_EQ(normalizeRalCode(text), code) << text.toStdString();
}

TEST(TestRalPalette, SearchesByTheDigitsOfTheQuery)
{
    // The digits may sit at the end of a code, as here, or at its start, as with 70 below. Hits
    // keep palette order.
    EXPECT_EQ(searchRalCodes(QStringLiteral("16")),
              (QStringList{QStringLiteral("RAL 1016"), QStringLiteral("RAL 3016"), QStringLiteral("RAL 6016"),
                           QStringLiteral("RAL 7016"), QStringLiteral("RAL 8016"), QStringLiteral("RAL 9016")}));
    const QStringList seventies = searchRalCodes(QStringLiteral("70"));
    EXPECT_EQ(seventies.size(), 38);
    EXPECT_EQ(seventies.first(), QStringLiteral("RAL 7000"));
    EXPECT_EQ(seventies.last(), QStringLiteral("RAL 7048"));
    // Only digits count in a query, so "RAL" searches for nothing and returns the whole palette
    // like an empty one.
    EXPECT_EQ(searchRalCodes(QStringLiteral("RAL")).size(), 212);
    EXPECT_EQ(searchRalCodes(QString()).size(), 212);
    // Spaces between the digits are dropped before matching.
    EXPECT_EQ(searchRalCodes(QStringLiteral("7 0 1 6")), QStringList{QStringLiteral("RAL 7016")});
    EXPECT_TRUE(searchRalCodes(QStringLiteral("99")).isEmpty());
}

} // namespace
} // namespace tinctoria
