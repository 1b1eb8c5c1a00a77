#include "support/TestSupport.h"

#include "base/JsonStreamedLists.h"

#include <map>
#include <string>

namespace tinctoria {
namespace {

// What a streamed read gives, put back together: the map left, with each streamed list in the place json::parse
// gives it.
struct StreamedRead {
    std::optional<Json> rest;
    std::map<std::string, Json, std::less<>> lists;
    std::vector<std::string> restarts;
};

StreamedRead readStreaming(const QByteArray& text)
{
    StreamedRead read;
    json::StreamedLists lists;
    lists.streamed = [](std::string_view key) { return key == "orders" || key == "customers"; };
    lists.element = [&](std::string_view key, qsizetype index, Json element) {
        Json& list = read.lists[std::string(key)];
        if (list.is_null())
            list = Json::array();
        EXPECT_EQ(qsizetype(list.size()), index);
        list.push_back(std::move(element));
    };
    lists.restarted = [&](std::string_view key) {
        read.restarts.emplace_back(key);
        read.lists.erase(std::string(key));
    };
    read.rest = json::parseWithStreamedLists(text, lists);
    return read;
}

TEST(TestJsonStreamedLists, GivesWhatTheWholeTreeHolds)
{
    const char* documents[] = {
        R"({})",
        R"({"companyId":"c-1","orders":[]})",
        R"({"orders":[{"id":"o-1","items":[{"name":"Brama","area":1.0},{"name":"Furtka","area":2}]},{"id":"o-2"}],)"
        R"("customers":[{"id":"c-1","name":"Stal-Pol"}],"memberRole":"owner","menuPreferences":{"hidden_pages":[3]}})",
        // Elements of every kind, not only maps.
        R"({"orders":[1,"dwa",null,true,[1,[2]],{"a":{"b":{"c":[]}}}],"x":-5,"y":18446744073709551615,"z":12.0})",
        // A streamed key with something other than a list stays in the map.
        R"({"orders":{"id":"o-1"},"customers":"none"})",
        // A key given twice in a map: one key, in the first place, with the later value.
        R"({"orders":[{"id":"o-1","status":"accepted","id":"o-2","notes":""}],"a":1,"b":2,"a":3})",
        // A streamed key given twice: the later value wins, a list or not.
        R"({"orders":[{"id":"o-1"}],"orders":[{"id":"o-2"},{"id":"o-3"}],"customers":[{"id":"c"}],"customers":7})",
        R"({"customers":5,"customers":[{"id":"c-1"}]})",
        // Texts with escapes and letters beyond ASCII.
        R"({"orders":[{"name":"Za\u017c\u00f3\u0142\u0107 \"g\u0119\u015bl\u0105\" ja\u017a\u0144 🎨"}]})",
    };
    for (const char* document : documents) {
        const QByteArray text(document);
        const Json whole = json::parse(text);
        const StreamedRead read = readStreaming(text);
        ASSERT_TRUE(read.rest.has_value()) << document;
        Json rebuilt = *read.rest;
        for (const auto& [key, list] : read.lists)
            rebuilt[key] = list;
        // A streamed list without elements hands nothing over.
        for (const char* key : {"orders", "customers"}) {
            if (whole.contains(key) && !rebuilt.contains(key))
                rebuilt[key] = Json::array();
        }
        // Key order aside (a streamed list is no longer in its place in the map), the same tree.
        EXPECT_EQ(Json::parse(rebuilt.dump()).size(), whole.size()) << document;
        for (const auto& [key, value] : whole.items())
            EXPECT_EQ(rebuilt.at(key), value) << document << " at " << key;
        for (const auto& [key, value] : read.rest->items())
            EXPECT_EQ(whole.at(key), value) << document << " at " << key;
        // And each map inside in json::parse's own key order.
        if (whole.contains("orders") && whole.at("orders").is_array()) {
            EXPECT_EQ(rebuilt.at("orders").dump(), whole.at("orders").dump()) << document;
        }
    }
}

TEST(TestJsonStreamedLists, TellsWhenAStreamedKeyStartsOver)
{
    const StreamedRead read = readStreaming(R"({"orders":[{"id":"o-1"}],"x":1,"orders":[{"id":"o-2"}]})");
    ASSERT_TRUE(read.rest.has_value());
    EXPECT_EQ(read.restarts, std::vector<std::string>({"orders"}));
    EXPECT_EQ(read.lists.at("orders"), Json::parse(R"([{"id":"o-2"}])"));
}

TEST(TestJsonStreamedLists, RefusesWhatParseRefuses)
{
    const QByteArray deep = QByteArray(R"({"orders":[)") + QByteArray(600, '[') + QByteArray(600, ']') + "]}";
    const QByteArray justDeepEnough =
        QByteArray(R"({"orders":[)") + QByteArray(json::maxDepth - 2, '[') + QByteArray(json::maxDepth - 2, ']') + "]}";
    struct Row {
        QByteArray text;
        bool readable;
    };
    const Row rows[] = {
        {"", false},
        {"[]", false},
        {"\"text\"", false},
        {"12", false},
        {R"({"orders":[{"id":"o-1"},)", false},
        {R"({"orders":[{"id":"o-1"}]} trailing)", false},
        {"{\"name\":\"\xff\"}", false},
        {deep, false},
        {justDeepEnough, true},
        {R"(  {"a" : [ 1 , 2 ] }  )", true},
    };
    for (const Row& row : rows) {
        const bool parsed = [&] {
            try {
                return json::parse(row.text).is_object();
            } catch (const FormatError&) {
                return false;
            }
        }();
        EXPECT_EQ(parsed, row.readable) << row.text.left(60).toStdString();
        const StreamedRead read = readStreaming(row.text);
        EXPECT_EQ(read.rest.has_value() && read.rest->is_object(), row.readable) << row.text.left(60).toStdString();
    }
}

} // namespace
} // namespace tinctoria

namespace tinctoria {
namespace {

TEST(TestJsonStreamedLists, ReadsAListElementByElement)
{
    struct Row {
        QByteArray text;
        bool readable;
    };
    const Row rows[] = {
        {R"([])", true},         {R"([1,"dwa",null,{"a":[1,{"b":2}],"a":3},[[]]])", true},
        {R"({"a":[1]})", false}, {R"([1,2)", false},
        {R"("text")", false},    {"", false},
    };
    for (const Row& row : rows) {
        Json elements = Json::array();
        const bool read = json::parseStreamedList(row.text, [&](qsizetype index, Json element) {
            EXPECT_EQ(qsizetype(elements.size()), index);
            elements.push_back(std::move(element));
        });
        EXPECT_EQ(read, row.readable) << row.text.toStdString();
        if (row.readable) {
            EXPECT_EQ(elements.dump(), json::parse(row.text).dump()) << row.text.toStdString();
        }
    }
}

} // namespace
} // namespace tinctoria
