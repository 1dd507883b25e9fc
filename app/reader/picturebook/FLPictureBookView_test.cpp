/*
 * Checks how the spread view places its pages, spine and shadow, and how the scroll view treats
 * gestures and touches. The views are built on their own with a fixed frame; a test sets
 * properties, forces a layout pass and reads frames or layer values back. The order matters:
 * setNeedsLayout marks the view and layoutIfNeeded does the work at once, so an expectation placed
 * before that pair would see the old geometry.
 */
#include "app/reader/picturebook/FLPictureBookView.h"

#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookWebView.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/WebDocumentView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class FLPictureBookViewTest : public UXToolkitTest {};

// Searches depth first and tests the starting view itself before its subviews, so the first match
// in subview order wins; null means no match. The result is a plain pointer that relies on the
// view tree to keep the view alive.
UXView* firstDescendant(UXView* view, const std::function<bool(UXView*)>& match) {
    if (match(view)) return view;
    for (const Ref<UXView>& sub : view->subviews())
        if (UXView* found = firstDescendant(sub.get(), match)) return found;
    return nullptr;
}

}  // namespace

TEST_F(FLPictureBookViewTest, LaysTheSpreadOutCentredWithThePagesInItsHalves) {
    Ref<FLPictureBookView> spread = FLPictureBookView::make({{0, 0}, {1024, 768}});
    Ref<UXView> left = UXView::make(), right = UXView::make();
    spread->setContentSize({300, 400});
    spread->setLeftContentView(left.get());
    spread->setRightContentView(right.get());
    // Two pages side by side without any scale: 2 × 300 by 400.
    EXPECT_TRUE(GFSizeEqualToSize(spread->actualSize(), GFSize{600, 400}));
    spread->setScale(1.5);
    spread->layoutIfNeeded();
    // A second pass over an unchanged view must leave the frames as they were, so layout may not
    // build on its own earlier result.
    spread->setNeedsLayout();
    spread->layoutIfNeeded();
    // At scale 1.5 a page is 450 × 600 and the spread 900 × 600, centred by (1024 - 900) / 2 = 62
    // and (768 - 600) / 2 = 84. The page frames below are relative to the content view, so they
    // start at 0 and 450.
    EXPECT_TRUE(GFRectEqualToRect(spread->contentView()->frame(), GFRectMake(62, 84, 900, 600)));
    EXPECT_TRUE(GFRectEqualToRect(left->frame(), GFRectMake(0, 0, 450, 600)));
    EXPECT_TRUE(GFRectEqualToRect(right->frame(), GFRectMake(450, 0, 450, 600)));
    // An ideal single page overrides the scale, and its halves are not rounded.
    spread->setIdealSinglePageSize({300.5, 400});
    spread->setNeedsLayout();
    spread->layoutIfNeeded();
    // The width is 2 × 300.5 = 601 although the scale is still 1.5, and the right page starts on
    // the half point.
    EXPECT_TRUE(GFSizeEqualToSize(spread->contentView()->frame().size, GFSize{601, 400}));
    EXPECT_DOUBLE_EQ(right->frame().origin.x, 300.5);
    EXPECT_DOUBLE_EQ(left->frame().size.width, 300.5);
}

TEST_F(FLPictureBookViewTest, PageViewsComeAndGo) {
    Ref<FLPictureBookView> spread = FLPictureBookView::make({{0, 0}, {600, 400}});
    Ref<UXView> page = UXView::make();
    spread->setLeftContentView(page.get());
    EXPECT_EQ(page->superview(), spread->contentView());
    spread->setLeftContentView(page.get());  // the same view again changes nothing
    EXPECT_EQ(spread->contentView()->subviews().size(), 1u);
    // The local reference keeps the page alive after its removal, so its superview can be read and
    // the same view reused on the right.
    spread->setLeftContentView(nullptr);
    EXPECT_EQ(page->superview(), nullptr);
    EXPECT_EQ(spread->leftContentView(), nullptr);
    // By key, as the accessibility reads them.
    spread->setRightContentView(page.get());
    EXPECT_EQ(obSendBoxed(spread.get(), obSel("rightContentView"), {}).object().get(), page.get());
}

