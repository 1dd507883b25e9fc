/*
 * Checks that an anchor's page follows its node when an earlier node changes length, and that a
 * missing page or node gives OBNotFound. A second part checks that a page anchor made for the flow
 * type still computes its index but raises an assertion.
 */
#include "HXModelStorageAnchor.h"

#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXModelStorageAnchor, KeepsItsPageRelativeToItsNode) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto book = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    auto first = HXModelContentNode::makeWithTitle_includeInTOC_context("One", true, context.get());
    auto second = HXModelContentNode::makeWithTitle_includeInTOC_context("Two", true, context.get());
    // The order of adding matters: the first node's pages come before the second's, and the
    // expected absolute numbers below rest on that.
    book->addNode(first);
    book->addNode(second);
    auto paginated = HXPresentationType::paginatedPresentationTypeInContext(context.get());
    first->setPageCount_forPresentationType(10, paginated.get());
    second->setPageCount_forPresentationType(5, paginated.get());

    auto anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(second.get(), "s9", {3, 4});
    EXPECT_EQ(anchor->absolutePageIndex(), OBNotFound);
    EXPECT_EQ(anchor->description(), "anchor<pgi=?; s9 @(3,4)>");
    // Ten pages precede the second node, so absolute 12 is its page 2. Once the first node has 20
    // pages, the same stored 2 reads back as 22.
    anchor->setAbsolutePageIndex(12);
    EXPECT_EQ(anchor->nodeRelativePageIndex(), 2u);
    EXPECT_EQ(anchor->description(), "anchor<pgi=12; s9 @(3,4)>");
    first->setPageCount_forPresentationType(20, paginated.get());
    EXPECT_EQ(anchor->absolutePageIndex(), 22u) << "re-paginated: the same page of the same node";
    anchor->setAbsolutePageIndex(OBNotFound);
    EXPECT_EQ(anchor->nodeRelativePageIndex(), OBNotFound);
    auto loose = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "s9", {0, 0});
    loose->setAbsolutePageIndex(3);
    EXPECT_EQ(loose->nodeRelativePageIndex(), OBNotFound) << "no node, no page";

    // Must be alive before the page anchor is made, so that the assertion lands in it.
    OBAssertionCapture capture;
    auto flow = HXPresentationType::flowPresentationTypeInContext(context.get());
    second->setPageCount_forPresentationType(1, flow.get());
    first->setPageCount_forPresentationType(1, flow.get());
    // The first node has one flow page, so page 0 of the second is absolute page 1.
    auto page = HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(second.get(), 0, flow);
    EXPECT_EQ(page->absolutePageIndex(), 1u);
    EXPECT_TRUE(capture.contains("non-paginated presentation type"));
}
