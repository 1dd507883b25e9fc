/*
 * Takes one layout through the page, the expanded mode and the loss of its delegate. A small host
 * answers the layout's questions from two fields, so a step changes a field, sets the delegate
 * again and validates before it reads the frame and the children.
 */
#include "app/textbook/widgets/scene/HXWSceneLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {

class TWidgetHost : public OBObject, public HXWWidgetLayoutDelegate {
public:
    // 0 leaves the widget on the page; the test sets 1 for expanded.
    int64_t mode = 0;
    GFRect bounds{{0, 0}, {1024, 768}};
    int64_t widgetLayoutMode(OBObject*) override { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return true; }
    GFRect widgetLayoutBounds() override { return bounds; }
};

}  // namespace

// On the page the poster is the one child and the stage stands where the book put it; expanded the stage takes the
// host's bounds and the poster goes.
TEST(HXWSceneLayout, ThePosterOnThePageTheHostsBoundsExpanded) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWSceneInfo> info =
        HXWSceneInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({30, 40}, {300, 200}));
    // The poster's position is relative to the stage, so {0, 0} with the stage's own size covers
    // it whole. The image data is null because the test looks at layout alone.
    Ref<RVDImageInfo> poster =
        RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 200}), nullptr);
    info->setPlaceholderImage(poster);
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    Ref<HXWSceneLayout> layout = HXWSceneLayout::makeWithInfo(info.get());
    layout->setDelegate(host.get());
    layout->validate();
    EXPECT_FALSE(layout->isExpanded());
    EXPECT_TRUE(layout->isReflowablePresentation());
    ASSERT_EQ(layout->children().size(), 1u);
    EXPECT_EQ(static_cast<RVDLayout*>(layout->children()[0].get())->info(), poster.get());
    EXPECT_EQ(layout->dependentLayouts().size(), 1u);
    EXPECT_EQ(layout->frameInRoot(), (GFRect{{30, 40}, {300, 200}}));

    host->mode = 1;
    // Writing the field tells the layout nothing; setting the same delegate again is what
    // invalidates the frame and the children.
    layout->setDelegate(host.get());
    layout->validate();
    EXPECT_TRUE(layout->isExpanded());
    EXPECT_TRUE(layout->children().empty());
    EXPECT_EQ(layout->frameInRoot(), (GFRect{{0, 0}, {1024, 768}}));

    // No validation is needed before the check below, since isExpanded asks the delegate afresh.
    layout->setDelegate(nullptr);
    EXPECT_FALSE(layout->isExpanded()) << "no delegate, no expanded presentation";
}
