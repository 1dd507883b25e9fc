#include "platform/web/layout/LayoutHyphenation.h"
#include <gtest/gtest.h>

TEST(LayoutHyphenation, PointsComeFromTheLanguagesPatterns) {
    struct Case { std::u16string word; std::string language; std::vector<size_t> points; };
    const Case cases[] = {
        {u"hyphenation", "en-US", {2, 6}},
        {u"Hyphenation", "en", {2, 6}},          // upper case folds; the primary language's patterns serve
        {u"hyphenation", "en-Latn-US", {2, 6}},  // past the region: the primary language
        {u"hyphenation", "../../etc/x", {2, 6}}, // not a language tag: the default patterns, never another file
        {u"hyphenation", "xx", {}},              // no patterns installed
        {u"cat", "en", {}},                      // too short
        {std::u16string(200, u'a'), "en", {}},   // past the bound
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutHyphenation::pointsInWord(c.word, c.language), c.points) << c.language;
}
