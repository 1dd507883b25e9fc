/*
 * Builds gutter items from infos, runs them through a layout controller and compares the resulting
 * frames with expected numbers. A test makes its info with gutter(), and layOut() then creates the
 * layouts, attaches a delegate and validates again. The delegate's compact flag picks the branch
 * under test: frames taken from the infos on a page, or the centred box with its thirds in compact
 * flow. The fixture keeps the controller and delegate behind the raw layout pointer, so a pointer
 * from one layOut() must not be used after the next.
 */
#include "app/textbook/widgets/HXWGutterLayout.h"

#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The path's natural size equals the frame's size and the angle is 0, so a frame passed in here
// can be compared directly with the laid-out one.
Ref<RVDInfo> drawable(RVPObjectContext* context, GFRect frame) {
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size, 0), nullptr,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
}

// The tolerance absorbs the rounding of thirds such as 280 / 3. A NaN in the actual frame fails
// too, since no comparison with it holds, and the NAN case below relies on that.
void expectRect(GFRect actual, GFRect expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6);
}

class HXWGutterLayoutTest : public ::testing::Test {
protected:
    // On the page a 90 by 60 stage has its centre at x 745 and the background at x 740. Compact
    // flow is expected to centre both in the left third, so that page offset must not show up
    // there.
    Ref<HXWGutterInfo> gutter(GFSize stage, bool background = true, bool title = true) {
        Ref<HXWGutterInfo> info = HXWGutterInfo::makeWithContext(context.get());
        info->setStageInfo(drawable(context.get(), {{700, 40}, stage}));
        if (background) info->setBackgroundShape(drawable(context.get(), {{690, 30}, {100, 80}}));
        if (title) info->setTitleShape(hxwTestTextBox(context.get(), "Figure 1"));
        return info;
    }
    // The layout holds its delegate weakly, so the fixture's reference is what keeps the compact
    // answer alive while a test reads frames.
    HXWGutterLayout* layOut(HXWGutterInfo* info, bool compactFlow, GFFloat boundsWidth) {
        controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({Ref<RVDInfo>(info)});
        controller->validateLayouts();
        auto* layout = dynamic_cast<HXWGutterLayout*>(controller->layoutForInfo(info));
        if (!layout) return nullptr;
        // On a page, or in a compact flow presentation of the bounds.
        delegate = THXWFixedLayoutDelegate::make(HXWWidgetLayoutDelegate::HXWWidgetLayoutModePage, {{0, 0}, {boundsWidth, 900}}, compactFlow);
        layout->setDelegate(delegate.get());
        // The first pass creates the layout; setting the delegate invalidates its frame and
        // children, and this pass computes them again under the delegate's answers.
        controller->validateLayouts();
        return layout;
    }
    // Text layouts are passed over even when their info matches, so null for the title shape means
    // that it has no layout as a shape.
    RVDLayout* childFor(HXWGutterLayout* layout, const RVDInfo* info) {
        for (const auto& child : layout->children())
            if (auto* l = dynamic_cast<RVDLayout*>(child.get()); l && l->info() == info && !dynamic_cast<RVWPLayout*>(l))
                return l;
        return nullptr;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDLayoutController> controller;
    Ref<THXWFixedLayoutDelegate> delegate;
};

}  // namespace

