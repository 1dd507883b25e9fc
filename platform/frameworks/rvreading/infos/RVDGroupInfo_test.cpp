/*
 * Checks the parent link between a group and its children, how a drawable's placement answers
 * follow its attachment, and what a plain info says about its layout and rep classes. Each test
 * builds its own object context and infos, so no info carries over to the next.
 */
#include "RVDGroupInfo.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

TEST(RVDGroupInfo, ChildrenTakeTheGroupAsParentAndLoseItOnRemoval) {
    auto ctx = RVPObjectContext::make();
    auto group = RVDGroupInfo::makeWithContext_geometry(ctx.get(), RVDInfoGeometry::make());
    auto a = RVDDrawableInfo::makeWithContext_geometry(ctx.get(), RVDInfoGeometry::make());
    auto b = RVDDrawableInfo::makeWithContext_geometry(ctx.get(), RVDInfoGeometry::make());
    group->addChildInfo(a);
    group->addChildInfo(b);
    EXPECT_EQ(a->parentInfo(), group.get());
    ASSERT_EQ(group->childInfos().size(), 2u);
    group->removeChildInfo(a.get());
    group->removeChildInfo(a.get());  // absent: nothing
    EXPECT_EQ(a->parentInfo(), nullptr);
    EXPECT_EQ(group->childCount(), 1u);
    // The child's link to its parent is weak, so dropping the test's reference ends the group
    // while b lives on and then reports no parent.
    group = nullptr;
    EXPECT_EQ(b->parentInfo(), nullptr);
}

TEST(RVDDrawableInfo, PlacementFollowsTheOwningAttachment) {
    auto ctx = RVPObjectContext::make();
    auto info = RVDDrawableInfo::makeWithContext_geometry(ctx.get(), RVDInfoGeometry::make());
    EXPECT_TRUE(info->isFloatingAboveText());
    auto attachment = make<OBObject>();
    info->setOwningAttachment(attachment.get());
    info->setPlacement(RVDDrawableInfo::RVDPlacementInline);
    EXPECT_FALSE(info->isFloatingAboveText());
    EXPECT_TRUE(info->isInlineWithText());
    EXPECT_TRUE(info->isAttachedToBodyText());
    EXPECT_FALSE(info->isAnchoredToText());
}

TEST(RVDInfo, LayoutAndRepClassesAreNoneUntilNamed) {
    auto info = RVDInfo::makeWithContext_geometry(RVPObjectContext::make().get(), RVDInfoGeometry::make());
    EXPECT_EQ(info->layoutClass(), nullptr);
    EXPECT_EQ(info->repClass(), nullptr);
    // A registered name is found, so the nulls above are RVDInfo's own answers and not the sign of
    // an empty registry.
    EXPECT_NE(obClassNamed("RVDGroupInfo"), nullptr);
}
