/*
 * Checks list-number labels by direct call and through the string class looked up by name. A table
 * pins chosen values with and without decoration, then a sweep compares neighbouring labels and
 * limits their length. The second test goes through the runtime and checks the registered type
 * strings as well as the answers.
 */
#include "OBString+RVWPListNumbering.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    uint32_t value;
    int32_t format;
    const char* plain;
    const char* decorated;
};

}  // namespace

TEST(OBStringRVWPListNumbering, EveryFormatWritesSmallZeroAndLargeValues) {
    // Letters have no zero digit: 702 is 26 × 26 + 26, so "ZZ", and 703 rolls over to "AAA". Greek
    // counts the same way with 24 letters, so 25 is "αα"; the final sigma that Unicode puts
    // between ρ and σ is skipped.
    const Row rows[] = {
        {1, 0, "1", "1."}, {42, 1, "42", "(42)"}, {0, 0, "0", "0."}, {4294967295u, 0, "4294967295", "4294967295."},
        {1994, 2, "MCMXCIV", "MCMXCIV."}, {3999, 3, "MMMCMXCIX", "(MMMCMXCIX)"}, {4000, 2, "4000", "4000."},
        {4, 4, "iv", "iv."}, {49, 5, "xlix", "(xlix)"}, {0, 4, "", ""},
        {1, 6, "A", "A."}, {26, 6, "Z", "Z."}, {27, 7, "AA", "(AA)"}, {702, 6, "ZZ", "ZZ."}, {703, 6, "AAA", "AAA."},
        {4294967295u, 6, "MWLQKWU", "MWLQKWU."}, {28, 8, "ab", "ab."}, {0, 9, "", ""},
        {7, 10, "07", "07."}, {10, 11, "10", "(10)"}, {0, 10, "00", "00."},
        {1, 12, "α", "α."}, {17, 12, "ρ", "ρ."}, {18, 13, "σ", "(σ)"}, {24, 12, "ω", "ω."}, {25, 12, "αα", "αα."},
        {0, 12, "", ""},
        // A stored format the engine does not know reads as decimal.
        {5, 14, "5", "5."}, {5, -1, "5", "5."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " in format " + std::to_string(row.format));
        EXPECT_EQ(stringForValue_withListNumberFormat_includeFormatting(row.value, row.format, false), row.plain);
        EXPECT_EQ(stringForValue_withListNumberFormat_includeFormatting(row.value, row.format, true), row.decorated);
        EXPECT_EQ(stringForValue_withListNumberFormat(row.value, row.format), row.decorated);
    }
    // Every value 1–4000 is distinct from its neighbours in each format (the alternatives of a
    // page are looked up by these labels), and no label is ever long.
    for (int32_t format = 0; format < RVWPListNumberFormatCount; ++format) {
        std::string previous;
        // Starts at 1, since 0 has an empty label in some formats, and ends at 4000 to cross the
        // step from roman to decimal after 3999.
        for (uint32_t value = 1; value <= 4000; ++value) {
            std::string label = stringForValue_withListNumberFormat_includeFormatting(value, format, false);
            ASSERT_FALSE(label.empty()) << value << " in " << format;
            ASSERT_NE(label, previous) << value << " in " << format;
            // size() counts bytes: the longest roman label here, 3888 as MMMDCCCLXXXVIII, takes
            // 15, and a greek letter takes two.
            ASSERT_LE(label.size(), 16u);
            previous = std::move(label);
        }
    }
}

TEST(OBStringRVWPListNumbering, TheStringClassAnswersBothClassMethodsByName) {
    OBClass* strings = obClassNamed("OBString");
    ASSERT_TRUE(strings);
    // Class methods are found on the metaclass, not on the class itself.
    const OBMethod* decorated = strings->metaclass()->lookupMethod(obSel("stringForValue:withListNumberFormat:"));
    const OBMethod* plain = strings->metaclass()->lookupMethod(obSel("stringForValue:withListNumberFormat:includeFormatting:"));
    ASSERT_TRUE(decorated && plain);
    // Objective-C type encoding: object result, receiver, selector, unsigned int, int; the longer
    // method adds B for its bool.
    EXPECT_EQ(decorated->typeString(), "@@:Ii");
    EXPECT_EQ(plain->typeString(), "@@:IiB");
    EXPECT_EQ(obSend<std::string>(strings, obSel("stringForValue:withListNumberFormat:"), uint32_t(9),
                                  int32_t(RVWPListNumberFormatLowerRomanParenthesized)),
              "(ix)");
    EXPECT_EQ(obSend<std::string>(strings, obSel("stringForValue:withListNumberFormat:includeFormatting:"), uint32_t(3),
                                  int32_t(RVWPListNumberFormatUpperAlphabetic), false),
              "C");
}
