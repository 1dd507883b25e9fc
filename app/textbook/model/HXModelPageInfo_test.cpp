#include "HXModelPageInfo.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXModelPageInfo, BodyStorageRangeNeedsBothIndexes) {
    auto context = RVPObjectContext::make();
    struct Case { uint64_t start, end; OBRange range; };
    const Case cases[] = {{OBNotFound, OBNotFound, OBInvalidRange}, {10, OBNotFound, OBInvalidRange},
                          {OBNotFound, 20, OBInvalidRange}, {10, 10, {10, 0}}, {10, 25, {10, 15}}, {30, 20, OBInvalidRange}};
    for (const auto& c : cases) {
        auto page = HXModelPageInfo::makeWithContext(context.get());
        if (c.start != OBNotFound) page->setPageStartCharIndex(c.start);
        if (c.end != OBNotFound) page->setPageEndCharIndex(c.end);
        EXPECT_EQ(page->bodyStorageRange(), c.range) << c.start << " " << c.end;
    }
}

TEST(HXModelPageInfo, BodyBoxesJoinTheRootThroughThePageAndFlowPagesCountInThePaginatedNumbering) {
    auto context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("One", true, context.get());
    auto body = HXModelContentNodeBody::makeWithContext(context.get());
    auto page = HXModelFlowPageInfo::makeWithContext(context.get());
    body->addPageInfo(HXModelPageInfo::makeWithContext(context.get()));
    body->addPageInfo(page);
    page->setParent(node.get());
    node->setPageCount_forPresentationType(2, node->paginatedPresentationType());
    auto box = HXModelBodyTextInfo::makeWithContext_geometry(context.get(), nullptr);
    page->addBodyBoxInfo_insertContext(box);  // not in a root: no lifecycle calls
    EXPECT_EQ(box->parentInfo(), page.get());
    EXPECT_FALSE(page->floatingDrawableStorage()->isInDocumentRoot(root.get()));
    RVKAddToDocumentRoot(page.get(), root.get());
    EXPECT_TRUE(page->floatingDrawableStorage()->isInDocumentRoot(root.get()));
    EXPECT_EQ(page->relativePageIndexInParent(), 1u);
    EXPECT_EQ(page->absolutePageIndex(), 1u);
    EXPECT_EQ(box->bodyStorage(), nullptr);
    EXPECT_EQ(page->layoutClass(), nullptr);  // the page layout registers above the model

    OBAssertionCapture capture;
    page->setParentInfo(box.get());
    page->setOwningAttachment(box.get());
    EXPECT_FALSE(page->copyWithContext(context.get()));
    ASSERT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(capture.reports()[0].message, "HXModelPageInfos have no info parent");
    EXPECT_EQ(capture.reports()[1].message, "Can't set owning attachment on page info. It's a page.");
    EXPECT_EQ(page->parentInfo(), nullptr);
}
