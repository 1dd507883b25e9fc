/*
 * Drives a flow section controller over small units of content nodes and checks which sections it
 * shows, how points map to pages, how layout spreads from an anchor or from the bottom, and how
 * body characters and first lines are found. Layout state is read from the outside: a node leads
 * to its section info, the layout controller gives that info's section layout, and its first child
 * is the page layout whose chunks are examined. Tests that lay out text first call showSections,
 * then prepareForLayout on the page they measure, and then take an anchor from a point. Expected
 * failures are read from an OBAssertionCapture, since a refused request reports and returns.
 */
#include "HXFlowSectionController.h"

#include "app/textbook/layout/HXFlowLayoutAnchor.h"
#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXFlowSectionInfo.h"
#include "app/textbook/layout/HXFlowSectionLayout.h"
#include "app/textbook/layout/HXFlowSectionTesting.h"

#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using hxflowsectiontest::FlowUnit;

namespace {

// Null covers a section the layout controller has no layout for, a section layout without
// children, and a child of another type.
HXFlowPageLayout* pageLayoutOf(FlowUnit& unit, size_t node) {
    HXSectionInfo* info = unit.controller->sectionInfoForContentNode(unit.nodes[node].get());
    RVDLayout* section = unit.layoutController->layoutForInfo(info);
    return section && !section->children().empty() ? dynamic_cast<HXFlowPageLayout*>(section->children()[0].get()) : nullptr;
}

// Which chunks of a node's page are laid out; empty while it has no page layout.
std::vector<bool> laidOut(FlowUnit& unit, size_t node) {
    // An empty result means no page layout, while {false, true} means the page exists and just its
    // second chunk has been laid out.
    std::vector<bool> out;
    if (HXFlowPageLayout* page = pageLayoutOf(unit, node))
        for (const Ref<HXFlowBodyLayout>& body : page->flowBodyLayouts()) out.push_back(body->isLaidOut());
    return out;
}

}  // namespace

TEST(HXFlowSectionController, EverySectionIsShownInNodeOrderWhateverTheRange) {
    FlowUnit unit({6, 3, 8});
    HXFlowSectionController& c = *unit.controller;
    std::vector<HXSectionInfo*> expected;
    for (const Ref<HXModelContentNode>& node : unit.nodes) {
        HXSectionInfo* info = c.sectionInfoForContentNode(node.get());
        // A fatal assertion, because the static_cast below relies on the type checked here.
        ASSERT_TRUE(dynamic_cast<HXFlowSectionInfo*>(info));
        EXPECT_EQ(static_cast<HXFlowSectionInfo*>(info)->presentationType(), c.presentationType());
        expected.push_back(info);
    }
    // Reduces the references to plain pointers, so the comparisons below are by identity: the
    // controller has to return the very infos it keeps for the nodes, in node order.
    const auto raw = [](const std::vector<Ref<HXSectionInfo>>& infos) {
        std::vector<HXSectionInfo*> out;
        for (const Ref<HXSectionInfo>& i : infos) out.push_back(i.get());
        return out;
    };
    // An empty range, one in the middle and one past the end: with three nodes all of them give
    // the three sections.
    for (OBRange range : {OBRange{0, 0}, OBRange{1, 1}, OBRange{7, 40}})
        EXPECT_EQ(raw(c.infosToDisplayForRelativePageRange_forceLoad(range, false)), expected);
    // Here the location counts: {1, 5} would run to index 6, is cut at the three sections there
    // are, and leaves the second and third.
    EXPECT_EQ(raw(c.infosToDisplayOnlyForRelativePageRange_forceLoad({1, 5}, false)),
              (std::vector<HXSectionInfo*>{expected[1], expected[2]}));
    // Location 5 lies past the last section, so the answer is empty and not cut back to the last
    // one.
    EXPECT_TRUE(c.infosToDisplayOnlyForRelativePageRange_forceLoad({5, 2}, false).empty());
    // A length of OBNotFound gives the same result as {1, 5}: everything from the location to the
    // end.
    EXPECT_EQ(raw(c.infosToDisplayOnlyForRelativePageRange_forceLoad({1, OBNotFound}, false)),
              (std::vector<HXSectionInfo*>{expected[1], expected[2]}));

    const std::vector<Ref<HXFlowPageController>> sorted = c.sortedPageControllers();
    ASSERT_EQ(sorted.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sorted[i].get(), &unit.page(i));
        EXPECT_EQ(sorted[i]->contentNode(), unit.nodes[i].get());
        EXPECT_EQ(sorted[i]->delegate(), &c);
    }
    EXPECT_EQ(c.pageControllerForContentNode(unit.nodes[0].get()), nullptr) << "no paginated controller in flow";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the address after 0x varies.
    EXPECT_EQ(c.description().rfind("<HXFlowSectionController=0x", 0), 0u) << c.description();
    EXPECT_NE(c.description().find("pageControllers=("), std::string::npos);
}

