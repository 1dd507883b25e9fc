#include "app/import/reader/OBString+QCStringAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(QCStringAdditions, PrefixesHostsAndReplacing) {
    EXPECT_FALSE(startsWithString("abc", ""));
    EXPECT_TRUE(startsWithString("abc", "ab"));
    EXPECT_FALSE(startsWithString("abc", "b"));
    EXPECT_FALSE(doesURLHostContainWhitespace("http://example.org/a b"));
    EXPECT_FALSE(doesURLHostContainWhitespace("a/b"));

    std::string s = "a-b-c";
    EXPECT_TRUE(replaceSubstr_with(s, "-", "+"));
    EXPECT_EQ(s, "a+b-c");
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
    replaceAllSubstr_with_range(s, "1", "2", {2, 1});
    EXPECT_EQ(s, "1 2 2");
}

}  // namespace
