/*
 * Checks the bookkeeping of a content node body on its own, with no load run. The tests record ids
 * and page indexes for infos and read them back, then fill a body, attach it to a node and unload
 * it to see what is dropped.
 */
#include "HXModelContentNodeBody.h"

#include "app/textbook/model/HXGroupInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXModelContentNodeBody, AnIDGivenAgainMovesToTheSecondInfo) {
    auto context = RVPObjectContext::make();
    auto body = HXModelContentNodeBody::makeWithContext(context.get());
    auto first = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    auto second = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    body->setNodeUniqueID_forInfo("fig-1", first);
    // The second call must undo the first in both directions: the old info loses its id and the id
    // leads to the new info, so one entry remains instead of two.
    body->setNodeUniqueID_forInfo("fig-1", second);
    EXPECT_EQ(body->nodeUniqueIDForInfo(first.get()), "");
    EXPECT_EQ(body->nodeUniqueIDForInfo(second.get()), "fig-1");
    EXPECT_EQ(body->infoForNodeUniqueID("fig-1"), second);
    EXPECT_EQ(body->infos().size(), 1u);
}

TEST(HXModelContentNodeBody, PageIndexComesFromTheNearestRecordedParent) {
    auto context = RVPObjectContext::make();
    auto body = HXModelContentNodeBody::makeWithContext(context.get());
    auto group = HXGroupInfo::makeWithContext_geometry(context.get(), nullptr);
    auto inner = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    inner->setParentInfo(group.get());
    struct Case { uint64_t recorded; uint64_t answered; };
    // Only the group has an index, so inner's answer comes through its parent. 4 comes back as 4;
    // 1 << 33 needs more than 32 bits and is answered with OBNotFound, not with its low 32 bits,
    // which would read as page 0.
    for (const Case& c : {Case{4, 4}, Case{uint64_t(1) << 33, OBNotFound}}) {
        body->setRelativePageIndex_forInfo(c.recorded, group);
        EXPECT_EQ(body->relativePageIndexForInfo(inner.get()), c.answered);
    }
    EXPECT_EQ(body->relativePageIndexForInfo(nullptr), OBNotFound);
}

TEST(HXModelContentNodeBody, UnloadDropsContentAndChildrenStartWithGutterWithoutStorage) {
    auto context = RVPObjectContext::make();
    auto body = HXModelContentNodeBody::makeWithContext(context.get());
    auto page = HXModelPageInfo::makeWithContext(context.get());
    auto drawable = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    body->addPageInfo(page);
    body->addGutterDrawable_positioning_insertContext(drawable, HXWGutterObjectPositioning::makeWithContext(context.get()));
    body->setNodeUniqueID_forInfo("box", drawable);
    auto children = body->childEnumerator();
    // The two children are the gutter drawable and the page; no body storage was set, so none is
    // listed.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], Ref<OBObject>(drawable));
    EXPECT_EQ(page->parentContentNodeBody(), body);
    // Only a body a node has taken has content it could read again.
    EXPECT_FALSE(body->hasFlushableContent());
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
    body->setParent(node.get());
    EXPECT_TRUE(body->hasFlushableContent());
    body->unload();
    EXPECT_EQ(body->pageCount(), 0u);
    EXPECT_FALSE(body->hasFlushableContent());
    EXPECT_EQ(body->nodeUniqueIDForInfo(drawable.get()), "");
    // The test still holds the page, so unload has to clear the page's link back to the body.
    EXPECT_FALSE(page->parentContentNodeBody());
    EXPECT_TRUE(body->childEnumerator().empty());

    OBAssertionCapture capture;
    // A null drawable is reported once and nothing is recorded for the widget.
    body->setExpandedDrawable_forWidgetInfo(nullptr, drawable);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_FALSE(body->expandableInfoForWidgetInfo(drawable.get()));
}
