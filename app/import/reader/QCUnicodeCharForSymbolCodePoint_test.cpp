/*
 * Checks sample conversions, a code point without a character and the first one past the range.
 */
#include "app/import/reader/QCUnicodeCharForSymbolCodePoint.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

TEST(QCUnicodeCharForSymbolCodePoint, ConvertsTheSymbolEncoding) {
    EXPECT_EQ(QCUnicodeCharForSymbolCodePoint(0x61), u'\u03B1');
    EXPECT_EQ(QCUnicodeCharForSymbolCodePoint(0x22), u'\u2200');
    EXPECT_EQ(QCUnicodeCharForSymbolCodePoint(0xA5), u'\u221E');
    EXPECT_EQ(QCUnicodeCharForSymbolCodePoint(0x7F), 0) << "no character: logged, 0";
    // 0x100 is one above the last accepted code point, 0xFF, so it is reported instead of logged.
    OBAssertionCapture capture;
    EXPECT_EQ(QCUnicodeCharForSymbolCodePoint(0x100), 0);
    EXPECT_TRUE(capture.contains("Symbol code point out of range"));
}

}  // namespace
