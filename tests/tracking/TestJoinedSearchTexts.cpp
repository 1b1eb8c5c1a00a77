// Searching many items' texts kept one after another.

#include "support/TestSupport.h"

#include "tracking/JoinedSearchTexts.h"

namespace tinctoria {
namespace {

QList<int> foundItems(const JoinedSearchTexts& texts, const QString& query)
{
    const std::vector<bool> found = texts.containing(query);
    QList<int> items;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i])
            items.append(int(i));
    }
    return items;
}

// Enough items for several blocks: each is found by its own text alone, whichever block it lies in, and neither
// the end of one block nor of one text runs on into the next.
TEST(TestJoinedSearchTexts, EachMatchBelongsToTheItemItLiesIn)
{
    JoinedSearchTexts texts;
    constexpr int count = 700;
    for (int i = 0; i < count; ++i)
        texts.add({QStringLiteral("Pozycja"), QStringLiteral("#%1#").arg(i)});
    ASSERT_EQ(texts.size(), count);
    for (const int item : {0, 1, 255, 256, 257, 511, 512, 699})
        EXPECT_EQ(foundItems(texts, QStringLiteral("#%1#").arg(item)), QList<int>{item}) << item;
    EXPECT_EQ(foundItems(texts, QStringLiteral("pozycja #69")).size(), 11);
    EXPECT_EQ(foundItems(texts, QStringLiteral("#255#") + QChar(0) + QStringLiteral("pozycja")), QList<int>{});
    EXPECT_EQ(foundItems(texts, QStringLiteral("#700#")), QList<int>{});
    EXPECT_EQ(foundItems(texts, QString()).size(), count);
}

// The pieces are joined by spaces and lowered as Qt lowers them, also where the lower case is longer than the
// text; the items after such a text are still told apart.
TEST(TestJoinedSearchTexts, PiecesAreJoinedAndLowered)
{
    JoinedSearchTexts texts;
    texts.add({QStringLiteral("FV/1"), QStringLiteral("İzmir Boya")});
    texts.add({QStringLiteral("FV/2"), QStringLiteral("ŻÓŁTY Lakier"), QString(), QStringLiteral("ZL/9")});
    texts.add({});
    const struct {
        QString query;
        QList<int> items;
    } cases[] = {
        {QStringLiteral("İzmir").toLower(), {0}},
        {QStringLiteral("fv/1 i"), {0}},
        {QStringLiteral("boya"), {0}},
        {QStringLiteral("żółty lakier  zl/9"), {1}},
        {QStringLiteral("fv/"), {0, 1}},
        {QStringLiteral("FV/"), {}},
        {QStringLiteral(" "), {0, 1}},
    };
    for (const auto& [query, items] : cases)
        EXPECT_EQ(foundItems(texts, query), items) << query.toStdString();
    EXPECT_EQ(foundItems(texts, QString()), (QList<int>{0, 1, 2}));
}

} // namespace
} // namespace tinctoria
