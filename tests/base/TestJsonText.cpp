/*
 * Checks that JsonText, which appends JSON to a caller's string, produces the same bytes as
 * json::dump. Each document is written twice, once walked node by node through the open, key and
 * close calls and once handed over in a single value call, and both results are compared with the
 * dump. The remaining tests cover invalid UTF-8 and a mix of whole values and pieces written after
 * existing text.
 */
#include "support/TestSupport.h"

#include "base/Json.h"
#include "base/JsonText.h"

#include <string>

using namespace tinctoria;

namespace {

// Writes the tree through the piecewise writer, every map and list opened and closed on its own, so that every
// separator the writer places is exercised at every depth.
void writeTree(const Json& value, json::JsonText& text)
{
    // Empty maps and lists are opened and closed as well, so in this walk value receives only
    // scalars.
    if (value.is_object()) {
        text.openMap();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The key must come directly before its value, which may itself be a whole map or list
            // written by the recursive call.
            text.key(it.key());
            writeTree(it.value(), text);
        }
        text.closeMap();
    } else if (value.is_array()) {
        text.openList();
        // Nothing here marks the first or last element; the writer has to work out from the order
        // of calls where a comma belongs.
        for (const Json& element : value)
            writeTree(element, text);
        text.closeList();
    } else {
        text.value(value);
    }
}

std::string piecewise(const Json& document)
{
    std::string out;
    // The writer fills the string it was given, so the string is declared first and returned only
    // when the whole tree is written.
    json::JsonText text(out);
    writeTree(document, text);
    return out;
}

std::string dumped(const Json& document) { return json::dump(document).toStdString(); }

struct DocumentCase {
    const char* name;
    Json document;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class TestJsonTextDocuments : public ::testing::TestWithParam<DocumentCase> {};

// The counterpart of piecewise: a single call, so the nested separators come from writing a whole
// value.
std::string whole(const Json& document)
{
    std::string out;
    json::JsonText text(out);
    text.value(document);
    return out;
}

TEST_P(TestJsonTextDocuments, PiecewiseTextIsTheDumpOfTheWholeDocument)
{
    const Json& document = GetParam().document;
    const std::string text = piecewise(document);
    EXPECT_EQ(text, dumped(document));
    EXPECT_EQ(whole(document), dumped(document));
    // Reading the text back shows that it still means the same document, which equal texts alone
    // would not prove.
    EXPECT_EQ(json::parse(QByteArray::fromStdString(text)), document);
}

// The nested case puts empty containers beside and inside each other, as in [[],[[]],[[],[]]],
// where a comma is easily lost or doubled. The numbers include both ends of the 64-bit range,
// negative zero and the smallest double, 5e-324. The texts are also used as keys, one of them
// empty.
INSTANTIATE_TEST_SUITE_P(
    Documents, TestJsonTextDocuments,
    ::testing::Values(
        DocumentCase{"emptyMap", Json::object()}, DocumentCase{"emptyList", Json::array()},
        DocumentCase{"scalar", Json(4.5)}, DocumentCase{"null", Json(nullptr)},
        DocumentCase{"flatMap", Json::parse(R"({"a":1,"b":"dwa","c":true,"d":null,"e":2.0})")},
        DocumentCase{"nested", Json::parse(R"({"a":[{},[],[{}],{"b":[1,[2,[3,{}]],{"c":[]}]}],"d":{"e":{"f":[]}},
                                          "g":[[],[[]],[[],[]]]})")},
        DocumentCase{"listOfMaps", Json::parse(R"([{"id":"a","n":1},{"id":"b","n":-2.5},{},{"x":{"y":[null]}}])")},
        DocumentCase{"numbers", Json::parse(R"([0,-0.0,0.1,1e300,-1e-300,18446744073709551615,-9223372036854775808,
                                              4.0,123456789.125,5e-324])")},
        DocumentCase{"texts", Json{{"żółć", "Zażółć gęślą jaźń"},
                                   {"escapes", "cudzysłów \" ukośnik \\ / tab\t nowa\nlinia \x01 \x1f"},
                                   {"emoji", "\xF0\x9F\x8E\xA8"},
                                   {"", ""}}}));

TEST(TestJsonText, InvalidUtf8IsReplacedAsTheDumpReplacesIt)
{
    // A stray byte, a cut sequence, an encoded surrogate, an overlong form, a code point above U+10FFFF, a five-byte
    // form; and beside them the valid edges (a noncharacter, the last code point, DEL) written as they are.
    const Json document =
        Json{{"bad\xff", Json::array({"a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
                                      "\xef\xbf\xbe", "\xf4\x8f\xbf\xbf", "\x7f"})}};
    // One bad byte sits in the key and the others in values, so both ways of writing a text are
    // compared.
    EXPECT_EQ(piecewise(document), dumped(document));
    EXPECT_EQ(whole(document), dumped(document));
    // The comparisons above would also hold if both sides simply dropped the bad bytes, so the
    // replacement character is looked for itself.
    EXPECT_NE(piecewise(document).find("\xEF\xBF\xBD"), std::string::npos) << "the replacement character";
}

TEST(TestJsonText, WholeValuesMixWithPiecesAndAppendToWhatIsThere)
{
    const Json record = Json::parse(R"({"id":"o1","items":[{"n":1},{"n":2}],"notes":null})");
    // The text already there must stay, and must not be taken for an earlier element that needs a
    // comma after it.
    std::string out = "prefix:";
    json::JsonText text(out);
    text.openMap();
    text.key("first");
    text.value(record);
    text.key("list");
    text.openList();
    text.value(record);
    // An empty list between two whole values needs a comma on either side, although nothing is
    // written inside it.
    text.openList();
    text.closeList();
    text.value(record);
    text.closeList();
    text.key("last");
    text.value(Json::array());
    text.closeMap();

    // The same document built as one tree; its dump is the expected text after the prefix.
    const Json whole =
        Json{{"first", record}, {"list", Json::array({record, Json::array(), record})}, {"last", Json::array()}};
    EXPECT_EQ(out, "prefix:" + dumped(whole));
}

} // namespace
