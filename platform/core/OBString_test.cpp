/*
 * Checks the string functions, whose text is UTF-8 while their indexes and ranges count UTF-16
 * units. Most tests run tables of inputs and expected results, and many share one mixed string
 * whose characters take one to four bytes, so that unit and byte offsets drift apart. Past the
 * plain cases they pin down the edges: offsets inside a character, ranges past the end, malformed
 * bytes, number overflow and odd paths.
 */
#include "platform/core/OBString.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// "a", U+1F600 (an astral character: two UTF-16 units, four bytes), "é" (two bytes), "€" (three bytes), "b".
const std::string kMixed = "a\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC" "b";
}  // namespace

TEST(OBString, UTF16LengthsAndConversionsCountAstralCharactersAsTwoUnits) {
    struct Case {
        std::string text;
        uint64_t units;
    };
    // Malformed bytes still count: a stray byte is one unit, and a sequence cut short is one unit
    // as a whole, so "a" and two bytes of a euro sign make 2.
    const Case lengths[] = {{"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2},
                            {kMixed, 6}, {"\xFF", 1}, {"a\xE2\x82", 2}};
    for (const auto& c : lengths) EXPECT_EQ(obUTF16Length(c.text), c.units) << c.text;

    // UTF-16 range → UTF-8 range: the start rounds down, the end up, to whole characters.
    struct RangeCase {
        OBRange utf16;
        OBRange utf8;
    };
    // The characters start at bytes 0, 1, 5, 7 and 10 of 11. Either half of the astral character,
    // {1, 1} or {2, 1}, widens to its four bytes. An empty range at the end, {6, 0}, is valid; {6,
    // 1} and {7, 0} are not.
    const RangeCase ranges[] = {
        {{0, 1}, {0, 1}},   {{1, 2}, {1, 4}},  {{1, 1}, {1, 4}},  {{2, 1}, {1, 4}},  {{3, 1}, {5, 2}},
        {{4, 1}, {7, 3}},   {{5, 1}, {10, 1}}, {{0, 6}, {0, 11}}, {{6, 0}, {11, 0}}, {{6, 1}, OBInvalidRange},
        {{7, 0}, OBInvalidRange},
    };
    for (const auto& c : ranges) {
        EXPECT_EQ(obUTF8Range(kMixed, c.utf16), c.utf8) << OBStringFromRange(c.utf16);
    }
    // And back; a byte offset inside a character counts as its start (or, for an end, its end).
    const RangeCase back[] = {{{1, 2}, {1, 4}}, {{3, 1}, {5, 2}}, {{1, 2}, {2, 1}}, {{3, 2}, {6, 2}},
                              {{0, 6}, {0, 11}}, {OBInvalidRange, {11, 1}}};
    // Bytes {6, 2} start inside é and end inside the euro sign, so they widen to units 3 and 4,
    // which is {3, 2}.
    for (const auto& c : back) EXPECT_EQ(obUTF16Range(kMixed, c.utf8), c.utf16) << OBStringFromRange(c.utf8);

    EXPECT_EQ(obUTF16Offset(kMixed, 5), 3u);
    EXPECT_EQ(obUTF16Offset(kMixed, 3), 1u);  // inside the astral character
    // The string has 11 bytes, so offset 12 lies past even its end.
    EXPECT_EQ(obUTF16Offset(kMixed, 12), OBNotFound);
    EXPECT_EQ(obUTF8Offset(kMixed, 2), 1u);   // between the surrogate halves
    EXPECT_EQ(obUTF8Offset(kMixed, 3), 5u);
    // The string has 6 units, so 7 is out of reach.
    EXPECT_EQ(obUTF8Offset(kMixed, 7), OBNotFound);

    EXPECT_TRUE(obIsValidUTF8(kMixed));
    for (const char* bad : {"\xFF", "a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"})  // stray, cut short, overlong, surrogate
        EXPECT_FALSE(obIsValidUTF8(bad)) << bad;
    EXPECT_EQ(obUTF8String(obUTF16String(kMixed)), kMixed);
    EXPECT_EQ(obUTF16String(kMixed).size(), 6u);
    EXPECT_EQ(obUTF8String(u"a\xD800"), "a\xEF\xBF\xBD");  // an unpaired surrogate reads as U+FFFD
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give the lead 0xD83D and its lower
    // ten, 0x200, the trail 0xDE00.
    EXPECT_EQ(obCharacterAtIndex(kMixed, 1), char16_t(0xD83D));
    EXPECT_EQ(obCharacterAtIndex(kMixed, 2), char16_t(0xDE00));
    EXPECT_EQ(obCharacterAtIndex(kMixed, 4), char16_t(0x20AC));
}

TEST(OBString, SubstringsTakeUTF16RangesAndRaisePastTheEnd) {
    EXPECT_EQ(obSubstringWithRange(kMixed, {1, 2}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(obSubstringFromIndex(kMixed, 3), "\xC3\xA9\xE2\x82\xAC" "b");
    EXPECT_EQ(obSubstringToIndex(kMixed, 1), "a");
    // The replaced range is two units but four bytes, and the replacement has a length of its own.
    EXPECT_EQ(obStringByReplacingCharactersInRange(kMixed, {1, 2}, ":)"), "a:)\xC3\xA9\xE2\x82\xAC" "b");
    try {
        // The range ends at 4 in a text of 3 units; the reason must quote the range as it was
        // given.
        obSubstringWithRange("abc", {2, 2});
        FAIL() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBRangeException);
        EXPECT_NE(e.reason().find("{2, 2}"), std::string::npos);
    }
    // An index equal to the length is already out of range for a single character.
    EXPECT_THROW(obCharacterAtIndex("abc", 3), OBException);

    // "e" + combining acute, then a flag (two astral regional indicators) make two user-perceived characters.
    const std::string graphemes = "e\xCC\x81\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    // Index 1 is the accent, so the answer reaches back to its base letter.
    EXPECT_EQ(obRangeOfComposedCharacterSequenceAtIndex(graphemes, 1), (OBRange{0, 2}));
    EXPECT_EQ(obRangeOfComposedCharacterSequenceAtIndex(graphemes, 3), (OBRange{2, 4}));
    // Units 1 and 2 touch both sequences, so the range grows to cover the two in full.
    EXPECT_EQ(obRangeOfComposedCharacterSequencesForRange(graphemes, {1, 2}), (OBRange{0, 6}));
}

TEST(OBString, CaseMappingFollowsTheLocaleOnlyWhenGiven) {
    // Mapping can lengthen the text: the sharp s becomes two letters.
    EXPECT_EQ(obUppercaseString("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(obLowercaseString("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    // A hyphen starts a new word, and letters after the first are lowered.
    EXPECT_EQ(obCapitalizedString("hello wORLD-wide"), "Hello World-Wide");
    auto turkish = OBLocale::localeWithLocaleIdentifier("tr_TR");
    // The form without a locale keeps the dotless capital even though Turkish is in play in this
    // test.
    EXPECT_EQ(obUppercaseString("i"), "I");
    EXPECT_EQ(obUppercaseStringWithLocale("i", turkish.get()), "\xC4\xB0");  // dotted capital I
    EXPECT_EQ(obLowercaseStringWithLocale("I", turkish.get()), "\xC4\xB1");  // dotless small i
    EXPECT_EQ(obPrecomposedStringWithCanonicalMapping("e\xCC\x81"), "\xC3\xA9");
    EXPECT_EQ(obDecomposedStringWithCanonicalMapping("\xC3\xA9"), "e\xCC\x81");
    EXPECT_EQ(obPrecomposedStringWithCompatibilityMapping("\xEF\xBC\xA1"), "A");  // full-width A
}

TEST(OBString, NumbersFollowThePlatformPrefixRules) {
    constexpr uint64_t maxU = std::numeric_limits<uint64_t>::max();
    // A 0x prefix reads as hexadecimal and a leading 0 as octal, so "010" is 8 and "08" stops at
    // the 8 with 0. A minus sign wraps round, giving the maximum for -1, and overflow stays at the
    // maximum.
    const std::pair<const char*, uint64_t> unsignedCases[] = {
        {"0x10", 16}, {"0X1f", 31}, {"010", 8}, {"12abc", 12}, {"abc", 0}, {"-1", maxU}, {"  \t42", 42},
        {"+7", 7}, {"0", 0}, {"08", 0}, {"0x", 0}, {"99999999999999999999", maxU}, {"18446744073709551615", maxU},
    };
    for (const auto& [text, value] : unsignedCases) EXPECT_EQ(obUnsignedLongLongValue(text), value) << text;

    constexpr int64_t maxS = std::numeric_limits<int64_t>::max(), minS = std::numeric_limits<int64_t>::min();
    // The signed reading is decimal only, so "0x10" stops at the x with 0. Overflow stays at the
    // nearer limit.
    const std::pair<const char*, int64_t> signedCases[] = {
        {" -12x", -12}, {"0x10", 0}, {"+5", 5}, {"", 0}, {"9223372036854775807", maxS},
        {"9223372036854775808", maxS}, {"-9223372036854775808", minS}, {"-99999999999999999999", minS},
    };
    for (const auto& [text, value] : signedCases) EXPECT_EQ(obLongLongValue(text), value) << text;
    // Clamped to 32 bits rather than cut to its low bits.
    EXPECT_EQ(obIntValue("99999999999"), std::numeric_limits<int32_t>::max());

    EXPECT_DOUBLE_EQ(obDoubleValue(" 3.5e2x"), 350.0);
    // A comma ends the number; it is not a decimal separator here.
    EXPECT_DOUBLE_EQ(obDoubleValue("1,5"), 1.0);
    EXPECT_DOUBLE_EQ(obDoubleValue("-.25"), -0.25);
    // An exponent without digits is ignored, and the 2 before it stands.
    EXPECT_DOUBLE_EQ(obDoubleValue("2e"), 2.0);
    EXPECT_DOUBLE_EQ(obDoubleValue("inf"), 0.0);
    EXPECT_TRUE(obBoolValue(" YES"));
    // The sign and the leading zeros are passed over, and the 7 decides.
    EXPECT_TRUE(obBoolValue("-007"));
    EXPECT_FALSE(obBoolValue("0"));
    EXPECT_FALSE(obBoolValue("no"));
}

TEST(OBString, PathComponents) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* deletingLast;
        const char* deletingExtension;
    };
    // A trailing slash does not hide the last name. The root is its own last component and its own
    // parent, a bare name has an empty parent, and the leading dot of ".profile" starts a name,
    // not an extension.
    const Case cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch"},
        {"/tmp/lock/", "lock", "", "/tmp", "/tmp/lock"},
        {"/tmp", "tmp", "", "/", "/tmp"},
        {"/", "/", "", "/", "/"},
        {"scratch", "scratch", "", "", "scratch"},
        {"a.tar.gz", "a.tar.gz", "gz", "", "a.tar"},
        {"/home/.profile", ".profile", "", "/home", "/home/.profile"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(obLastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(obPathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(obStringByDeletingLastPathComponent(c.path), c.deletingLast) << c.path;
        EXPECT_EQ(obStringByDeletingPathExtension(c.path), c.deletingExtension) << c.path;
    }
    // Slashes at the joint and at the end fold away, so one remains between the parts.
    EXPECT_EQ(obStringByAppendingPathComponent("/tmp/", "/x/"), "/tmp/x");
    EXPECT_EQ(obStringByAppendingPathComponent("/", "x"), "/x");
    EXPECT_EQ(obStringByAppendingPathComponent("", "x"), "x");
    EXPECT_EQ(obStringByAppendingPathExtension("/tmp/a/", "gz"), "/tmp/a.gz");
    // The root has no name to extend, so the result is empty.
    EXPECT_EQ(obStringByAppendingPathExtension("/", "gz"), "");
    // The doubled slash yields no empty component, but the trailing one is kept as a last "/".
    EXPECT_EQ(obPathComponents("/tmp//a/"), (std::vector<std::string>{"/", "tmp", "a", "/"}));
    EXPECT_EQ(obPathWithComponents({"/", "tmp", "a"}), "/tmp/a");
    // The third ".." meets the root and is dropped, so c and d hang directly below it.
    EXPECT_EQ(obStringByStandardizingPath("/a/./b/../../../c//d/"), "/c/d");
    // In a relative path the first ".." must stay, since nothing before it can be removed:
    // "../a/.." is "..", and one more makes "../..".
    EXPECT_EQ(obStringByStandardizingPath("../a/../../b"), "../../b");
}

TEST(OBString, PercentEncodingWithCharacterSets) {
    // The query set without "&" and "=", as a query value needs it.
    auto value = OBCharacterSet::URLQueryAllowedCharacterSet()->setByRemovingCharactersInString("&=");
    // The percent sign is encoded as well, or decoding would misread it; the snowman's three bytes
    // give three escapes.
    EXPECT_EQ(obStringByAddingPercentEncodingWithAllowedCharacters("Tom & Jerry = \xE2\x98\x83 50%", *value),
              "Tom%20%26%20Jerry%20%3D%20%E2%98%83%2050%25");
    EXPECT_EQ(obStringByAddingPercentEncodingWithAllowedCharacters("a/b?c#d[e]", *OBCharacterSet::URLPathAllowedCharacterSet()),
              "a/b%3Fc%23d%5Be%5D");
    EXPECT_EQ(obStringByAddingPercentEncodingWithAllowedCharacters("a\xFF", *value), "a%FF");  // bytes that are not UTF-8
    EXPECT_EQ(obStringByRemovingPercentEncoding("Tom%20%26%20Jerry%20%E2%98%83"), "Tom & Jerry \xE2\x98\x83");
    // A '%' without two hexadecimal digits after it fails the whole text instead of passing
    // through.
    EXPECT_EQ(obStringByRemovingPercentEncoding("100%"), std::nullopt);
    EXPECT_EQ(obStringByRemovingPercentEncoding("%zz"), std::nullopt);
    // The escape is well formed, but the decoded byte is not UTF-8.
    EXPECT_EQ(obStringByRemovingPercentEncoding("%FF"), std::nullopt);
    // A plus sign stays as it is; it does not stand for a space.
    EXPECT_EQ(obStringByRemovingPercentEncoding("a+b"), "a+b");
}

TEST(OBString, CharacterSetsAreImmutableUnlessCopiedMutable) {
    auto ws = OBCharacterSet::whitespaceAndNewlineCharacterSet();
    EXPECT_TRUE(ws->longCharacterIsMember(U'\u2028'));
    EXPECT_TRUE(ws->longCharacterIsMember(U'\u00A0'));
    EXPECT_FALSE(ws->longCharacterIsMember(U'x'));
    // The predefined set refuses changes by raising, so other holders cannot see it altered.
    EXPECT_THROW(ws->addCharactersInString("x"), OBException);
    auto copy = ws->mutableCopy();
    copy->addCharactersInString("x\xF0\x9F\x98\x80");
    EXPECT_TRUE(copy->longCharacterIsMember(U'x'));
    EXPECT_TRUE(copy->longCharacterIsMember(U'\U0001F600'));
    // Adding to the copy leaves the set it came from as it was.
    EXPECT_FALSE(ws->longCharacterIsMember(U'x'));
    EXPECT_TRUE(copy->isSupersetOfSet(*ws));
    EXPECT_FALSE(copy->invertedSet()->longCharacterIsMember(U' '));
}

TEST(OBString, SplittingTrimmingAndReplacing) {
    // Two commas in a row and one at the end each leave an empty piece: three separators always
    // make four pieces.
    EXPECT_EQ(obComponentsSeparatedByString("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    // Empty text gives one empty piece, not an empty list.
    EXPECT_EQ(obComponentsSeparatedByString("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(obComponentsSeparatedByCharactersInSet("a b\nc", *OBCharacterSet::whitespaceAndNewlineCharacterSet()),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(obComponentsJoinedByString({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(obStringByTrimmingCharactersInSet("\n \xE2\x80\xA8 a b \t", *OBCharacterSet::whitespaceAndNewlineCharacterSet()), "a b");
    EXPECT_EQ(obStringByTrimmingCharactersInSet("   ", *OBCharacterSet::whitespaceCharacterSet()), "");
    // Matches are taken from the left without overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(obStringByReplacingOccurrencesOfString("aaa", "aa", "b"), "ba");
    // With this option letter case is ignored, so both spellings are replaced.
    EXPECT_EQ(obStringByReplacingOccurrencesOfString("Cat cAT dog", "cat", "pet", 1), "pet pet dog");
    // With this option the search text is a pattern, and $0 in the replacement stands for the
    // whole match.
    EXPECT_EQ(obStringByReplacingOccurrencesOfString("x1y22", "[0-9]+", "<$0>", 1024), "x<1>y<22>");
    EXPECT_TRUE(obHasPrefix("folians://x", "folians:"));
    EXPECT_TRUE(obHasSuffix("book.epub", ".epub"));
    // An empty text counts as not contained, unlike std::string::find, which would find it at 0.
    EXPECT_FALSE(obContainsString("abc", ""));
}

TEST(OBString, TextUnderAUTF16OrUTF32MarkReadsAsUTF8) {
    // The characters take one to four UTF-8 bytes, and the last needs a surrogate pair in UTF-16.
    const std::string text = "a é 日 🎉";
    // UTF-32's little-endian mark, FF FE 00 00, begins with UTF-16's FF FE, so a reader must tell
    // the longer one apart first.
    for (unsigned width : {2u, 4u})
        for (bool bigEndian : {false, true}) {
            OBMarkedText read = obReadWideMarkedText(obWideTextForTesting(text, width, bigEndian));
            EXPECT_TRUE(read.wide);
            EXPECT_EQ(read.utf8, text) << width << bigEndian;
        }
    struct Case {
        const char* what;
        std::string bytes;
        bool wide;
    };
    // wide tells whether a UTF-16 or UTF-32 mark was found, even when the text behind it cannot be
    // read; without such a mark the bytes are left to the caller. The lengths are given explicitly
    // because the bytes contain NULs, which would end a plain literal early.
    const Case unread[] = {
        {"no mark", "plain", false},
        {"UTF-8's mark", "\xEF\xBB\xBFplain", false},
        {"UTF-16 cut inside a unit", std::string("\xFF\xFE" "a\0b", 5), true},
        {"UTF-16 unpaired lead surrogate", std::string("\xFE\xFF\xD8\0\0a", 6), true},
        {"UTF-16 lone trail surrogate", std::string("\xFF\xFE\0\xDC", 4), true},
        {"UTF-32 past U+10FFFF", std::string("\0\0\xFE\xFF\0\x11\0\0", 8), true},
        {"UTF-32 surrogate", std::string("\xFF\xFE\0\0\0\xD8\0\0", 8), true},
        {"UTF-32 cut inside a unit", std::string("\xFF\xFE\0\0a\0\0", 7), true},
    };
    for (const Case& c : unread) {
        OBMarkedText read = obReadWideMarkedText(c.bytes);
        EXPECT_EQ(read.wide, c.wide) << c.what;
        EXPECT_EQ(read.utf8, std::nullopt) << c.what;
    }
    // A mark with nothing after it is an empty text, not a failure.
    EXPECT_EQ(obReadWideMarkedText(std::string("\xFF\xFE", 2)).utf8, "");
}

TEST(OBString, XMLWhiteSpaceRunsBecomeOneSpaceAndNoneAtTheEnds) {
    struct Case { const char* in; const char* out; };
    // The tab and space fold into one space, as do CR and LF, while the no-break space is not XML
    // white space and stays.
    for (Case c : {Case{"  urn:isbn:\t 978\r\n0 ", "urn:isbn: 978 0"}, Case{"", ""}, Case{" \n\t ", ""}, Case{"a\u00a0b", "a\u00a0b"}})
        EXPECT_EQ(obStringByCollapsingXMLWhiteSpace(c.in), c.out) << c.in;
}
