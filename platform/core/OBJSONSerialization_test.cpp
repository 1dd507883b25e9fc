/*
 * Checks reading and writing of JSON through the serializer's public static functions, with tables
 * of inputs and expected results. Reading cases go through one small helper that turns text into
 * data, and then compare the value, the error, and where it matters the kind of each number. Tests
 * that accept text expect no error, while tests that refuse it expect a null value, an error, or
 * both. Several tests shift the same bytes through different positions, or repeat keys and strings
 * from one entry to the next, because the result must not depend on where a byte stands or what
 * came before it. Writing cases are also read back and written again.
 */
#include "platform/core/OBJSONSerialization.h"

#include "platform/core/OBError.h"
#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The text is taken with its length, so a std::string holding zero bytes, as the wide encodings
// do, arrives whole. The error pointer is handed straight on and may be null.
OBValue readJSON(std::string_view text, uint64_t options, Ref<OBError>* error) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), options, error);
}

// Spells out the kind of a value, descending into arrays but not into dictionaries. Each element
// is followed by a comma, the last one too: the array [1, 18446744073709551615] gives
// "array[integer,integer(unsigned),]".
std::string kinds(const OBValue& v) {
    std::string out = v.kindName();
    if (v.isUnsigned()) out += "(unsigned)";
    if (v.isArray()) {
        out += "[";
        for (const OBValue& e : v.array()) out += kinds(e) + ",";
        out += "]";
    }
    return out;
}

TEST(OBJSONSerialization, ReadsJSONText) {
    struct Case {
        const char* text;
        uint64_t options;
        OBValue expected;
        std::string expectedKinds;  // when the kinds matter
    };
    const uint64_t frag = OBJSONReadingFragmentsAllowed;
    const Case cases[] = {
        {R"({"b":1,"a":[true,false,null],"c":"x\/y"})", 0,
         OBValue::dictionary({{"b", 1}, {"a", OBValue::array({true, false, OBValue()})}, {"c", "x/y"}}), ""},
        {"[1, -2, 3.0, 1e300, 18446744073709551615, -9223372036854775808]", 0,
         OBValue::array({1, -2, 3.0, 1e300, std::numeric_limits<uint64_t>::max(), std::numeric_limits<int64_t>::min()}),
         "array[integer,integer,real,real,integer(unsigned),integer,]"},
        {R"("\u00e9\ud83c\udf89 é")", frag, OBValue("é🎉 é"), ""},
        {"42", frag, OBValue(42), "integer"},
        {R"({"a":1,"a":2})", 0, OBValue::dictionary({{"a", 2}}), ""},
        // Siblings at one depth share nothing of one another; a repeated long string reads the same each time.
        {R"([{"a":{"x":1},"b":2},{"c":[3,[4]],"a":"a string past the inline length"},{"a":"a string past the inline length"}])",
         0,
         OBValue::array({OBValue::dictionary({{"a", OBValue::dictionary({{"x", 1}})}, {"b", 2}}),
                         OBValue::dictionary({{"c", OBValue::array({3, OBValue::array({4})})}, {"a", "a string past the inline length"}}),
                         OBValue::dictionary({{"a", "a string past the inline length"}})}),
         ""},
        {"\xEF\xBB\xBF[]", 0, OBValue(OBArray()), ""},
        // Escapes in keys and strings; a real too small to hold reads as zero.
        {R"({"\u0061b":"c\n\t\"\\","ab2":[ 1e-400 , -0 ,0.5E+1]})", 0,
         OBValue::dictionary({{"ab", "c\n\t\"\\"}, {"ab2", OBValue::array({0.0, 0, 5.0})}}), ""},
        {" {} ", OBJSONReadingMutableContainers | OBJSONReadingMutableLeaves, OBValue(OBDictionary()), ""},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        OBValue v = readJSON(c.text, c.options, &error);
        // The message is evaluated only when the expectation fails, which is when error is set, so
        // the dereference never meets a null one.
        EXPECT_FALSE(error) << c.text << ": " << error->localizedDescription();
        EXPECT_EQ(v, c.expected) << c.text;
        // An empty string means that the row makes no demand on kinds, so only the value is
        // compared.
        if (!c.expectedKinds.empty()) {
            EXPECT_EQ(kinds(v), c.expectedKinds) << c.text;
        }
    }
    // The literal null is a value, not a failure.
    Ref<OBError> error;
    // A bare null is a fragment and needs the option. Since a refusal also answers null, only the
    // unset error on the next line tells the two apart.
    EXPECT_TRUE(readJSON("null", frag, &error).isNull());
    EXPECT_FALSE(error);
}

