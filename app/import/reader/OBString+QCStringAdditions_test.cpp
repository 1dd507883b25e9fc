/*
 * Checks the string helpers by small literal cases. The first test runs the prefix, host and
 * replacing functions, with one string passed through successive edits; the second runs a table of
 * font family cases through the symbol font conversion.
 */
#include "app/import/reader/OBString+QCStringAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(QCStringAdditions, PrefixesHostsAndReplacing) {
    EXPECT_FALSE(startsWithString("abc", ""));
    EXPECT_TRUE(startsWithString("abc", "ab"));
    EXPECT_FALSE(startsWithString("abc", "b"));
    EXPECT_FALSE(doesURLHostContainWhitespace("http://example.org/a b"));
    EXPECT_FALSE(doesURLHostContainWhitespace("a/b"));

    // The next checks build on each other: every call works on what the one before left in `s`, so
    // their order matters.
    std::string s = "a-b-c";
    EXPECT_TRUE(replaceSubstr_with(s, "-", "+"));
    EXPECT_EQ(s, "a+b-c");
    // The remaining "-" is at byte 3, just outside bytes 0 to 2; the range in the next check
    // covers bytes 1 to 4 and reaches it.
    EXPECT_FALSE(replaceSubstr_with_range(s, "-", "", {0, 3}));
    EXPECT_TRUE(replaceSubstr_with_range(s, "-", "", {1, 4}));
    EXPECT_EQ(s, "a+bc");

    s = "x.x.x";
    replaceAllSubstr_with(s, "x", "xx");
    EXPECT_EQ(s, "xx.xx.xx") << "the search goes on after the inserted text";
    s = "aXbXc";
    replaceAllSubstr_with(s, "X", "");
    EXPECT_EQ(s, "abc");
    s = "a,b\\,c,d";
    replaceAllSubstr_with_escStr(s, ",", ";", "\\");
    EXPECT_EQ(s, "a;b\\,c,d") << "a one-byte occurrence after the escape stops the replacing";
    s = "ab\\abab";
    replaceAllSubstr_with_escStr(s, "ab", "Z", "\\");
    EXPECT_EQ(s, "Z\\aZZ") << "a longer one loses its first byte to the escape";
    s = "1 1 1";
    // The range holds just the "1" at byte 2, yet the one at byte 4 changes too, because the range
    // bounds the first search and not the later ones.
    replaceAllSubstr_with_range(s, "1", "2", {2, 1});
    EXPECT_EQ(s, "1 2 2");
}

TEST(QCStringAdditions, SymbolFontTextBecomesTheCharactersItShows) {
    const auto fix = [](const std::string& text, const char* latin, const char* symbol = "") {
        return stringByFixingCharactersWithLatinFontFamilyName_symbolFontFamilyName(text, latin, symbol);
    };
    // Between them the rows cover a table hit for plain and for private use characters, a move
    // into the private use area, a move out of it, a character kept there, and text left
    // unchanged.
    const struct {
        std::string text, latin, symbol, fixed;
    } cases[] = {
        {"!", "Zapf Dingbats", "", "\u2701"},
        {"\xc2\xab", "zapfdingbats", "", "\u2660"},  // U+00AB
        {"!", "Webdings", "", "\uF021"},
        {"\uF041", "Times", "Unknown Dingbats", "A"},
        {"\uF041", "Times", "Marlett", "\uF041"},
        {"\uF041\uF061", "Times", "Symbol", "\u0391\u03B1"},
        {"pa", "Symbol", "", "\u03C0\u03B1"},
        {"\u00ab", "Wingdings", "", "\u2605"},
        {"l", "Wingdings 2", "", "\u2462"},
        {"plain", "Times", "", "plain"},
    };
    for (const auto& c : cases) {
        // Names the families in a failure message, since the rows share one assertion.
        SCOPED_TRACE(c.latin + " / " + c.symbol);
        EXPECT_EQ(fix(c.text, c.latin.c_str(), c.symbol.c_str()), c.fixed);
    }
}

}  // namespace
