/*
 * Runs one style provider through four pairs of font scale and selected flag over an 8 point
 * title, reading size, colour and range back from the paragraph style it returns.
 */
#include "HXWInteractiveImageCalloutStyleProvider.h"

#include "HXWInteractiveImageTesting.h"

#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

// The title's own paragraph style, its size times the font scale, white while selected.
TEST(HXWInteractiveImageCalloutStyleProvider, ScalesTheTitleAndWhitensItWhenSelected) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> title = hxwTestStorage(context.get(), "Title");  // 8 points
    Ref<HXWInteractiveImageCalloutStyleProvider> provider = HXWInteractiveImageCalloutStyleProvider::makeWithStorage(title.get());
    // The last row follows a scale of 1.5, so its 8 shows that a scale that is not a number counts
    // as 1 and does not leave the earlier 12.
    struct Case {
        double scale;
        bool selected;
        double size;
    } cases[] = {{1, false, 8}, {0.8, false, 6.4}, {1.5, true, 12}, {std::nan(""), false, 8}};
    for (const Case& c : cases) {
        provider->setFontScale(c.scale);
        provider->setSelected(c.selected);
        OBRange range{};
        Ref<RVSStyle> style = provider->paragraphStyleAtParIndex_effectiveRange(0, &range);
        ASSERT_TRUE(style);
        EXPECT_DOUBLE_EQ(style->valueForProperty(17).doubleValue(), c.size) << c.scale;
        auto* colour = dynamic_cast<RVUColor*>(style->valueForProperty(18).object().get());
        // Both sides are bools: an unselected title passes with no colour at all or with one that
        // is not white.
        EXPECT_EQ(colour != nullptr && colour->gfColor()->isEqual(GFColor::white().get()), c.selected) << c.scale;
        EXPECT_EQ(range.length, title->length());
    }
}
