/*
 * Checks that a flow section gets its page layout on request and not through validation, that
 * changes of size or place reach the sections below it but not those above, and that a section
 * lacking its node or type reports and stays empty. FlowUnit supplies the nodes, the section
 * controller and the layout controller; showSections has to come first, because the section
 * layouts are fetched from the layout controller by section info.
 */
#include "HXFlowSectionLayout.h"

#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXFlowSectionInfo.h"
#include "app/textbook/layout/HXFlowSectionTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

using hxflowsectiontest::FlowUnit;

TEST(HXFlowSectionLayout, ThePageLayoutIsMadeOnlyWhenAskedFor) {
    FlowUnit unit({6, 6});
    unit.showSections();
    HXSectionInfo* info = unit.controller->sectionInfoForContentNode(unit.nodes[0].get());
    // Sent as a message, since the info's layout class is reached through its registered selector
    // and its C++ method is private.
    EXPECT_EQ(obClassName(obSend<OBClass*>(info, OB_SEL("layoutClass"))), "HXFlowSectionLayout");
    auto* section = dynamic_cast<HXFlowSectionLayout*>(unit.layoutController->layoutForInfo(info));
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->children().empty()) << "validating the section makes no page";
    // An explicit update from the info must not make the page either, because that would cost text
    // layout for sections merely scrolled past.
    section->updateChildrenFromInfo();
    EXPECT_TRUE(section->children().empty());

    section->ensurePageLayoutCreated();
    ASSERT_EQ(section->children().size(), 1u);
    auto* page = dynamic_cast<HXFlowPageLayout*>(section->children()[0].get());
    ASSERT_TRUE(page);
    // Compared by identity: the section info keeps the page it found, so asking again gives the
    // same object the layout was made for.
    EXPECT_EQ(page->info(), info->childInfos()[0].get()) << "the node's flow page";
    EXPECT_EQ(unit.page(0).cachedPageLayout(), page) << "registered with its page controller";
    // Making the page also validates it, so it is ready for use without another validation pass.
    EXPECT_FALSE(page->needsValidation());
    section->ensurePageLayoutCreated();
    EXPECT_EQ(section->children()[0].get(), page) << "made once";
}

TEST(HXFlowSectionLayout, ASizeOrPlaceChangeMovesTheSectionsAfterIt) {
    FlowUnit unit({6, 6, 6});
    unit.showSections();
    std::vector<HXFlowSectionLayout*> sections;
    for (const Ref<HXModelContentNode>& node : unit.nodes)
        sections.push_back(dynamic_cast<HXFlowSectionLayout*>(
            unit.layoutController->layoutForInfo(unit.controller->sectionInfoForContentNode(node.get()))));
    using Invalidation = void (HXFlowSectionLayout::*)();
    for (Invalidation invalidate : {&HXFlowSectionLayout::invalidateSize, &HXFlowSectionLayout::invalidatePosition}) {
        // Clears the flags left by the previous round, so what is checked next comes from this
        // invalidation alone.
        unit.layoutController->validateLayouts();
        (sections[1]->*invalidate)();
        // Dependence runs downwards: the section above keeps its place when the second one
        // changes, while the third has to move.
        EXPECT_FALSE(sections[0]->needsValidation());
        EXPECT_TRUE(sections[1]->needsValidation());
        EXPECT_TRUE(sections[2]->needsValidation());
    }
    // The first page laid out changes the first section's height: the later sections follow it.
    unit.layoutController->validateLayouts();
    const double before = sections[1]->geometry()->frame().origin.y;
    unit.page(0).prepareForLayout();
    // The point at y 0 anchors in the first section, and the 100 points asked for below it make
    // its first chunk take its real height in place of the 750 it stood at.
    Ref<OBObject> anchor = unit.controller->layoutAnchorForContentOffset({10, 0});
    unit.controller->layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(anchor.get(), 0, 100,
                                                                                   unit.layoutController.get());
    // Invalidated sections get their new frames on validation, so the frames are compared after
    // it.
    unit.layoutController->validateLayouts();
    // The place is known twice, as the layout's frame and as the page controller's computed rect,
    // and the two have to agree.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(sections[i]->geometry()->frame().origin.y, unit.page(i).i_rectForSectionLayout().origin.y) << i;
    EXPECT_NE(sections[1]->geometry()->frame().origin.y, before);
}

TEST(HXFlowSectionLayout, ASectionWithoutItsNodeOrTypeHasNoPage) {
    FlowUnit unit({6});
    OBAssertionCapture capture;
    Ref<HXFlowSectionInfo> orphan = HXFlowSectionInfo::make();
    EXPECT_TRUE(orphan->childInfos().empty());
    EXPECT_TRUE(capture.contains("invalid nil value for 'self.contentNode'"));
    Ref<HXFlowSectionInfo> untyped = HXFlowSectionInfo::make();
    // The page controller brings the content node with it, so this info gets past the first check
    // and fails on the type.
    untyped->setPageController(&unit.page(0));
    EXPECT_TRUE(untyped->childInfos().empty());
    EXPECT_TRUE(capture.contains("invalid nil value for 'self.presentationType'"));

    // The orphan is shown as the only section: it still gets a section layout, and the lack of a
    // page is reported when that page is asked for.
    unit.layoutController->setInfos({orphan});
    unit.layoutController->validateLayouts();
    auto* section = dynamic_cast<HXFlowSectionLayout*>(unit.layoutController->layoutForInfo(orphan.get()));
    ASSERT_TRUE(section);
    section->ensurePageLayoutCreated();
    EXPECT_TRUE(capture.contains("section info has no child infos"));
    EXPECT_TRUE(section->children().empty());
}