// Width is min(bounds, 414) - 40, not below 0, and height is max(stage + 20, 120). For 600 wide
// and a 150 high stage that gives 374 by 170, with x = (600 - 374) / 2 = 113.
TEST_F(HXWGutterLayoutTest, InCompactFlowTheBoxIsCentredAtMost414LessFortyWideAndAtLeast120High) {
    struct Case {
        GFFloat boundsWidth, stageHeight;
        GFRect box;
    } cases[] = {
        {320, 60, {{20, 0}, {280, 120}}},
        {600, 150, {{113, 0}, {374, 170}}},
        {414, 100, {{20, 0}, {374, 120}}},
        {30, 60, {{15, 0}, {0, 120}}},  // narrower than the side room: no width, never a negative one
        {NAN, 60, {{0, 0}, {0, 120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boundsWidth << " wide, stage " << c.stageHeight << " high");
        Ref<HXWGutterInfo> info = gutter({90, c.stageHeight});
        HXWGutterLayout* layout = layOut(info.get(), true, c.boundsWidth);
        ASSERT_TRUE(layout);
        expectRect(layout->geometry()->frame(), c.box);
    }
}

TEST_F(HXWGutterLayoutTest, OnThePageTheItemAndItsChildrenStandWhereTheirInfosSay) {
    Ref<HXWGutterInfo> info = gutter({90, 60});
    // The item's own position must differ from its children's, so that a frame taken from the
    // wrong info would be noticed.
    info->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({680, 20}, {120, 100}, 0));
    HXWGutterLayout* layout = layOut(info.get(), false, 320);
    ASSERT_TRUE(layout);
    expectRect(layout->geometry()->frame(), {{680, 20}, {120, 100}});
    ASSERT_EQ(layout->children().size(), 3u) << "background, stage and title shape";
    expectRect(childFor(layout, info->stageInfo())->geometry()->frame(), {{700, 40}, {90, 60}});
    EXPECT_TRUE(childFor(layout, info->titleShape())) << "the title is laid out as its shape";
    EXPECT_FALSE(layout->compactTitleLayout());
    EXPECT_EQ(layout->dependentLayouts().size(), 3u);
    EXPECT_TRUE(layout->dependentsRelyOnSize());
}

// The box is 280 by 120: the left third is 93.3 wide; the background (100 by 80) sets the stage's scale.
TEST_F(HXWGutterLayoutTest, InCompactFlowTheStageFillsTheLeftThirdAndTheTitleTextTheRightTwoThirds) {
    Ref<HXWGutterInfo> info = gutter({90, 60});
    HXWGutterLayout* layout = layOut(info.get(), true, 320);
    ASSERT_TRUE(layout);
    // Scale is the smaller of 93.33 / 100 and 120 / 80, so about 0.933. The stage becomes 84 by 56
    // around the centre (46.67, 60), with its origin near (4.67, 32).
    const GFFloat third = 280.0 / 3, scale = third / 100;
    EXPECT_NEAR(layout->p_scaleToFitStage(), scale, 1e-9);
    expectRect(childFor(layout, info->stageInfo())->geometry()->frame(),
               {{third / 2 - 45 * scale, 60 - 30 * scale}, {90 * scale, 60 * scale}});
    expectRect(childFor(layout, info->backgroundShape())->geometry()->frame(),
               {{0, 60 - 40 * scale}, {third, 80 * scale}});
    EXPECT_FALSE(childFor(layout, info->titleShape())) << "the title shape gives way to its text";
    RVWPLayout* title = layout->compactTitleLayout();
    ASSERT_TRUE(title);
    // Compares pointers: the compact title lays out the shape's own storage, not a copy.
    EXPECT_EQ(layout->compactStorage(), static_cast<RVWPShapeInfo*>(info->titleShape())->containedStorage());
    EXPECT_EQ(layout->children().back().get(), title) << "the text comes last";
    // The right part starts at 93.33 and is 186.67 wide; the inset of 10 on each side leaves
    // 166.67 by 100.
    expectRect(title->geometry()->frame(), {{third + 10, 10}, {2 * third - 20, 100}});
}

TEST_F(HXWGutterLayoutTest, ATitleWithoutTextAndAMissingBackgroundKeepTheCompactBoxWhole) {
    // Both flags are off so that the helper adds neither a background nor its own title; the title
    // set next is the one without storage.
    Ref<HXWGutterInfo> info = gutter({90, 60}, false, false);
    info->setTitleShape(hxwTestTextBox(context.get(), "", false));
    HXWGutterLayout* layout = layOut(info.get(), true, 320);
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->compactTitleLayout()) << "no storage: the title shape stays";
    EXPECT_TRUE(childFor(layout, info->titleShape()));
    // Without a background the stage itself is fitted into the third.
    const GFFloat third = 280.0 / 3, scale = std::min(third / 90, 120.0 / 60);
    // The width limits the scale: 93.33 / 90 is about 1.037 against 120 / 60 = 2, so the stage is
    // enlarged and spans the whole third.
    expectRect(childFor(layout, info->stageInfo())->geometry()->frame(),
               {{third / 2 - 45 * scale, 60 - 30 * scale}, {90 * scale, 60 * scale}});
}
