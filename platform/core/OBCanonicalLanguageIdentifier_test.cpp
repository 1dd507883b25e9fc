/*
 * Table test: spelling variants must meet in one tag, and empty, malformed, overlong or
 * null-containing input must answer empty.
 */
#include "platform/core/OBCanonicalLanguageIdentifier.h"

#include <gtest/gtest.h>

#include <string>

TEST(OBCanonicalLanguageIdentifier, BookLanguagesBecomeCanonicalTags) {
    struct Case {
        std::string given, canonical;
    } cases[] = {
        {"en", "en"},          {"en_US", "en-US"},        {"EN-us", "en-US"},
        {"zh_Hans", "zh-Hans"}, {"de-DE", "de-DE"},        {"", ""},
        {"!!", ""},             {std::string(400, 'a'), ""},  // unreadable or past ICU's longest identifier
        {std::string("en\0fr", 5), ""},
    };
    // The input is streamed so that a failure names its row.
    for (const Case& c : cases) EXPECT_EQ(OBCanonicalLanguageIdentifier(c.given), c.canonical) << c.given;
}