TEST(HXFlowSectionController, PagesStandOneBelowTheOtherAndPointsMapToTheOneUnderThem) {
    // Declared before the unit so that reports raised while the page controllers are being made
    // are captured too.
    OBAssertionCapture capture;  // none is expected: every node's page count is 1 as its controller is made
    FlowUnit unit({6, 3, 8});
    HXFlowSectionController& c = *unit.controller;
    // The message operand is evaluated only when the expectation fails, so reports()[0] is not
    // reached on an empty list.
    EXPECT_TRUE(capture.reports().empty()) << capture.reports()[0].message;
    for (size_t i = 0; i < 3; ++i) unit.page(i).prepareForLayout();
    // Before layout each chunk stands at 750: 2, 1 and 2 chunks.
    double top = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Each section has to start exactly where the heights above it add up to, with no gap or
        // overlap, and the controller has to give the same height as the page controller.
        const GFRect section = unit.page(i).i_rectForSectionLayout();
        EXPECT_EQ(section.origin.y, top) << i;
        EXPECT_EQ(c.sectionSizeForContentNode(unit.nodes[i].get()).height, section.size.height);
        top += section.size.height;
    }
    const double second = unit.page(1).i_rectForSectionLayout().origin.y;
    const struct {
        double y;
        size_t node;
    } cases[] = {{0, 0}, {second - 0.5, 0}, {second, 1}, {top - 1, 2}, {top, 2}, {top + 5000, 2}, {-10, 2}};
    // A boundary belongs to the lower page: half a point above the second section is still node 0,
    // its exact top is node 1. The total height and anything past it give the last page, and so
    // does -10, since no section holds it and the fallback is the last controller, not the
    // nearest.
    for (const auto& k : cases) EXPECT_EQ(c.pageControllerForContentOffset({100, k.y}), &unit.page(k.node)) << k.y;

    // Without nodes there is no last controller to fall back on, so the lookup gives null and the
    // anchor request reports it.
    FlowUnit empty({});
    EXPECT_EQ(empty.controller->pageControllerForContentOffset({0, 0}), nullptr);
    EXPECT_EQ(empty.controller->layoutAnchorForContentOffset({0, 0}), nullptr);
    EXPECT_TRUE(capture.contains("invalid nil value for 'pageController'"));
}

