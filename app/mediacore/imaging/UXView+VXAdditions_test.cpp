/*
 * Checks the view functions on small view trees: which corners a mask cuts, which view a search
 * returns, what the debugging calls leave on the layer, and how windows compare with the screen.
 * The tests share a fixture because the device model belongs to the whole process and one of them
 * changes it.
 */
#include "app/mediacore/imaging/UXView+VXAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceModel.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

class UXViewVXAdditions : public ::testing::Test {
protected:
    void TearDown() override { PSDevice::currentDevice()->setModel(saved); }
    // Read when the fixture is built, before the test body runs, and put back in TearDown even if
    // an assertion ends the test early.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
};

// Whether the mask of a 20 × 20 view covers the point.
bool masks(UXView* view, GFFloat x, GFFloat y) {
    // A missing mask, or one that is not a shape, also gives false, so the checks that expect true
    // are what show that a mask was set.
    auto* shape = dynamic_cast<UXShapeLayer*>(view->layer()->mask().get());
    return shape && shape->path()->containsPoint(GFPoint{x, y}, false);
}

}  // namespace

TEST_F(UXViewVXAdditions, RoundedCornersOnlyWhereAsked) {
    Ref<UXView> view = UXView::make(GFRectMake(0, 0, 20, 20));
    setRoundedCorners_radius(view.get(), UXRectCornerTopLeft | UXRectCornerBottomRight, 8);
    // With radius 8 the arc's centre is (8, 8). The point is 7.5 away from it on each axis, about
    // 10.6 in all, and so lies outside the curve.
    EXPECT_FALSE(masks(view.get(), 0.5, 0.5));    // top left rounded
    EXPECT_TRUE(masks(view.get(), 19.5, 0.5));    // top right sharp
    EXPECT_TRUE(masks(view.get(), 0.5, 19.5));    // bottom left sharp
    EXPECT_FALSE(masks(view.get(), 19.5, 19.5));  // bottom right rounded
    EXPECT_TRUE(masks(view.get(), 10, 10));
}

TEST_F(UXViewVXAdditions, SearchesOfTheTree) {
    Ref<UXView> root = UXView::make(GFRectMake(0, 0, 100, 100));
    Ref<UXView> middle = UXView::make(GFRectMake(0, 0, 50, 50));
    Ref<UXImageView> deep = UXImageView::make(GFRectMake(10, 10, 10, 10));
    root->addSubview(middle.get());
    middle->addSubview(deep.get());
    EXPECT_EQ(subviewOfClass(root.get(), obClassOf<UXImageView>()), deep.get());
    // The image view is a view as well, but the direct subview is found first.
    EXPECT_EQ(subviewOfClass(root.get(), obClassOf<UXView>()), middle.get());
    EXPECT_EQ(subviewOfClass(deep.get(), obClassOf<UXView>()), nullptr);
    // The nearest match wins, so the answer is the middle view and not the root.
    EXPECT_EQ(ancestorOfClass(deep.get(), obClassOf<UXView>()), middle.get());
    EXPECT_EQ(ancestorOfClass(root.get(), obClassOf<UXView>()), nullptr);
    EXPECT_EQ(findFirstResponder(root.get()), nullptr);
    GFRect moved = adjustRectCenter_fromView(middle.get(), GFRectMake(0, 0, 4, 4), deep.get());
    // The centre (2, 2) of the rectangle becomes (12, 12) in the middle view, and taking off half
    // the size gives the origin (10, 10).
    EXPECT_EQ(moved, GFRectMake(10, 10, 4, 4));
}

TEST_F(UXViewVXAdditions, PopUpDebugBordersAndSnapshots) {
    Ref<UXView> view = UXView::make(GFRectMake(0, 0, 6, 4));
    attachPopUpAnimation(view.get());
    auto* popUp = dynamic_cast<UXKeyframeAnimation*>(view->layer()->animationForKey("popup").get());
    // An assertion that ends the test, because the lines below use the pointer.
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->keyPath(), "transform");
    EXPECT_EQ(popUp->duration(), 0.2);
    EXPECT_EQ(popUp->values().size(), 4u);
    EXPECT_FALSE(popUp->isRemovedOnCompletion());

    setDebugingBorderColor(view.get(), UXColor::redColor().get());
    EXPECT_EQ(view->layer()->borderWidth(), 1);
    EXPECT_TRUE(debugingBorderColor(view.get()));
    setDebugingBorderColor(view.get(), nullptr);
    EXPECT_EQ(view->layer()->borderWidth(), 0);
    debugHighlightView(view.get());
    EXPECT_EQ(view->layer()->borderWidth(), 2);
    EXPECT_EQ(view->layer()->cornerRadius(), 4);

    view->setBackgroundColor(UXColor::blueColor());
    Ref<UXImage> shot = snapshot(view.get());
    ASSERT_TRUE(shot);
    // The image's size is in points whatever its scale, while the plain bitmap below has one pixel
    // a point.
    EXPECT_EQ(shot->size(), (GFSize{6, 4}));
    EXPECT_EQ(shot->scale(), UXScreen::mainScreen()->scale());
    Ref<GFImage> bitmap = snapshot_cg(view.get());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 6u);
    // One side of zero is enough to count as empty.
    EXPECT_FALSE(snapshot(UXView::make(GFRectMake(0, 0, 0, 5)).get()));
}

TEST_F(UXViewVXAdditions, PartialScreenOnATabletInSplitView) {
    // Set before anything is read from the screen, so that the sizes below are the tablet's.
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    GFRect screen = UXScreen::mainScreen()->bounds();
    Ref<UXWindow> window = UXWindow::make(screen);
    window->makeKeyAndVisible();
    Ref<UXView> content = UXView::make(screen);
    window->addSubview(content.get());
    EXPECT_FALSE(vx_isPartialScreen(content.get()));
    EXPECT_TRUE(isViewSizeFullScreenInWindow_ignoreInWindowCheck(content.get(), window.get(), false));
    window->setFrame(GFRectMake(0, 0, screen.size.height, screen.size.width));  // turned: still the whole screen
    EXPECT_FALSE(vx_isPartialScreen(content.get()));
    // Only the window is resized here, since the partial-screen test measures the window and not
    // the view passed to it.
    window->setFrame(GFRectMake(0, 0, screen.size.width / 2, screen.size.height));  // split view
    EXPECT_TRUE(vx_isPartialScreen(content.get()));
    // The sides are exchanged on purpose: the view passes without the flag because it has no
    // window.
    Ref<UXView> loose = UXView::make(GFRectMake(0, 0, screen.size.height, screen.size.width));
    EXPECT_TRUE(isViewSizeFullScreenInWindow_ignoreInWindowCheck(loose.get(), nullptr, false));  // in no window: either way round
    EXPECT_FALSE(vx_isCompactWidth(loose.get()) && vx_isCompactHeight(loose.get()));
}
