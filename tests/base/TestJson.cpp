/*
 * Checks the readers, writers and parser of the json functions. One shared sample document
 * supplies values of many kinds, and the readers run against it with present, missing, null and
 * mistyped keys; a refusal must be a FormatError. Other tests pin the exact output text, the order
 * of keys and the UTF-8 conversion. The last group holds isReadable, parseOrDiscarded and parse to
 * one verdict on each text, above all around the nesting limit.
 */
#include "support/TestSupport.h"

#include "base/Json.h"

#include <functional>
#include <limits>

using namespace tinctoria;

namespace {

// Shared by the reader tests, so a changed value affects several of them, and no key may be called
// "missing". The numbers sit around the qint64 range, which ends near 9.223e18: hugeReal and
// hugeUnsigned (2^64 - 1) lie outside, maxInt is the last value inside, and minReal is a real just
// within the lower end.
const Json sample = Json::parse(R"({
    "text": "abc", "empty": "", "int": 4, "real": 4.75, "negative": -3.5, "wholeReal": 4.0, "yes": true,
    "nothing": null, "list": ["a", "b"], "mixed": ["a", 1], "when": "2024-05-01T10:20:30.5Z", "bad": "2024-02-30",
    "hugeReal": 1e19, "hugeUnsigned": 18446744073709551615, "maxInt": 9223372036854775807, "minReal": -9.2e18
})");

TEST(TestJson, RequiredReadersReturnPresentValues)
{
    EXPECT_EQ(json::requireString(sample, "text"), QStringLiteral("abc"));
    // An empty text counts as present; only a missing key, null or another type is refused.
    EXPECT_EQ(json::requireString(sample, "empty"), QString());
    EXPECT_EQ(json::requireNumber(sample, "int"), 4.0);
    EXPECT_EQ(json::requireNumber(sample, "real"), 4.75);
    // A number written as 4.0 is stored as a real but is still accepted as an integer.
    EXPECT_EQ(json::requireInt(sample, "wholeReal"), 4);
    EXPECT_EQ(json::requireInt(sample, "real"), 4);      // cut off towards zero
    EXPECT_EQ(json::requireInt(sample, "negative"), -3); // not -4
    // This value must not pass through a double, which would round 2^63 - 1 up to 2^63, outside
    // the range.
    EXPECT_EQ(json::requireInt(sample, "maxInt"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json::requireInt(sample, "minReal"), -9'200'000'000'000'000'000LL);
    EXPECT_TRUE(json::requireBool(sample, "yes"));
    EXPECT_EQ(json::requireInstant(sample, "when").toIso(), QStringLiteral("2024-05-01T10:20:30.500Z"));
}

struct RequiredCase {
    // Used only in messages. Names repeat between cases, so they cannot serve as test names, which
    // must be unique.
    const char* name;
    // Calls one reader with its key already bound. The value read is dropped, since only the
    // exception matters.
    std::function<void(const Json&)> read;
    const char* key;
};

// GoogleTest finds this by argument type and uses it in failure messages; otherwise it would print
// the bytes of the struct.
void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.name << '(' << c.key << ')'; }

class TestJsonRequired : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(TestJsonRequired, MissingNullOrMistypedFails) { EXPECT_THROW(GetParam().read(sample), FormatError); }

// Turns a reader and a key into a case. The parameter is a plain function pointer, to which the
// lambdas below convert because they capture nothing; each of them also hides the reader's own
// return type and default arguments. The key is kept as a pointer, so it must be a literal or
// otherwise outlive the tests.
RequiredCase required(const char* name, void (*read)(const Json&, std::string_view), const char* key)
{
    return {name, [read, key](const Json& map) { read(map, key); }, key};
}