TEST(OBJSONSerialization, ReadsWhatEndsAPlainRunAtEveryPlaceInALongString) {
    // Plain text is stepped over several bytes at a time: what ends a run is found wherever it stands.
    struct Case {
        const char* inText;
        const char* read;  // null: the text is refused
    };
    // 0xFF occurs nowhere in UTF-8 and 0x01 is a control character that JSON wants escaped, so
    // both are refused. 0x7F lies above the control range that ends at 0x1F and is read as it
    // stands. A bare quote closes the string early, and what follows it is neither a comma nor a
    // bracket.
    const Case cases[] = {{"\\n", "\n"},    {"\\u00e9", "é"}, {"é", "é"},        {"\"", nullptr},
                          {"\x01", nullptr}, {"\xFF", nullptr}, {"\x7F", "\x7F"}};
    for (const Case& c : cases) {
        for (size_t at = 0; at < 20; ++at) {
            // The padding is 19 bytes in total, so the piece under test moves from the first place
            // (at = 0) to the last (at = 19) while the rest of the text keeps its length.
            std::string before(at, 'a'), after(19 - at, 'b');
            Ref<OBError> error;
            OBValue v = readJSON("[\"" + before + c.inText + after + "\"]", 0, &error);
            if (!c.read) {
                EXPECT_TRUE(error) << at << " " << c.inText;
                // A refused text has no element to look at, so the string comparison below is left
                // out.
                continue;
            }
            EXPECT_FALSE(error) << at << " " << c.inText;
            EXPECT_EQ(v[0].string(), before + c.read + after) << at << " " << c.inText;
        }
    }
}

