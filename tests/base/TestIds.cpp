/*
 * Checks the form and the spread of generated identifiers. Each test matches the output against a
 * strict pattern or its expected parts. The sampling tests collect characters over hundreds of
 * calls, enough that a digit or letter missing from the set points to the generator and not to
 * chance.
 */
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "base/Ids.h"

#include <QRegularExpression>
#include <QSet>

using namespace tinctoria;

namespace {

TEST(TestIds, UuidIsVersionFourWithRfcVariant)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // A repeated id would not enlarge the set, so a size of 500 at the end means 500 different
    // ids.
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString id = generateUuid();
        ASSERT_EQ(id.size(), 36);
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);
}

TEST(TestIds, UuidUsesAllFourVariantDigitsAndEveryHexDigit)
{
    // A generator that fixes the variant bits wrongly, or leaves bytes unset, shows up in the digit spread.
    QSet<QChar> variants;
    QSet<QChar> digits;
    for (int i = 0; i < 400; ++i) {
        const QString id = generateUuid();
        // Index 19 is the first digit of the fourth group: 8 + 1 + 4 + 1 + 4 + 1 characters come
        // before it.
        variants.insert(id[19]);
        for (const QChar c : id)
            digits.insert(c);
    }
    EXPECT_EQ(variants, (QSet<QChar>{u'8', u'9', u'a', u'b'}));
    EXPECT_EQ(digits.size(), 17); // 16 hexadecimal digits and "-"
}

TEST(TestIds, TimestampIdStartsWithTheClocksMicroseconds)
{
    Clock::setFixed(Instant::fromMicrosSinceEpoch(1'714'557'600'123'456, true));
    const QString id = generateTimestampId();
    // Released before the first assertion, since a failing ASSERT returns at once and would leave
    // the clock fixed for later tests.
    Clock::setFixed(std::nullopt);

    const QStringList parts = id.split(QLatin1Char('-'));
    ASSERT_EQ(parts.size(), 2) << id.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("1714557600123456"));
    bool ok = false;
    // Read as 64 bits so that a number too large for 32 bits still parses and then fails the
    // bound, 2^32 - 1.
    const qulonglong random = parts[1].toULongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_LE(random, 4294967295ULL);
}

} // namespace

namespace {

TEST(TestIds, InviteCodesUseTheWholeAlphabetAndNothingElse)
{
    // The ranges hold 8 + 5 + 11 + 8 = 32 characters, the count expected below.
    static const QRegularExpression form(QStringLiteral("^[A-HJ-NP-Z2-9]{10}$"));
    QSet<QChar> characters;
    for (int i = 0; i < 400; ++i) {
        const QString code = generateInviteCode();
        ASSERT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        for (const QChar c : code)
            characters.insert(c);
    }
    // 4000 draws from 32 characters: a generator that skips the ends of the alphabet shows here.
    EXPECT_EQ(characters.size(), 32);
    EXPECT_FALSE(characters.contains(u'I') || characters.contains(u'O') || characters.contains(u'0')
                 || characters.contains(u'1'));
}

} // namespace