TEST(HXFlowSectionController, AnAnchorLaysOutAroundItAcrossTheNeighbouringNodes) {
    FlowUnit unit({6, 12, 6});
    unit.showSections();
    HXFlowSectionController& c = *unit.controller;
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(laidOut(unit, i).empty()) << "no page layout before it is asked for";

    // Ten points into the second node's second chunk, padding above past everything above it there.
    unit.page(1).prepareForLayout();
    // Measured after prepareForLayout, as the anchor's point is the sum of the section's top, the
    // second chunk's top inside it and 10.
    const GFRect second = unit.page(1).i_rectForSectionLayout();
    const double chunkTop = unit.page(1).bodyTopAtIndex(1);
    Ref<OBObject> anchor = c.layoutAnchorForContentOffset({100, second.origin.y + chunkTop + 10});
    auto* flowAnchor = dynamic_cast<HXFlowLayoutAnchor*>(anchor.get());
    ASSERT_TRUE(flowAnchor);
    EXPECT_EQ(flowAnchor->pageController(), &unit.page(1));
    EXPECT_EQ(flowAnchor->bodyIndex(), 1u);
    // The one chunk above the anchored one stands at 750 before layout, too little for 2000
    // points, so the rest is taken from the first node. The 5 points below end inside the anchored
    // chunk, so the third chunk is not needed.
    c.layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), 2000, 5, unit.layoutController.get());

    const std::vector<bool> first = laidOut(unit, 0);
    ASSERT_EQ(first.size(), 2u) << "the first node got its page layout";
    // Just the last chunk is checked, because whether the one above it is also needed depends on
    // the real text heights.
    EXPECT_TRUE(first.back()) << "laid out from its bottom";
    EXPECT_EQ(laidOut(unit, 1), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(laidOut(unit, 2).empty()) << "nothing was missing below: the third node is left alone";
    // The anchored text is where it was, whatever the heights above it became, less the drift.
    EXPECT_EQ(flowAnchor->bodyIndex(), 1u);

    // From the bottom of the unit: the last node first, then on up while padding remains.
    c.layoutContentFromBottom_layoutController(1, unit.layoutController.get());
    // One point of padding is met by the unit's very last chunk, so the chunk above it stays
    // without layout.
    EXPECT_EQ(laidOut(unit, 2), (std::vector<bool>{false, true}));
    c.layoutContentFromBottom_layoutController(0, unit.layoutController.get());  // nothing to fill
}

TEST(HXFlowSectionController, LayoutRequestsThatCannotBeServedAreReported) {
    FlowUnit unit({6, 6});
    FlowUnit other({6});
    HXFlowSectionController& c = *unit.controller;
    // showSections is left out for this unit on purpose of the last case, which needs a section
    // without a layout.
    OBAssertionCapture capture;
    c.layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(nullptr, 100, 100, unit.layoutController.get());
    EXPECT_TRUE(capture.contains("invalid nil value for 'layoutAnchor'"));
    other.page(0).prepareForLayout();
    // The anchor is a valid one, but its page controller belongs to the other unit, which is what
    // gets it refused.
    Ref<OBObject> foreign = other.controller->layoutAnchorForContentOffset({10, 10});
    c.layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(foreign.get(), 100, 100, unit.layoutController.get());
    EXPECT_TRUE(capture.contains("layout anchor is from another navigation unit"));
    EXPECT_TRUE(laidOut(unit, 0).empty());
    // The sections were never laid out by this layout controller: there is no flow section layout to fill.
    unit.page(0).prepareForLayout();
    Ref<OBObject> anchor = c.layoutAnchorForContentOffset({10, 10});
    // Even with both paddings at 0 the anchored node's section layout is looked up, so its absence
    // is reported.
    c.layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), 0, 0, unit.layoutController.get());
    EXPECT_TRUE(capture.contains("invalid nil value for 'sectionLayout'"));
}

