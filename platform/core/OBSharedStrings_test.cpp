/*
 * Checks when two equal texts end up in one storage: below the length bound, past the count bound,
 * and for keys made by different tables. Sharing is seen by comparing the addresses of the strings
 * or their bytes.
 */
#include "platform/core/OBSharedStrings.h"

#include <gtest/gtest.h>

#include <string>

TEST(OBSharedStrings, AnEqualLongerStringIsSharedAndEveryStringReadsAsGiven) {
    OBSharedStrings strings;
    struct Case {
        size_t length;
        bool shared;
    };
    // Past 64 bytes a string is not looked up.
    for (Case c : {Case{0, true}, Case{15, true}, Case{16, true}, Case{64, true}, Case{65, false}}) {
        std::string text(c.length, 'k');
        OBValue first = strings.value(text), second = strings.value(text);
        EXPECT_EQ(first.string(), text);
        EXPECT_EQ(second.string(), text);
        EXPECT_EQ(&first.string() == &second.string(), c.shared) << c.length;
    }
}

TEST(OBSharedStrings, PastItsBoundStringsAreMadeAsTheyCome) {
    OBSharedStrings strings;
    // 1024 distinct strings fill the table, so the late one is made anew at both look-ups, while
    // number 3 is still found.
    for (size_t i = 0; i < OBSharedStrings::MaximumCount; ++i) strings.value("a string numbered " + std::to_string(i));
    std::string late = "a string that came late";
    OBValue first = strings.value(late), second = strings.value(late);
    EXPECT_EQ(second.string(), late);
    EXPECT_NE(&first.string(), &second.string());
    EXPECT_EQ(&strings.value("a string numbered 3").string(), &strings.value("a string numbered 3").string());
}

TEST(OBSharedStrings, KeysShareTheProcesssTextAcrossDocuments) {
    OBSharedStrings strings, other;
    std::string longer(40, 'k'), longest(OBSharedStrings::MaximumLength + 1, 'k');
    EXPECT_EQ(strings.key(longer).data(), other.key(longer).data());
    EXPECT_EQ(strings.key("kind").data(), OBDictionaryKey("kind").data());
    EXPECT_EQ(strings.key("kind"), "kind");
    // Past the bound a key is made as it comes.
    EXPECT_EQ(strings.key(longest), longest);
    // Both temporary keys live until the statement ends, so equal addresses could only mean shared
    // text; at 65 bytes there is none.
    EXPECT_NE(strings.key(longest).data(), strings.key(longest).data());
}
