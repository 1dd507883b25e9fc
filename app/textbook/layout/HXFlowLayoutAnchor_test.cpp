/*
 * Checks that an anchor picks the right chunk and offset, starts with no drift, and then follows
 * height changes made through the controller. The chunks start out 750 high below a body offset of
 * 40.
 */
#include "HXFlowLayoutAnchor.h"

#include "HXFlowTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using hxflowtest::FlowBook;

TEST(HXFlowLayoutAnchor, HoldsAChunkAndAnOffsetBelowItsTop) {
    // Section at (20, 1000), body offset 40: chunk 1 starts at canvas y 1790.
    struct Case { double y; uint64_t chunk; double offset; };
    // For y 1800 the page y is 800 and chunk 1 starts at 790, hence offset 10. A point past the
    // text stays with the last chunk.
    for (const Case& c : {Case{1800, 1, 10}, Case{1000, 0, -40}, Case{1789, 0, 749}, Case{90000, 2, 90000 - 1000 - 40 - 1500}}) {
        SCOPED_TRACE(c.y);
        FlowBook book;
        book.origin = {20, 1000};
        book.controller->prepareForLayout();
        OBAssertionCapture capture;
        Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(book.controller.get(), {20, c.y});
        EXPECT_EQ(anchor->bodyIndex(), c.chunk);
        EXPECT_EQ(anchor->offsetFromBodyTop(), c.offset);
        EXPECT_EQ(anchor->deltaFromOriginalOffset(), (GFPoint{0, 0}));
        EXPECT_TRUE(capture.reports().empty());
    }
}

TEST(HXFlowLayoutAnchor, DriftIsHowFarTheAnchoredTextMoved) {
    FlowBook book;
    book.controller->prepareForLayout();
    Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(book.controller.get(), {0, 1700});
    ASSERT_EQ(anchor->bodyIndex(), 2u);
    struct Step { uint64_t chunk; double height; double drift; };
    // Chunks above the anchor move it; its own chunk and those below do not.
    for (const Step& s : {Step{0, 300, -450}, Step{1, 900, -300}, Step{2, 40, -300}, Step{0, 750, 150}}) {
        book.controller->i_setHeight_forBodyIndex(s.height, s.chunk);
        EXPECT_EQ(anchor->deltaFromOriginalOffset().y, s.drift);
    }
    // 1700 plus the drift of 150 is 1850, so the new baseline cancels it.
    anchor->setOriginalAbsoluteOffset({0, 1850});
    EXPECT_EQ(anchor->deltaFromOriginalOffset().y, 0);
}
