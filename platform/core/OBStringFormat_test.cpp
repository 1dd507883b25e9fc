/*
 * Checks the formatter by comparing finished strings with literals, then checks what it reports
 * when arguments and conversions do not fit. The table covers objects, integer narrowing, C's
 * flags, UTF-16 widths, starred and positional arguments, and malformed conversions. The second
 * test captures the assertion reports, so it can check both the text produced and the complaint.
 */
#include "platform/core/OBStringFormat.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(OBStringFormat, ConversionsTable) {
    Ref<OBError> error = OBError::make("Domain", 3, "Broken");
    // A null reference, which "%@" prints as "(null)".
    Ref<OBError> none;
    OBValue list = OBValue::array({1, "two words"});
    struct Case {
        std::string got;
        const char* expected;
    };
    // An argument only points at its text or object, so the temporaries must live until the call
    // returns. They last to the end of the full expression, and got owns its result. Some values
    // worth tracing: 257 is 256 + 1, so "%hhu" leaves 1; 2.25 is an exact tie, which rounds to the
    // even 2.2; "%%" takes no argument, so the 7 goes to the "%d" after it.
    const Case cases[] = {
        {obStringWithFormat("%@", std::string("text")), "text"},
        {obStringWithFormat("<%@>", error), "<Error Domain=Domain Code=3 \"Broken\" UserInfo={\n    OBLocalizedDescription = Broken;\n}>"},
        {obStringWithFormat("%@", none), "(null)"},
        {obStringWithFormat("%@", list), "(\n    1,\n    \"two words\"\n)"},
        {obStringWithFormat("%@ and %@", 42, 2.5), "42 and 2.5"},
        {obStringWithFormat("%lld", int64_t(-9000000000)), "-9000000000"},
        {obStringWithFormat("%llu", UINT64_MAX), "18446744073709551615"},
        {obStringWithFormat("%d", int64_t(0x100000005)), "5"},  // as C: the low 32 bits
        {obStringWithFormat("%hhu", 257), "1"},
        {obStringWithFormat("%.2f", 3.14159), "3.14"},
        {obStringWithFormat("%8.3f|", -2.5), "  -2.500|"},
        {obStringWithFormat("%-6d|%06d|%+d", 42, 42, 42), "42    |000042|+42"},
        {obStringWithFormat("%x %X %#o", 255u, 255u, 8u), "ff FF 010"},
        {obStringWithFormat("%e", 12345.678), "1.234568e+04"},
        {obStringWithFormat("%g", 0.0001), "0.0001"},
        {obStringWithFormat("100%%"), "100%"},
        {obStringWithFormat("%%d %d", 7), "%d 7"},
        {obStringWithFormat("%s/%s", "a", std::string("b")), "a/b"},
        {obStringWithFormat("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {obStringWithFormat("%.3s", "abcdef"), "abc"},
        // Width and precision count UTF-16 units and never split a character.
        {obStringWithFormat("%.2@", std::string("a\xF0\x9F\x98\x80" "b")), "a"},
        {obStringWithFormat("%.3@", std::string("a\xF0\x9F\x98\x80" "b")), "a\xF0\x9F\x98\x80"},
        {obStringWithFormat("%4@|", std::string("\xC3\xA9")), "   \xC3\xA9|"},
        {obStringWithFormat("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |"},
        {obStringWithFormat("%.*f", 1, 2.25), "2.2"},
        {obStringWithFormat("%2$@ %1$@", std::string("world"), std::string("hello")), "hello world"},
        {obStringWithFormat("%1$d-%1$d", 5), "5-5"},
        {obStringWithFormat("%c%C", 'A', char32_t(0x20AC)), "A\xE2\x82\xAC"},
        {obStringWithFormat("%zu %td", size_t(3), ptrdiff_t(-3)), "3 -3"},
        {obStringWithFormat("%p", static_cast<const void*>(nullptr)), "0x0"},
        {obStringWithFormat("%q"), "%q"},
        {obStringWithFormat("tail %"), "tail %"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(OBStringFormat, MissingAndMismatchedArgumentsAreReported) {
    // Must exist before the calls below, whose reports it collects.
    OBAssertionCapture capture;
    // The second "%@" finds no argument and adds nothing, but the literal text before it stays.
    EXPECT_EQ(obStringWithFormat("%@ and %@", std::string("one")), "one and ");
    // A string is no number, so its description is printed instead.
    EXPECT_EQ(obStringWithFormat("%d", std::string("seven")), "seven");
    EXPECT_EQ(obStringWithFormat("%n", 1), "");
    // One report from each call above; a different count stops the test before the messages are
    // searched.
    ASSERT_EQ(capture.reports().size(), 3u);
    EXPECT_TRUE(capture.contains("has no argument for \"%@\""));
    EXPECT_TRUE(capture.contains("of another kind"));
}