// The required readers fail on missing, null and mistyped values. The optional ones appear here
// only with values that are present but unusable, as the default covers just missing and null. The
// key "yes" shows that a boolean is no number, "bad" is a text with an impossible date, and
// "mixed" is a list spoilt by one number.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestJsonRequired,
    ::testing::Values(
        required(
            "string", [](const Json& m, std::string_view k) { json::requireString(m, k); }, "missing"),
        required(
            "string", [](const Json& m, std::string_view k) { json::requireString(m, k); }, "nothing"),
        required(
            "string", [](const Json& m, std::string_view k) { json::requireString(m, k); }, "int"),
        required(
            "number", [](const Json& m, std::string_view k) { json::requireNumber(m, k); }, "text"),
        required(
            "number", [](const Json& m, std::string_view k) { json::requireNumber(m, k); }, "yes"),
        required(
            "number", [](const Json& m, std::string_view k) { json::requireNumber(m, k); }, "nothing"),
        required(
            "int", [](const Json& m, std::string_view k) { json::requireInt(m, k); }, "text"),
        // Outside the 64-bit range: refused rather than wrapped or converted with undefined behaviour.
        required(
            "int", [](const Json& m, std::string_view k) { json::requireInt(m, k); }, "hugeReal"),
        required(
            "int", [](const Json& m, std::string_view k) { json::requireInt(m, k); }, "hugeUnsigned"),
        required(
            "optInt", [](const Json& m, std::string_view k) { json::optInt(m, k); }, "hugeUnsigned"),
        required(
            "bool", [](const Json& m, std::string_view k) { json::requireBool(m, k); }, "int"),
        required(
            "instant", [](const Json& m, std::string_view k) { json::requireInstant(m, k); }, "bad"),
        required(
            "instant", [](const Json& m, std::string_view k) { json::requireInstant(m, k); }, "int"),
        required(
            "optString", [](const Json& m, std::string_view k) { json::optString(m, k); }, "int"),
        required(
            "optNumber", [](const Json& m, std::string_view k) { json::optNumber(m, k); }, "text"),
        required(
            "optBool", [](const Json& m, std::string_view k) { json::optBool(m, k); }, "text"),
        required(
            "optInstant", [](const Json& m, std::string_view k) { json::optInstant(m, k); }, "bad"),
        required(
            "optStringList", [](const Json& m, std::string_view k) { json::optStringList(m, k); }, "mixed"),
        required(
            "optStringList", [](const Json& m, std::string_view k) { json::optStringList(m, k); }, "text")));