TEST(OBJSONSerialization, ReadsEveryRunBetweenEscapesOfAString) {
    // After the first escape the plain runs between escapes are copied whole, whatever their length.
    std::string text = "[\"", read;
    // Runs of 0, 3, 6 up to 39 bytes are joined into a single string, with the text and its
    // expected reading grown side by side. Run 0 puts one group of escapes right behind another,
    // with no plain bytes between.
    for (size_t run = 0; run < 40; run += 3) {
        text += std::string(run, 'a') + "\\/" + "é" + "\\u00e9\\ud83c\\udf89";
        read += std::string(run, 'a') + "/" + "é" + "é🎉";
    }
    text += "\"]";
    Ref<OBError> error;
    OBValue v = readJSON(text, 0, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    EXPECT_EQ(v[0].string(), read);
    // What ends a run is checked after an escape as before one.
    for (const char* bad : {"\x01", "\xFF", "\xC0\xAF", "\\ud800x"}) {
        for (size_t at = 0; at < 20; ++at) {
            // The leading \n puts the bad piece behind an escape, so this covers the part of the
            // string that comes after the first one.
            std::string refused = "[\"\\n" + std::string(at, 'a') + bad + std::string(19 - at, 'b') + "\"]";
            EXPECT_TRUE(readJSON(refused, 0, &error).isNull()) << at << " " << bad;
        }
    }
}

TEST(OBJSONSerialization, ReadsNumbersAsAFullParseDoes) {
    // Whole numbers keep an integer's type while 64 bits hold them; reals read as the nearest double.
    struct Case {
        const char* text;
        const char* kind;
    };
    // The edges are 2^63-1, the last signed value, and 2^64-1, the last unsigned one; 2^64 and
    // -2^63-1 fit neither type and become reals. 9007199254740993 is 2^53+1, which no double
    // holds, so it survives only if whole numbers never pass through a double. The exponent with
    // many leading zeros is simply 1, giving 10.
    const Case cases[] = {
        {"0", "integer"}, {"-0", "integer"}, {"9007199254740993", "integer"}, {"999999999999999999", "integer"},
        {"9223372036854775807", "integer"}, {"-9223372036854775808", "integer"}, {"9223372036854775808", "integer(unsigned)"},
        {"18446744073709551615", "integer(unsigned)"}, {"18446744073709551616", "real"}, {"-9223372036854775809", "real"},
        {"99999999999999999999", "real"}, {"0.1", "real"}, {"-0.0", "real"}, {"0.123", "real"}, {"123.456e-5", "real"},
        {"9007199254740993.0", "real"}, {"9007199254740992.5", "real"}, {"1e22", "real"}, {"1e23", "real"},
        {"1.7976931348623157e308", "real"}, {"4.9e-324", "real"}, {"0.000001e6", "real"}, {"1E+2", "real"},
        {"1e0000000000000000000001", "real"}, {"12345678901234567890123e-20", "real"}, {"0.30000000000000004", "real"},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        OBValue v = readJSON(std::string("[") + c.text + "]", 0, &error);
        ASSERT_FALSE(error) << c.text;
        // Wrapping the number in an array avoids the fragment option, hence "array[...,]" around
        // the expected kind.
        EXPECT_EQ(kinds(v), std::string("array[") + c.kind + ",]") << c.text;
        if (v[0].isReal()) {
            double expected = std::strtod(c.text, nullptr);
            double read = v[0].doubleValue();
            // Bytes are compared rather than values because -0.0 == 0.0 holds, so a lost sign
            // would go unnoticed with ==.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << c.text << " read as " << read;
        } else if (v[0].isUnsigned()) {
            // Values above 2^63-1 need the unsigned parse; strtoll would clamp 9223372036854775808
            // to 9223372036854775807.
            EXPECT_EQ(v[0].unsignedLongLongValue(), std::strtoull(c.text, nullptr, 10)) << c.text;
        } else {
            EXPECT_EQ(v[0].longLongValue(), std::strtoll(c.text, nullptr, 10)) << c.text;
        }
    }
}

TEST(OBJSONSerialization, ReadsEachObjectOfAListWhateverKeysTheOneBeforeHad) {
    // An object's keys are taken from the one before where its text repeats them exactly.
    const char* text = R"([{"ab": 1, "k": "x"}, {"ab": 2, "k": "x"}, {"abc": 3, "k": "y"}, {"a\u0062": 4, "k": "x"},
        {"a\"": 5, "k": "x"}, {"a\"": 6, "k\\": "z"}, {"ab": 7, "ab": 8}, {"ab": 9}, {}, {"k": "x", "ab": 10}])";
    const OBValue expected = OBValue::array({
        OBValue::dictionary({{"ab", 1}, {"k", "x"}}), OBValue::dictionary({{"ab", 2}, {"k", "x"}}),
        OBValue::dictionary({{"abc", 3}, {"k", "y"}}), OBValue::dictionary({{"ab", 4}, {"k", "x"}}),
        OBValue::dictionary({{"a\"", 5}, {"k", "x"}}), OBValue::dictionary({{"a\"", 6}, {"k\\", "z"}}),
        OBValue::dictionary({{"ab", 8}}), OBValue::dictionary({{"ab", 9}}), OBValue::dictionary({}),
        OBValue::dictionary({{"k", "x"}, {"ab", 10}}),
    });
    Ref<OBError> error;
    OBValue v = readJSON(text, 0, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    EXPECT_EQ(v, expected);
    // Key lists are compared separately so that member order is checked too: the last object must
    // list "k" before "ab", the reverse of the earlier ones.
    for (size_t i = 0; i < expected.count(); ++i) EXPECT_EQ(v[i].dictionary().keys(), expected[i].dictionary().keys()) << i;
}

