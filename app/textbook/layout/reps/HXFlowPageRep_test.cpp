/*
 * Exercises a flow page rep on a real canvas whose stub controller shows a visible rect the tests
 * can set. Each test lays node 0 out with 300 points of padding below its top, then finds the rep
 * through the canvas by its page layout. The stub counts background rep requests without acting on
 * them, so the scrolling test rebuilds the child reps itself.
 */
#include "HXFlowPageRep.h"

#include "app/textbook/layout/reps/HXFlowBodyRep.h"
#include "app/textbook/layout/reps/HXFlowRepsTesting.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

using hxflowrepstest::ShownUnit;

namespace {

std::vector<RVDAbstractLayout*> layoutsOfChildReps(const RVDRep& rep) {
    std::vector<RVDAbstractLayout*> out;
    for (const Ref<RVDRep>& child : rep.childReps()) out.push_back(child->layout());
    return out;
}

// A visible rect one point high inside the chunk's frame.
GFRect insideChunk(HXFlowPageLayout& page, size_t chunk) {
    // The rect starts one point below the chunk's top, clear of the chunk before: a frame starting
    // at 200 gives 201 to 202.
    const GFRect frame = page.children()[chunk]->frameInRoot();
    return {{0, GFRectGetMinY(frame) + 1}, {500, 1}};
}

}  // namespace

TEST(HXFlowPageRep, AFlowPageGetsItsLayoutAndRepThroughTheModel) {
    ShownUnit shown({12});
    HXModelPageInfo* page = shown.unit.page(0).pageInfoForRelativePageIndex(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(obClassName(obSend<OBClass*>(page, OB_SEL("layoutClass"))), "HXFlowPageLayout");
    EXPECT_EQ(obClassName(obSend<OBClass*>(page, OB_SEL("repClass"))), "HXFlowPageRep");

    shown.layOut(0, 300);
    HXFlowPageLayout* layout = shown.pageLayout(0);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->info(), page);
    auto* rep = dynamic_cast<HXFlowPageRep*>(shown.canvas->repForLayout(layout));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->parentRep(), shown.canvas->repForLayout(shown.sectionLayout(0)));
    EXPECT_FALSE(rep->drawsPageBackground());
    ASSERT_FALSE(rep->childReps().empty());
    for (const Ref<RVDRep>& chunk : rep->childReps()) EXPECT_TRUE(dynamic_cast<HXFlowBodyRep*>(chunk.get()));
}

TEST(HXFlowPageRep, ChildRepsAreMadeOnlyForTheChunksInSight) {
    ShownUnit shown({25});
    shown.layOut(0, 300);
    HXFlowPageLayout& page = *shown.pageLayout(0);
    // The 25 paragraphs come out as five chunks; stopping here on any other count keeps the
    // indices 0 and 3 below valid.
    ASSERT_EQ(page.children().size(), 5u);
    auto& rep = *dynamic_cast<HXFlowPageRep*>(shown.canvas->repForLayout(&page));

    shown.controller->visible = insideChunk(page, 0);
    shown.canvas->updateRepsFromLayouts();
    EXPECT_EQ(layoutsOfChildReps(rep), (std::vector<RVDAbstractLayout*>{page.children()[0].get()}));
    const std::vector<Ref<RVDAbstractLayout>> desired = rep.p_desiredVisibleLayoutsForRect(insideChunk(page, 3));
    ASSERT_EQ(desired.size(), 1u);
    EXPECT_EQ(desired[0].get(), page.children()[3].get());

    // Within the same chunk: nothing to rebuild.
    shown.controller->visible.origin.y += 0.5;
    rep.canvasDidScrollInFlowMode();
    EXPECT_EQ(shown.controller->repRequests, 0);
    // A further chunk comes into view: the reps are rebuilt in the background, and then only its rep is there.
    shown.controller->visible = insideChunk(page, 3);
    rep.canvasDidScrollInFlowMode();
    EXPECT_EQ(shown.controller->repRequests, 1);
    // Does the rebuild by hand, since the request above was only counted.
    rep.updateChildrenFromLayout();
    EXPECT_EQ(layoutsOfChildReps(rep), (std::vector<RVDAbstractLayout*>{page.children()[3].get()}));
    EXPECT_TRUE(dynamic_cast<HXFlowBodyRep*>(rep.childReps()[0].get()));
    // The child reps now match what is in sight, so another scroll leaves the count at 1.
    rep.canvasDidScrollInFlowMode();
    EXPECT_EQ(shown.controller->repRequests, 1);
}

TEST(HXFlowPageRep, MarginNotesGoLeftWhenThePagesRightEdgeIsCovered) {
    ShownUnit shown({6});
    shown.layOut(0, 300);
    HXFlowPageLayout& page = *shown.pageLayout(0);
    auto& rep = *dynamic_cast<HXFlowPageRep*>(shown.canvas->repForLayout(&page));
    // Covered comes first, then uncovered on the same rep, so a side remembered from the first
    // round would fail the second. The two rects lie at the page's left and right ends, showing
    // that the side follows the edge alone.
    for (bool obscured : {true, false}) {
        page.setMaxXEdgeObscured(obscured);
        for (GFRect rect : {GFRect{{0, 10}, {20, 9}}, GFRect{{480, 10}, {20, 9}}}) {
            EXPECT_EQ(rep.marginNoteSideForPageRelativeRect(rect), obscured ? 0 : 1);
            EXPECT_EQ(rep.marginNoteForAnnotation_inRep_highlightBounds(nullptr, nullptr, rect)->side(), obscured ? 0 : 1)
                << "the page's notes take the flow page's side";
        }
    }
}
