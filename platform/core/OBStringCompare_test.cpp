/*
 * Pins down string comparison, substring search and character-set search by running fixed inputs
 * against expected results. Two of the tests loop over a table of rows and then add single checks
 * for what the table's call cannot express, such as a subrange or a locale. Inputs are UTF-8 bytes
 * written as hex escapes, while expected ranges count UTF-16 code units, so a range rarely matches
 * the byte offsets of a non-ASCII row. The checks are EXPECT macros, so a failing row is reported
 * and the later rows still run.
 */
#include "platform/core/OBStringCompare.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(OBStringCompare, ComparisonTable) {
    struct Case {
        const char* a;
        const char* b;
        uint64_t options;
        OBComparisonResult expected;
    };
    // Without options the order is by code unit: "abc" comes after "ABC" because 'a' is 0x61 and
    // 'A' is 0x41, and precomposed "é" (0xE9) comes after "e" (0x65) once the literal option turns
    // off equivalence. A literal is split after an escape when the next letter is a hex digit, as
    // in "\x9F" "e"; joined, the escape would take in the "e".
    const Case cases[] = {
        {"6.0", "10.1", OBNumericSearch, OBOrderedAscending},
        {"6.0", "10.1", 0, OBOrderedDescending},  // without numeric search, "6" > "1"
        {"1.2.10", "1.2.9", OBNumericSearch, OBOrderedDescending},
        {"file007", "file7", OBNumericSearch, OBOrderedSame},
        {"10", "5", OBNumericSearch, OBOrderedDescending},
        {"abc", "ABC", OBCaseInsensitiveSearch, OBOrderedSame},
        {"abc", "ABD", OBCaseInsensitiveSearch, OBOrderedAscending},
        {"abc", "ABC", 0, OBOrderedDescending},
        {"stra\xC3\x9F" "e", "STRASSE", OBCaseInsensitiveSearch, OBOrderedSame},
        // "é" precomposed and decomposed: equal unless literal.
        {"\xC3\xA9", "e\xCC\x81", 0, OBOrderedSame},
        {"\xC3\xA9", "e\xCC\x81", OBLiteralSearch, OBOrderedDescending},
        {"r\xC3\xA9sum\xC3\xA9", "resume", OBDiacriticInsensitiveSearch, OBOrderedSame},
        {"\xEF\xBC\xA1", "A", OBWidthInsensitiveSearch, OBOrderedSame},
        {"abc", "ABC", OBCaseInsensitiveSearch | OBForcedOrderingSearch, OBOrderedDescending},
        {"a", "ab", 0, OBOrderedAscending},
        // UTF-16 order: U+FF5E sorts after an astral character (its lead surrogate is U+D83D).
        {"\xEF\xBD\x9E", "\xF0\x9F\x98\x80", 0, OBOrderedDescending},
        {"", "", 0, OBOrderedSame},
    };
    for (const auto& c : cases) EXPECT_EQ(obCompare(c.a, c.b, c.options), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(obCaseInsensitiveCompare("Hello", "hello"), OBOrderedSame);
    // Range {1, 3} picks "abc" out of "xabcx"; the second string is used whole.
    EXPECT_EQ(obCompare("xabcx", "ABC", OBCaseInsensitiveSearch, {1, 3}), OBOrderedSame);
}

TEST(OBStringCompare, LocalizedComparisonFollowsTheLocale) {
    // The calls below take a raw pointer, so these variables must keep the locales alive until the
    // last use.
    auto german = OBLocale::localeWithLocaleIdentifier("de_DE");
    auto swedish = OBLocale::localeWithLocaleIdentifier("sv_SE");
    // "ä" sorts with "a" in German and after "z" in Swedish.
    EXPECT_EQ(obCompare("\xC3\xA4", "z", 0, {0, 1}, german.get()), OBOrderedAscending);
    EXPECT_EQ(obCompare("\xC3\xA4", "z", 0, {0, 1}, swedish.get()), OBOrderedDescending);
    // By code units 'a' (97) would come after 'B' (66); collation puts the letter before the case.
    EXPECT_EQ(obCompare("a", "B", 0, {0, 1}, german.get()), OBOrderedAscending);  // unlike code units
    EXPECT_EQ(obCompare("a", "A", OBCaseInsensitiveSearch, {0, 1}, german.get()), OBOrderedSame);
    EXPECT_EQ(obCompare("file9", "file10", OBNumericSearch, {0, 5}, german.get()), OBOrderedAscending);

    // The obLocalized functions take no locale argument and read the current one, so it has to be
    // set before them.
    OBLocale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(obLocalizedCaseInsensitiveCompare("apple", "Banana"), OBOrderedAscending);
    EXPECT_EQ(obLocalizedStandardCompare("File 9.txt", "file 10.txt"), OBOrderedAscending);
    EXPECT_TRUE(obLocalizedStandardContainsString("Caf\xC3\xA9 Noir", "cafe"));
    // Differs from the line above in that only case is ignored here: the accent on "é" still
    // counts, so "cafe" is not found.
    EXPECT_FALSE(obLocalizedCaseInsensitiveContainsString("Caf\xC3\xA9", "cafe"));
}