TEST(TestJson, OptionalReadersTakeTheDefaultForMissingOrNull)
{
    // An absent key and a key holding null must behave alike, so the same expectations run for
    // both.
    for (const char* key : {"missing", "nothing"}) {
        EXPECT_EQ(json::optString(sample, key), QString()) << key;
        EXPECT_EQ(json::optString(sample, key, QStringLiteral("Inne")), QStringLiteral("Inne")) << key;
        EXPECT_EQ(json::optNumber(sample, key), 0.0) << key;
        EXPECT_EQ(json::optInt(sample, key, 7), 7) << key;
        EXPECT_FALSE(json::optBool(sample, key)) << key;
        EXPECT_EQ(json::optNullableString(sample, key), std::nullopt) << key;
        // The nullable readers keep "no value" apart from a real 0, which optNumber above cannot.
        EXPECT_EQ(json::optNullableNumber(sample, key), std::nullopt) << key;
        EXPECT_EQ(json::optInstant(sample, key), std::nullopt) << key;
        EXPECT_TRUE(json::optStringList(sample, key).isEmpty()) << key;
        EXPECT_FALSE(json::has(sample, key)) << key;
    }
    EXPECT_EQ(json::optString(sample, "empty", QStringLiteral("Inne")), QString()); // present: no default
    EXPECT_EQ(json::optNullableNumber(sample, "int"), 4.0);
    EXPECT_EQ(json::optStringList(sample, "list"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(json::has(sample, "empty"));
}

TEST(TestJson, ReadingFromSomethingOtherThanAMapFails)
{
    EXPECT_THROW(json::requireString(Json::array(), "id"), FormatError);
    // The default does not help here: it stands in for a missing value, not for a container of the
    // wrong kind.
    EXPECT_THROW(json::optString(Json("text"), "id"), FormatError);
    EXPECT_THROW(json::requireMap(Json(nullptr)), FormatError);
    EXPECT_NO_THROW(json::requireMap(Json::object()));
}

TEST(TestJson, WritersKeepKeyOrderAndRealsAsReals)
{
    Json out = Json::object();
    // "zeta" goes in before "alpha", so a map that sorted its keys would fail the comparison
    // below. The reals must keep their ".0", whereas the qint64 12 is written without one.
    out["zeta"] = 0.0;
    out["alpha"] = 12.0;
    out["count"] = qint64(12);
    out["none"] = json::value(std::optional<QString>());
    out["text"] = json::value(QStringLiteral("zł"));
    out["when"] = json::value(std::optional<Instant>(Instant::fromMicrosSinceEpoch(0, true)));
    out["list"] = json::value(QStringList{QStringLiteral("a")});
    // The two raw literals join into one text; the split falls right after a comma.
    EXPECT_EQ(json::dump(out), QByteArray(R"({"zeta":0.0,"alpha":12.0,"count":12,"none":null,"text":"zł",)"
                                          R"("when":"1970-01-01T00:00:00.000Z","list":["a"]})"));
}

TEST(TestJson, ParseAndTextForm)
{
    EXPECT_THROW(json::parse("{\"a\": "), FormatError);
    const Json parsed = json::parse(R"({"b": 1, "a": 2.50, "c": "x", "d": null, "e": true})");
    EXPECT_EQ(parsed.begin().key(), "b"); // order as written
    EXPECT_EQ(json::textForm(parsed["b"]), QStringLiteral("1"));
    // The text form comes from the parsed number, so the trailing zero of 2.50 is gone.
    EXPECT_EQ(json::textForm(parsed["a"]), QStringLiteral("2.5"));
    EXPECT_EQ(json::textForm(parsed["c"]), QStringLiteral("x"));
    // Null gives an empty text, not the word "null".
    EXPECT_EQ(json::textForm(parsed["d"]), QString());
    EXPECT_EQ(json::textForm(parsed["e"]), QStringLiteral("true"));
}

TEST(TestJson, Utf8MatchesQtsEncoding)
{
    const QString longText = QStringLiteral("Zażółć gęślą jaźń. ").repeated(40);
    // The last text has half of a surrogate pair, which has no valid UTF-8 form; the expected
    // bytes are whatever Qt writes for it.
    for (const QString& text :
         {QString(), QStringLiteral("a0a0-1c2d RAL 7016"), QStringLiteral("zł"), QStringLiteral("RAL 9005 😀"), longText,
          QString(QString(QChar(0xD800)) + QStringLiteral("x"))})
        EXPECT_EQ(json::utf8(text), text.toStdString()) << text.toStdString();
}

TEST(TestJson, TextsComeBackWholeEvenWithALeadingByteOrderMark)
{
    const QString mark(QChar(0xFEFF));
    // Decoding UTF-8 with Qt's usual functions drops a leading U+FEFF. The mark alone is the
    // sharpest case, as losing it would leave an empty text; the mark at the end shows that its
    // position makes no difference.
    for (const QString& text :
         QStringList{mark + QStringLiteral("@Ala"), mark, QStringLiteral("Łódź") + mark, QStringLiteral("zł")}) {
        EXPECT_EQ(json::qstr(json::utf8(text)), text) << text.toStdString();
        EXPECT_EQ(json::textForm(json::value(text)), text) << text.toStdString();
    }
}

TEST(TestJson, MapBuilderKeepsTheOrderGiven)
{
    json::MapBuilder builder(3);
    builder.add("zeta", 1);
    builder.add("alpha", json::value(QStringLiteral("zł")));
    builder.add("mid", Json::array());
    const Json built = builder.take();
    EXPECT_EQ(json::dump(built), QByteArray(R"({"zeta":1,"alpha":"zł","mid":[]})"));
    // Finding a value by its key must work too, not only printing in the right order.
    EXPECT_EQ(built.at("alpha"), "zł");
}

// A value nested `levels` deep: lists, or maps whose one key holds the next level.
QByteArray nested(int levels, bool maps = false)
{
    // For two levels this gives "[[]]" or {"a":{"a":1}}. Maps need the innermost 1 because a key
    // without a value is not valid, while an empty list is.
    const QByteArray open = maps ? QByteArray(R"({"a":)") : QByteArray("[");
    const QByteArray close = maps ? QByteArray("}") : QByteArray("]");
    return open.repeated(levels) + (maps ? QByteArray("1") : QByteArray()) + close.repeated(levels);
}

struct ReadableCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    QByteArray text;
    bool readable;
};
// Prints the name alone, because some texts run to 140,000 characters.
void PrintTo(const ReadableCase& c, std::ostream* os) { *os << c.name; }

// Every way a text can fail to be read is one FormatError (or one discarded value), never another exception.
class TestJsonReadable : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(TestJsonReadable, ParseAndCheckAgreeOnWhatCanBeRead)
{
    const ReadableCase& c = GetParam();
    EXPECT_EQ(json::isReadable(c.text), c.readable);
    // parseOrDiscarded reports failure through its return value, so an exception from it would
    // fail the test as well.
    EXPECT_EQ(json::parseOrDiscarded(c.text).is_discarded(), !c.readable);
    if (c.readable) {
        const Json parsed = json::parse(c.text);
        // The library's own parser is the reference: checking the limits must not change what a
        // readable text yields.
        EXPECT_EQ(json::dump(parsed), json::dump(Json::parse(c.text.toStdString())));
        EXPECT_EQ(json::parseOrDiscarded(c.text), parsed);
    } else {
        EXPECT_THROW(json::parse(c.text), FormatError);
    }
}

// The limit itself is still readable and one level more is not. BracketsInTexts ends its long text
// with an escaped backslash and then a quote, so a scan that took that quote for an escaped one
// would miss the end of the text. BrokenAndDeep keeps 70,000 opening and 10 closing brackets, both
// too deep and cut short. The number cases separate the largest double, which is read, from 1e400,
// which no double holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestJsonReadable,
    ::testing::Values(
        ReadableCase{"DataFileShape", R"({"orders":[{"items":[{"coatingMeasurements":[{"a":[1]}]}]}]})", true},
        ReadableCase{"ListsAtTheLimit", nested(json::maxDepth), true},
        ReadableCase{"MapsAtTheLimit", nested(json::maxDepth, true), true},
        ReadableCase{"ListsOneBeyond", nested(json::maxDepth + 1), false},
        ReadableCase{"MapsOneBeyond", nested(json::maxDepth + 1, true), false},
        ReadableCase{"DeepInsideAMap", R"({"orders":)" + nested(70000) + "}", false},
        // Brackets inside texts, escaped quotes included, are not nesting.
        ReadableCase{"BracketsInTexts", R"({"a":"\"[[[[)" + QByteArray(70000, '[') + R"(\\","b":["]]]{{{"]})", true},
        ReadableCase{"BrokenAndDeep", nested(70000).left(70000 + 10), false},
        ReadableCase{"LargestDouble", R"({"rate":1.7976931348623157e308,"tiny":4.9e-324})", true},
        ReadableCase{"NumberPastADouble", R"({"customers":[{"defaultRateM2":1e400}]})", false},
        ReadableCase{"NegativePastADouble", R"([-1e400])", false},
        ReadableCase{"ExponentPastAnyRange", R"({"a":{"b":[2e99999]}})", false},
        ReadableCase{"Syntax", R"({"a":})", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
