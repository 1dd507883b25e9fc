#include "HXFlowSectionRep.h"

#include "app/textbook/layout/reps/HXFlowRepsTesting.h"

#include <gtest/gtest.h>

using hxflowrepstest::ShownUnit;

TEST(HXFlowSectionRep, ASectionScrolledIntoViewWithoutItsPageAsksForItOnce) {
    ShownUnit shown({12, 6});
    auto* first = dynamic_cast<HXFlowSectionRep*>(shown.canvas->repForLayout(shown.sectionLayout(0)));
    auto* second = dynamic_cast<HXFlowSectionRep*>(shown.canvas->repForLayout(shown.sectionLayout(1)));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->childReps().empty());

    // The second section stands below the first one's 5000-point estimate: out of sight.
    first->canvasDidScrollInFlowMode();
    second->canvasDidScrollInFlowMode();
    ASSERT_EQ(shown.controller->layoutRequests.size(), 1u);
    EXPECT_EQ(shown.controller->layoutRequests[0].get(), shown.sectionLayout(0));

    shown.layOut(0, 50);  // only the first node's first chunk
    ASSERT_TRUE(shown.pageLayout(0));
    ASSERT_FALSE(shown.pageLayout(1));
    first->canvasDidScrollInFlowMode();
    EXPECT_EQ(shown.controller->layoutRequests.size(), 1u) << "its page layout exists: nothing more to ask";

    // Scrolled to the second section's top: it asks in turn.
    shown.controller->visible.origin.y = shown.unit.page(1).i_rectForSectionLayout().origin.y;
    second->canvasDidScrollInFlowMode();
    ASSERT_EQ(shown.controller->layoutRequests.size(), 2u);
    EXPECT_EQ(shown.controller->layoutRequests[1].get(), shown.sectionLayout(1));
}

TEST(HXFlowSectionRep, WithoutABackgroundLayoutTheCanvasLaysTheSectionOutOnItsNextPass) {
    ShownUnit shown({6});
    auto* rep = dynamic_cast<HXFlowSectionRep*>(shown.canvas->repForLayout(shown.sectionLayout(0)));
    ASSERT_TRUE(rep);
    shown.canvas->setCanvasController(nullptr);  // no controller: everything counts as in sight
    EXPECT_FALSE(shown.canvas->needsLayout());
    rep->canvasDidScrollInFlowMode();
    EXPECT_TRUE(shown.sectionLayout(0)->needsValidation());
    EXPECT_TRUE(shown.canvas->needsLayout());
}