TEST(OBStringCompare, SearchTable) {
    // "a😀é€b" and a decomposed "é" in "cafe\u0301 e".
    const std::string mixed = "a\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC" "b";
    // Offsets for the rows below: in mixed, "a" is 0, the emoji 1 and 2, "é" 3, the euro sign 4
    // and "b" 5. In decomposed, "e" is 3, its accent 4, the space 5 and the last "e" 6.
    const std::string decomposed = "cafe\xCC\x81 e";
    struct Case {
        std::string s;
        std::string needle;
        uint64_t options;
        OBRange expected;
    };
    // Anchored alone ties the match to the start, and together with backwards to the end. A folded
    // match reports the length in the searched string, not the needle's: "STRASSE" has seven
    // letters but matches six units, as "ß" is one unit that folds to two.
    const Case cases[] = {
        {"Hello hello", "hello", 0, {6, 5}},
        {"Hello hello", "hello", OBCaseInsensitiveSearch, {0, 5}},
        {"Hello hello", "HELLO", OBCaseInsensitiveSearch | OBBackwardsSearch, {6, 5}},
        {"Hello hello", "hello", OBAnchoredSearch, OBInvalidRange},
        {"Hello hello", "Hello", OBAnchoredSearch, {0, 5}},
        {"Hello hello", "hello", OBAnchoredSearch | OBBackwardsSearch, {6, 5}},
        {mixed, "\xC3\xA9", 0, {3, 1}},
        {mixed, "\xE2\x82\xAC" "b", 0, {4, 2}},
        {mixed, "\xF0\x9F\x98\x80", 0, {1, 2}},
        {mixed, "e\xCC\x81", 0, {3, 1}},                   // canonically equivalent
        {mixed, "e\xCC\x81", OBLiteralSearch, OBInvalidRange},
        {mixed, "e", OBDiacriticInsensitiveSearch, {3, 1}},
        {mixed, "e", 0, OBInvalidRange},                    // never half of "é"
        {decomposed, "e", 0, {6, 1}},                       // the "e" with an accent is not a plain "e"
        {decomposed, "caf\xC3\xA9", 0, {0, 5}},
        {"stra\xC3\x9F" "e", "SS", OBCaseInsensitiveSearch, {4, 1}},
        {"stra\xC3\x9F" "e", "AS", OBCaseInsensitiveSearch, OBInvalidRange},  // never half of a folded character
        {"stra\xC3\x9F" "e", "STRASSE", OBCaseInsensitiveSearch, {0, 6}},
        {"abc", "", 0, OBInvalidRange},
        {"x12y345", "[0-9]+", OBRegularExpressionSearch, {1, 2}},
        {"x12y345", "[0-9]+", OBRegularExpressionSearch | OBBackwardsSearch, {4, 3}},
        {"x12y345", "[0-9]+", OBRegularExpressionSearch | OBAnchoredSearch, OBInvalidRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(obRangeOfString(c.s, c.needle, c.options), c.expected) << c.s << " / " << c.needle << " / " << c.options;

    // The search sees only "bcabc", yet the result counts from the start of the whole string,
    // giving 3 and not 2.
    EXPECT_EQ(obRangeOfString("abcabc", "abc", 0, {1, 5}), (OBRange{3, 3}));
    EXPECT_EQ(obRangesOfString("a-b-c", "-", 0, {0, 5}), (std::vector<OBRange>{{1, 1}, {3, 1}}));
    // The range would end at 7 in a string of length 3.
    EXPECT_THROW(obRangeOfString("abc", "a", 0, {2, 5}), OBException);
    auto turkish = OBLocale::localeWithLocaleIdentifier("tr");
    // Turkish pairs "I" with dotless "ı", so this match depends on the locale. The "ı" takes two
    // bytes but one UTF-16 unit.
    EXPECT_EQ(obRangeOfString("KAPI", "kap\xC4\xB1", OBCaseInsensitiveSearch, {0, 4}, turkish.get()), (OBRange{0, 4}));
}

TEST(OBStringCompare, CharacterSetSearch) {
    auto digits = OBCharacterSet::decimalDigitCharacterSet();
    const std::string s = "\xF0\x9F\x98\x80" "a1b2";
    // The emoji fills units 0 and 1, which puts "a" at 2, "1" at 3, "b" at 4 and "2" at 5.
    EXPECT_EQ(obRangeOfCharacterFromSet(s, *digits), (OBRange{3, 1}));
    EXPECT_EQ(obRangeOfCharacterFromSet(s, *digits, OBBackwardsSearch), (OBRange{5, 1}));
    // Anchored looks only at the first character, which is the emoji and no digit.
    EXPECT_EQ(obRangeOfCharacterFromSet(s, *digits, OBAnchoredSearch), OBInvalidRange);
    // The set is built from code points, so a length of 1 means one character, while the range
    // found for it is two units long.
    auto emoji = OBCharacterSet::characterSetWithRange({0x1F600, 1});
    EXPECT_EQ(obRangeOfCharacterFromSet(s, *emoji), (OBRange{0, 2}));
}
