/*
 * Checks the bar's frame arithmetic through the static frameForTag, without building a layout, and
 * then the order and tags of the children that make creates.
 */
#include "app/textbook/slideshows/HXWTransportControlLayout.h"

#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include <gtest/gtest.h>

using Tag = HXWTransportControlLayout::Tag;

// The counter is centred and 80 wide; previous and next touch its edges; every child spans the bar's height.
TEST(HXWTransportControlLayout, FramesFollowTheBarsWidth) {
    struct Case { GFSize bar; uint64_t tag; GFRect frame; };
    // The 301-point rows cover a middle of 150.5: the label's 110.5 to 190.5 is rounded out to 110
    // and a width of 81, while next keeps its fractional 190.5. The 44-point height shows that the
    // height comes from the bar, not from kHeight.
    const Case cases[] = {
        {{300, 30}, Tag::kRestartTag, {{0, 0}, {35, 30}}},   {{300, 30}, Tag::kPreviousTag, {{75, 0}, {35, 30}}},
        {{300, 30}, Tag::kLabelTag, {{110, 0}, {80, 30}}},   {{300, 30}, Tag::kNextTag, {{190, 0}, {35, 30}}},
        {{301, 44}, Tag::kLabelTag, {{110, 0}, {81, 44}}},   {{301, 44}, Tag::kNextTag, {{190.5, 0}, {35, 44}}},
        {{1024, 30}, Tag::kPreviousTag, {{437, 0}, {35, 30}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HXWTransportControlLayout::frameForTag(c.tag, c.bar), c.frame) << c.bar.width << " tag " << c.tag;
    // 4 is the first value past the tags, so it reaches the default case.
    EXPECT_TRUE(GFRectIsNull(HXWTransportControlLayout::frameForTag(4, {300, 30})));
}

TEST(HXWTransportControlLayout, MakesItsFourChildrenInOrder) {
    Ref<HXWTransportControlLayout> bar = HXWTransportControlLayout::make();
    const std::vector<Ref<RVDLayout>> children = bar->dependentLayouts();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].get(), bar->restartButtonLayout());
    EXPECT_EQ(children[1].get(), bar->previousButtonLayout());
    EXPECT_EQ(children[2].get(), bar->nextButtonLayout());
    EXPECT_EQ(children[3].get(), bar->labelLayout());
    // Ties each tag's number to its place in the list, so reordering either one alone fails here.
    for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(dynamic_cast<HXWControl*>(children[i].get())->tag(), i);
}
