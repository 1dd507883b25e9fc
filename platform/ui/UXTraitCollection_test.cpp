/*
 * Pins down how trait collections are built, compared and merged, and how the system text size
 * flows into them. The size cases go through the window factory; the other tests mostly combine
 * single-trait collections and ask for containment or equality. The text size belongs to no one
 * collection, so the test that changes it needs it at Large on entry and puts it back before it
 * ends.
 */
#include "platform/ui/UXTraitCollection.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXFont.h"

#include <gtest/gtest.h>

// The cases bracket the switch from compact to regular width: between 667 and 812 on a phone,
// between 639 and 678 on a pad. Height tells only on the phone here, where 375 is compact and 812
// regular; each pad case is vertically regular.
TEST(UXTraitCollection, SizeClassesFollowTheWindowsSizeAndIdiom) {
    const auto C = UXUserInterfaceSizeClassCompact, R = UXUserInterfaceSizeClassRegular;
    struct Case {
        GFSize size;
        UXUserInterfaceIdiom idiom;
        UXUserInterfaceSizeClass horizontal, vertical;
    } cases[] = {
        {{375, 812}, UXUserInterfaceIdiomPhone, C, R},  {{812, 375}, UXUserInterfaceIdiomPhone, R, C},
        {{667, 375}, UXUserInterfaceIdiomPhone, C, C},  {{768, 1024}, UXUserInterfaceIdiomPad, R, R},
        {{1024, 768}, UXUserInterfaceIdiomPad, R, R},   {{375, 1024}, UXUserInterfaceIdiomPad, C, R},  // a third
        {{639, 1366}, UXUserInterfaceIdiomPad, C, R},   {{678, 1024}, UXUserInterfaceIdiomPad, R, R},  // a half
    };
    for (const Case& c : cases) {
        auto t = UXTraitCollection::traitCollectionForWindowSize(c.size, c.idiom, 2);
        EXPECT_EQ(t->horizontalSizeClass(), c.horizontal) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(t->verticalSizeClass(), c.vertical) << c.size.width << "x" << c.size.height;
    }
}

TEST(UXTraitCollection, ContainmentLooksOnlyAtTheTraitsTheOtherSpecifies) {
    auto phone = UXTraitCollection::traitCollectionForWindowSize({375, 812}, UXUserInterfaceIdiomPhone, 3);
    auto compact = UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassCompact);
    auto threeX = UXTraitCollection::traitCollectionWithDisplayScale(3);
    auto both = UXTraitCollection::traitCollectionWithTraitsFromCollections({compact, threeX});
    EXPECT_TRUE(phone->containsTraitsInCollection(compact.get()));
    EXPECT_TRUE(phone->containsTraitsInCollection(both.get()));
    EXPECT_TRUE(phone->containsTraitsInCollection(UXTraitCollection::make().get()));
    EXPECT_FALSE(phone->containsTraitsInCollection(UXTraitCollection::traitCollectionWithDisplayScale(2).get()));
    // The scale is what fails here: compact leaves it unspecified at 0 while both asks for 3, and
    // an unspecified trait on the receiving side does not match a specified one.
    EXPECT_FALSE(compact->containsTraitsInCollection(both.get()));
    // Later collections win.
    auto regular = UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular);
    // Phone gives compact, regular and 3; the later collection specifies the horizontal class
    // alone, so only that flips and its unspecified traits erase nothing.
    auto merged = UXTraitCollection::traitCollectionWithTraitsFromCollections({phone, regular});
    EXPECT_EQ(merged->horizontalSizeClass(), UXUserInterfaceSizeClassRegular);
    EXPECT_EQ(merged->verticalSizeClass(), UXUserInterfaceSizeClassRegular);
    EXPECT_DOUBLE_EQ(merged->displayScale(), 3);
}