TEST_F(FLPictureBookViewTest, SpineAndShadow) {
    Ref<FLPictureBookView> spread = FLPictureBookView::make({{0, 0}, {1000, 500}});
    spread->setContentSize({400, 500});
    // Without a shadow to take away the layer is left alone.
    spread->layer()->setShadowOffset({0, -3});
    spread->setNeedsLayout();
    spread->layoutIfNeeded();
    EXPECT_TRUE(GFSizeEqualToSize(spread->layer()->shadowOffset(), GFSize{0, -3}));
    spread->setDrawsSpine(true);
    // Stops the test when there is no picture, because its width is read below.
    ASSERT_TRUE(spread->gutter()->image()) << "the spine picture is a resource of the reader";
    spread->setDrawsShadow(true);
    spread->setScale(0.5);
    spread->setNeedsLayout();
    spread->layoutIfNeeded();
    const GFRect content = spread->contentView()->frame();
    const GFRect spine = spread->gutter()->frame();
    // The spine's width follows the scale, while its height is that of the content, whatever the
    // picture's own height.
    EXPECT_DOUBLE_EQ(spine.size.width, 0.5 * spread->gutter()->image()->size().width);
    EXPECT_DOUBLE_EQ(GFRectGetMidX(spine), GFRectGetMidX(content));
    EXPECT_DOUBLE_EQ(spine.size.height, content.size.height);
    EXPECT_FLOAT_EQ(spread->layer()->shadowOpacity(), 0.35f);
    // Blur radius and offset shrink with the pages, to 4.25 and 1.4 at scale 0.5; the opacity
    // above does not depend on the scale.
    EXPECT_DOUBLE_EQ(spread->layer()->shadowRadius(), 8.5 * 0.5);
    EXPECT_DOUBLE_EQ(spread->layer()->shadowOffset().height, 2.8 * 0.5);
    spread->setDrawsShadow(false);
    // Called directly, so the shadow is cleared without a layout pass.
    spread->_updateShadowPath();
    EXPECT_EQ(spread->layer()->shadowOpacity(), 0);
    EXPECT_FALSE(spread->layer()->shadowPath());
    spread->setDrawsSpine(false);
    EXPECT_EQ(spread->gutter()->superview(), nullptr);
}

TEST_F(FLPictureBookViewTest, AWebViewInASpreadTakesItsScale) {
    Ref<FLPictureBookView> spread = FLPictureBookView::make({{0, 0}, {600, 400}});
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {300, 400}});
    Ref<UXView> holder = UXView::make();
    holder->addSubview(web.get());
    // With no spread above it the web view sees a scale of 1.
    EXPECT_EQ(ancestorScale(web.get()), 1);
    spread->setScale(2.5);
    // The web view sits one level below the page view, so the scale has to be found by walking up
    // through the holder. It is set before the holder is inserted and must still be seen.
    spread->setLeftContentView(holder.get());
    EXPECT_EQ(ancestorScale(web.get()), 2.5);
}

TEST_F(FLPictureBookViewTest, TheScrollViewPansThroughAWebViewsLongPress) {
    Ref<FLPicturdEdorAcrollView> scroll = FLPicturdEdorAcrollView::make({{0, 0}, {600, 400}});
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {300, 400}});
    scroll->addSubview(web.get());
    // The document view lies somewhere inside the web view, so it is searched for by type instead
    // of by a fixed position.
    UXView* document = firstDescendant(web.get(), [](UXView* v) { return dynamic_cast<WebDocumentView*>(v) != nullptr; });
    ASSERT_TRUE(document);
    // No target is needed, as the test depends on where a recogniser is attached and not on its
    // firing.
    Ref<UXLongPressGestureRecognizer> webPress = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(nullptr, {});
    document->addGestureRecognizer(webPress.get());
    Ref<UXLongPressGestureRecognizer> otherPress = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(nullptr, {});
    web->addGestureRecognizer(otherPress.get());
    UXPanGestureRecognizer* pan = scroll->panGestureRecognizer();
    // The two presses are of the same class and differ in their view: the one on the document view
    // may not stop the pan, the one on the web view itself may.
    EXPECT_FALSE(scroll->gestureRecognizer_canBePreventedByGestureRecognizer(pan, webPress.get()));
    EXPECT_TRUE(scroll->gestureRecognizer_canBePreventedByGestureRecognizer(pan, otherPress.get()));
    // Another recogniser of the scroll view may always be prevented.
    EXPECT_TRUE(scroll->gestureRecognizer_canBePreventedByGestureRecognizer(scroll->pinchGestureRecognizer(), webPress.get()));
    // The arbitration asks the pan's delegate, the scroll view, by name.
    EXPECT_TRUE(obRespondsToSelector(scroll.get(), obSel("gestureRecognizer:canBePreventedByGestureRecognizer:")));
}

TEST_F(FLPictureBookViewTest, TheScrollViewKnowsWhileAFingerIsDown) {
    Ref<FLPicturdEdorAcrollView> scroll = FLPicturdEdorAcrollView::make({{0, 0}, {600, 400}});
    EXPECT_FALSE(scroll->touchInProgress());
    scroll->touchesBegan_withEvent({}, nullptr);
    EXPECT_TRUE(scroll->touchInProgress());
    scroll->touchesEnded_withEvent({}, nullptr);
    EXPECT_FALSE(scroll->touchInProgress());
    // A new touch raises the flag again, so that the cancellation below has something to clear;
    // without it the last expectation would hold anyway.
    scroll->touchesBegan_withEvent({}, nullptr);
    scroll->touchesCancelled_withEvent({}, nullptr);
    EXPECT_FALSE(scroll->touchInProgress());
}