TEST(OBJSONSerialization, ReadsAStringOfTheEntryBeforeWhereverTheTextDiffersFromIt) {
    // A string the entry held lately is taken from the text as it stands only where the text is that string
    // up to its closing quote: a longer or escaped string, or one cut short, reads as any other.
    const char* text = R"([{"k": "ab"}, {"k": "ab"}, {"k": "abc"}, {"k": "a\u0062"}, {"k": "a"}, {"k": "ab"}, {"k": "é"},
        {"k": "é"}, {"k": ""}, {"k": ""}, {"k": "ab\""}, {"k": "ab"}])";
    // Each entry relates differently to the one before: the same, longer ("abc" after "ab"), equal
    // but escaped, shorter, non-ASCII, empty, or carrying an escaped quote right where the earlier
    // string ended.
    const char* expected[] = {"ab", "ab", "abc", "ab", "a", "ab", "é", "é", "", "", "ab\"", "ab"};
    Ref<OBError> error;
    OBValue v = readJSON(text, 0, &error);
    ASSERT_FALSE(error) << error->localizedDescription();
    // Stops the test on a wrong count, so the loop below indexes only entries that exist.
    ASSERT_EQ(v.count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(v[i]["k"], OBValue(expected[i])) << i;
    // The texts end after all of the earlier string, after part of it, and straight after the
    // opening quote. None has a closing quote, so matching the remembered string must not read
    // past the end or accept it.
    for (const char* cut : {R"([{"k": "ab"}, {"k": "ab)", R"([{"k": "ab"}, {"k": "a)", R"([{"k": "ab"}, {"k": ")"}) {
        EXPECT_TRUE(readJSON(cut, 0, &error).isNull()) << cut;
        EXPECT_TRUE(error) << cut;
    }
}

TEST(OBJSONSerialization, ReadsTextInEveryUnicodeEncodingUnderItsMark) {
    const char* text = R"({"é": ["🎉", 1]})";
    const OBValue expected = OBValue::dictionary({{"é", OBValue::array({"🎉", 1})}});
    // Widths are bytes per unit. At width 2 the emoji, U+1F389, takes a surrogate pair while é
    // takes one unit; at width 4 both take one.
    for (unsigned width : {2u, 4u}) {
        for (bool bigEndian : {false, true}) {
            Ref<OBError> error;
            EXPECT_EQ(readJSON(obWideTextForTesting(text, width, bigEndian), 0, &error), expected) << width << bigEndian;
            EXPECT_FALSE(error) << width << bigEndian << ": " << error->localizedDescription();
        }
    }
}

TEST(OBJSONSerialization, RefusesTextThatIsNotJSON) {
    // 600 levels exceed OBJSONMaximumDepth, which is 512. The brackets balance, so depth is the
    // only reason to refuse this text.
    std::string deep(600, '[');
    deep += std::string(600, ']');
    // "42" and "\"text\"" are well-formed but are fragments, and no option allows them here.
    // \xED\xA0\x80 would encode the surrogate U+D800 and \xF4\x90\x80\x80 would be U+110000, one
    // past the last code point. The two marked strings pass their length of 8 because they contain
    // zero bytes: the first holds a lone low surrogate, the second U+110000. Cutting to 7 bytes
    // leaves half a two-byte unit.
    const std::string cases[] = {"", "42", "\"text\"", R"({"a":})", "[1,]", "{'a':1}", "[1] x", "[\"\xFF\"]",
                                 "[\"\\ud800\"]", "[01]", "[NaN]", deep,
                                 // a real past the largest, malformed UTF-8, a control character, broken tokens
                                 "[1e400]", "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"a\x01\"]",
                                 "[\"\\udc00\"]", "[\"\\x\"]", "[tru]", "[1.]", "[-]", "[1e]", R"({"a" 1})", R"({"a":1,})", "[\"abc",
                                 // under a mark, text its encoding cannot read
                                 std::string("\xFE\xFF\0[\xDC\0\0]", 8), std::string("\0\0\xFE\xFF\0\x11\0\0", 8),
                                 obWideTextForTesting("[1]", 2, false).substr(0, 7)};
    for (const std::string& text : cases) {
        Ref<OBError> error;
        EXPECT_TRUE(readJSON(text, 0, &error).isNull()) << text;
        // Must be an ASSERT, since the lines below dereference the error.
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain);
        EXPECT_EQ(error->code(), OBPropertyListReadCorruptError) << text;
    }
}

TEST(OBJSONSerialization, WritesJSONTextWithTheOptionsAsked) {
    OBValue record = OBValue::dictionary({{"b", 1}, {"a", OBValue::array({true, OBValue(), "x/y"})}});
    struct Case {
        OBValue value;
        uint64_t options;
        const char* text;
    };
    // 0.1f is written as 0.1, not as 0.10000000149011612, the digits it shows once widened to a
    // double. Pretty printing indents by two spaces per level, yet an empty dictionary stays "{}"
    // on one line.
    const Case cases[] = {
        {record, 0, R"({"b":1,"a":[true,null,"x\/y"]})"},
        {record, OBJSONWritingSortedKeys, R"({"a":[true,null,"x\/y"],"b":1})"},
        {record, OBJSONWritingWithoutEscapingSlashes, R"({"b":1,"a":[true,null,"x/y"]})"},
        {record, OBJSONWritingPrettyPrinted | OBJSONWritingSortedKeys,
         "{\n  \"a\": [\n    true,\n    null,\n    \"x\\/y\"\n  ],\n  \"b\": 1\n}"},
        {OBValue::array({0.1f, 2.5, -0.0}), 0, "[0.1,2.5,-0.0]"},
        {OBValue::array({std::numeric_limits<uint64_t>::max(), std::numeric_limits<int64_t>::min()}), 0,
         "[18446744073709551615,-9223372036854775808]"},
        {OBValue::array({"é\x01\"\\\n"}), 0, "[\"é\\u0001\\\"\\\\\\n\"]"},
        {OBValue("fragment"), OBJSONWritingFragmentsAllowed, "\"fragment\""},
        {OBValue(OBDictionary()), OBJSONWritingPrettyPrinted, "{}"},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(c.value, c.options, &error);
        ASSERT_TRUE(data) << c.text << ": " << error->localizedDescription();
        EXPECT_EQ(data->toString(), c.text);
        // Read back, it writes the same text.
        OBValue back = readJSON(data->toString(), OBJSONReadingFragmentsAllowed, nullptr);
        // Texts are compared rather than values, so a number may change its type on the way as
        // long as it prints alike. Null error pointers are enough here: a failed write answers
        // nothing, which cannot equal data.
        EXPECT_EQ(OBJSONSerialization::dataWithJSONObject_options_error(back, c.options, nullptr), data) << c.text;
    }
}

TEST(OBJSONSerialization, RefusesValuesJSONCannotCarry) {
    struct Case {
        const char* what;
        OBValue value;
        uint64_t options = 0;
    };
    // Apart from the first row, each value sits in an array or dictionary, so it is not refused
    // merely for being a fragment. In "\xC3\x28" the first byte announces a two-byte character,
    // but 0x28 is no continuation byte.
    const Case cases[] = {
        {"a fragment without the option", OBValue("text")},
        {"NaN", OBValue::array({std::numeric_limits<double>::quiet_NaN()})},
        {"infinity", OBValue::array({std::numeric_limits<double>::infinity()})},
        {"data", OBValue::array({OBData::fromString("x")})},
        {"a date", OBValue::dictionary({{"d", OBDate()}})},
        {"an object", OBValue::array({OBValue(OBError::make("d", 1))})},
        {"a structure", OBValue::array({OBValue::structure("{?=i}", "1234", 4)})},
        {"ill-formed UTF-8", OBValue::array({std::string("\xC3\x28")})},
        {"a value whose shared elements expand past the bound", obSharedTreeForTesting(40)},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        EXPECT_FALSE(OBJSONSerialization::dataWithJSONObject_options_error(c.value, c.options, &error)) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError) << c.what;
        // The validity check has to agree with the writer run without options, so a change to one
        // needs the same change in the other.
        EXPECT_FALSE(OBJSONSerialization::isValidJSONObject(c.value)) << c.what;
    }
    // Guards against a check that answers false to everything.
    EXPECT_TRUE(OBJSONSerialization::isValidJSONObject(OBValue::array({1, "x", OBValue()})));
}

}  // namespace
