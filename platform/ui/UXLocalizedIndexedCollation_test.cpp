/*
 * Checks the titles for two languages and for a change of the current locale, by the two ends of
 * the list and its length.
 */
#include "platform/ui/UXLocalizedIndexedCollation.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(UXLocalizedIndexedCollation, TheLanguagesLettersThenHash) {
    struct Case {
        const char* locale;
        std::vector<std::string> head, tail;
    } cases[] = {
        {"en_US", {"A", "B", "C"}, {"X", "Y", "Z", "#"}},
        {"sv_SE", {"A", "B"}, {"Z", "Å", "Ä", "Ö", "#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::vector<std::string>& titles = UXLocalizedIndexedCollation::collationWithLocaleIdentifier(c.locale)->sectionIndexTitles();
        // ASSERT stops the test here, as the comparisons below would read past the end of a list
        // shorter than head and tail.
        ASSERT_GE(titles.size(), c.head.size() + c.tail.size());
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), titles.begin()));
        // Compared from the back, so the tail is matched to the end of the list whatever its
        // length.
        EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), titles.rbegin()));
    }
    EXPECT_EQ(UXLocalizedIndexedCollation::collationWithLocaleIdentifier("en_US")->sectionIndexTitles().size(), 27u);
}

TEST(UXLocalizedIndexedCollation, FollowsTheCurrentLocale) {
    // The current locale outlives the test, so it is put back at the end; EXPECT lets a failing
    // test get there.
    const std::string before = OBLocale::currentLocaleIdentifier();
    OBLocale::setCurrentLocaleIdentifier("sv_SE");
    EXPECT_EQ(UXLocalizedIndexedCollation::currentCollation()->sectionTitles().size(), 30u);
    OBLocale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(UXLocalizedIndexedCollation::currentCollation()->sectionTitles().size(), 27u);
    OBLocale::setCurrentLocaleIdentifier(before);
}
