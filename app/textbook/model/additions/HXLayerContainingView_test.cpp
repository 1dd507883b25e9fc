/*
 * Checks that an added layer gets the view's layer as its parent and the screen's scale, and that
 * a view refuses to remove a layer hosted by another view.
 */
#include "HXLayerContainingView.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

TEST(HXLayerContainingView, HostsSublayersAtTheScreensScaleAndRemovesOnlyItsOwn) {
    Ref<HXLayerContainingView> view = HXLayerContainingView::make({{0, 0}, {100, 100}});
    Ref<UXLayer> ours = UXLayer::make();
    view->addSublayer(ours.get());
    EXPECT_EQ(ours->superlayer(), view->layer());
    EXPECT_EQ(ours->contentsScale(), RVUScreenScale());

    Ref<HXLayerContainingView> other = HXLayerContainingView::make();
    Ref<UXLayer> theirs = UXLayer::make();
    other->addSublayer(theirs.get());
    // Set up before the refused removal, so that the report it makes can be looked up afterwards.
    OBAssertionCapture capture;
    view->removeSublayer(theirs.get());
    EXPECT_EQ(theirs->superlayer(), other->layer());
    EXPECT_TRUE(capture.contains("this isn't one of our sublayers"));
    view->removeSublayer(ours.get());
    EXPECT_EQ(ours->superlayer(), nullptr);
    EXPECT_FALSE(view->allowLayerDelegate());
}