TEST(HXFlowSectionController, TheFirstLineInARectIsComputedOnceForThatRect) {
    FlowUnit unit({6, 6});
    unit.showSections();
    HXFlowSectionController& c = *unit.controller;
    unit.page(1).prepareForLayout();
    const GFRect section = unit.page(1).i_rectForSectionLayout();
    Ref<OBObject> anchor = c.layoutAnchorForContentOffset({100, section.origin.y + 60});
    // Lays out the text that the rects below cover: they span 40 to 340 and 60 to 360 points under
    // the section's top.
    c.layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), 0, 600, unit.layoutController.get());

    Ref<HXModelStorageAnchor> body = c.bodyAnchorForCanvasRect({{0, section.origin.y + 40}, {500, 300}});
    ASSERT_TRUE(body);
    EXPECT_EQ(body->contentNode().get(), unit.nodes[1].get());
    EXPECT_EQ(body->range(), (OBRange{0, 1})) << "the node's first character";

    const GFRect rect{{0, section.origin.y + 40}, {500, 300}};
    // The rect starts 40 points down and still yields the line at character 0, the node's first
    // line.
    const OBRange line = c.firstLineInRect_forBodyAnchor(rect, body.get());
    EXPECT_EQ(line.location, 0u);
    EXPECT_GT(line.length, 0u);
    EXPECT_EQ(c.firstLineCacheRange(), line);
    EXPECT_TRUE(GFRectEqualToRect(c.firstLineCacheRect(), rect));
    // Asked again for the same rect the cache answers (a planted answer shows it is not computed again);
    // another rect computes afresh.
    c.setFirstLineCacheRange({7, 3});
    EXPECT_EQ(c.firstLineInRect_forBodyAnchor(rect, body.get()), (OBRange{7, 3}));
    // Moving the rect down by 20 points leaves the first line behind, so the fresh answer starts
    // at a later character.
    const OBRange lower = c.firstLineInRect_forBodyAnchor(GFRectOffset(rect, 0, 20), body.get());
    EXPECT_NE(lower, (OBRange{7, 3}));
    EXPECT_GT(lower.location, line.location);

    OBAssertionCapture capture;
    // This rect differs from the cached one, so the cache cannot answer in place of the missing
    // anchor. The failure comes back as a location of OBNotFound.
    EXPECT_EQ(c.firstLineInRect_forBodyAnchor({{0, 0}, {1, 1}}, nullptr).location, OBNotFound);
    EXPECT_TRUE(capture.contains("invalid nil value for 'pageController'"));
}

TEST(HXFlowSectionController, ABodyCharacterIsFoundInItsNodesChunk) {
    FlowUnit unit({6, 12});
    HXFlowSectionController& c = *unit.controller;
    // Chunk ranges and tops are asked for below without showSections: preparing the page is enough
    // for these lookups.
    unit.page(1).prepareForLayout();
    Ref<HXWPStorage> storage = unit.nodes[1]->bodyStorageForPresentationType(c.presentationType());
    ASSERT_TRUE(storage);
    // Three characters past the start of the third chunk, so the lookup has to find the chunk by
    // its range and not by an exact start.
    const uint64_t inThirdChunk = unit.page(1).i_textRangeForBodyIndex(2).location + 3;
    EXPECT_EQ(c.bodyInfoForStorage_charIndex(storage.get(), inThirdChunk), unit.page(1).i_infoForBodyIndex(2));
    EXPECT_EQ(c.bodyInfoForStorage_anchoredCharIndex(storage.get(), 0), unit.page(1).i_infoForBodyIndex(0));
    // A flow node counts as one page, so the relative page index equals the node's index,
    // whichever chunk holds the character.
    EXPECT_EQ(c.relativePageIndexForBodyStorage_charIndex(storage.get(), inThirdChunk), 1u) << "the second node's one page";
    EXPECT_EQ(c.bodyInfoForStorage_charIndex(nullptr, 0), nullptr);

    // The rect of an anchor in the second node: where its character stands, below the first node's page.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        unit.nodes[1].get(), "body", {inThirdChunk, 1});
    const GFRect rect = c.rectForBodyAnchor(anchor.get());
    const GFRect second = unit.page(1).i_rectForSectionLayout();
    EXPECT_GE(rect.origin.y, second.origin.y + unit.page(1).bodyTopAtIndex(2)) << "in the third chunk";
    // The third chunk has not been laid out and still stands at 750, which bounds the rect from
    // below.
    EXPECT_LT(rect.origin.y, second.origin.y + unit.page(1).bodyTopAtIndex(2) + 750);
    // Index 0 is the node's single page, so the anchor's absolute page is that page's absolute
    // index.
    EXPECT_EQ(c.absolutePageIndexForBodyStorageAnchor(anchor.get()),
              unit.nodes[1]->absolutePageIndexForRelativePageIndex_forPresentationType(0, c.presentationType()));
}