TEST(UXTraitCollection, TheTextSizeReachesTraitsFontsAndObservers) {
    std::vector<std::string> heard;
    // The block writes into heard by reference, so the observer has to be removed before the
    // vector goes out of scope. No queue is given and nothing here turns one, so the check on
    // heard holds only if posting runs the block before the setter returns.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXContentSizeCategoryDidChangeNotification, nullptr, nullptr, [&](OBNotification* n) {
            heard.push_back(n->userInfo()[std::string(UXContentSizeCategoryNewValueKey)].string());
        });
    EXPECT_EQ(UXTraitCollection::systemContentSizeCategory(), UXContentSizeCategoryLarge);
    EXPECT_DOUBLE_EQ(UXFont::preferredFontForTextStyle(UXFontTextStyleBody)->pointSize(), 17);
    UXTraitCollection::setSystemContentSizeCategory(UXContentSizeCategoryExtraExtraLarge);
    EXPECT_DOUBLE_EQ(UXFont::preferredFontForTextStyle(UXFontTextStyleBody)->pointSize(), 21);
    auto traits = UXTraitCollection::traitCollectionForWindowSize({375, 667}, UXUserInterfaceIdiomPhone, 2);
    EXPECT_EQ(traits->preferredContentSizeCategory(), UXContentSizeCategoryExtraExtraLarge);
    EXPECT_TRUE(traits->containsTraitsInCollection(
        UXTraitCollection::traitCollectionWithPreferredContentSizeCategory(UXContentSizeCategoryExtraExtraLarge).get()));
    // Restores the state for later tests and gives the second entry expected in heard.
    UXTraitCollection::setSystemContentSizeCategory(UXContentSizeCategoryLarge);
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(UXContentSizeCategoryExtraExtraLarge),
                                                std::string(UXContentSizeCategoryLarge)}));
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(UXTraitCollection, ClientTraitsJoinContainmentEqualityAndMerging) {
    const std::string mode = "TestClientTraitMode";
    auto withMode = [&](int64_t value) {
        return UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(value), mode);
    };
    Ref<UXTraitCollection> pad = UXTraitCollection::traitCollectionForWindowSize({768, 1024}, UXUserInterfaceIdiomPad, 2);
    Ref<UXTraitCollection> paged = UXTraitCollection::traitCollectionWithTraitsFromCollections({pad, withMode(1)});
    EXPECT_EQ(paged->valueForClientTrait(mode), OBValue(int64_t(1)));
    EXPECT_TRUE(paged->valueForClientTrait("other").isNull());
    EXPECT_EQ(paged->horizontalSizeClass(), UXUserInterfaceSizeClassRegular);
    // Containment asks for every client trait the other specifies, with an equal value.
    EXPECT_TRUE(paged->containsTraitsInCollection(withMode(1).get()));
    EXPECT_FALSE(paged->containsTraitsInCollection(withMode(2).get()));
    EXPECT_FALSE(pad->containsTraitsInCollection(withMode(1).get()));
    EXPECT_TRUE(withMode(1)->containsTraitsInCollection(UXTraitCollection::make().get()));
    EXPECT_TRUE(paged->containsTraitsInCollection(pad.get()));
    // A later collection's value wins; a null value specifies nothing.
    Ref<UXTraitCollection> scrolled = UXTraitCollection::traitCollectionWithTraitsFromCollections({paged, withMode(2)});
    EXPECT_EQ(scrolled->valueForClientTrait(mode), OBValue(int64_t(2)));
    // A null value must leave no entry behind: a stored name with a null beside it could make this
    // collection differ from an empty one.
    EXPECT_TRUE(UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(), mode)->isEqual(UXTraitCollection::make().get()));
    EXPECT_FALSE(scrolled->isEqual(paged.get()));
    // Scrolled went through mode 1 and then 2, this one straight to 2. They are equal only if
    // merging replaces the value under a name instead of adding a second entry.
    EXPECT_TRUE(UXTraitCollection::traitCollectionWithTraitsFromCollections({pad, withMode(2)})->isEqual(scrolled.get()));
    // Two traits keep apart, in any order of merging.
    Ref<UXTraitCollection> both = UXTraitCollection::traitCollectionWithTraitsFromCollections(
        {UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(std::string("x")), "B"),
         UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(std::string("y")), "A")});
    // The same two traits, given as A then B instead of B then A. Keeping the list sorted by name
    // puts A before B in both, however they were merged.
    Ref<UXTraitCollection> reversed = UXTraitCollection::traitCollectionWithTraitsFromCollections(
        {UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(std::string("y")), "A"),
         UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(std::string("x")), "B")});
    EXPECT_TRUE(both->isEqual(reversed.get()));
    EXPECT_EQ(both->valueForClientTrait("B"), OBValue(std::string("x")));
}
