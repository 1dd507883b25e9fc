/*
 * Tests the volume view's layout, its two show switches, creation by class name and the passing of
 * images to the slider, in a program without an audio session. Both tests lay out a view 280 wide
 * and compare frames with the button's 34 and the gap of 8.
 */
#include "platform/ui/UXVolumeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

// This program has no audio session (the media layer binds it: see platform/media's volume tests).
class UXVolumeViewTest : public UXToolkitTest {};

TEST_F(UXVolumeViewTest, TheSliderSpansTheViewAndIsOffWithoutASession) {
    Ref<UXVolumeView> view = UXVolumeView::make({{0, 0}, {280, 60}});
    view->layoutIfNeeded();
    UXVolumeSlider* slider = view->volumeSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->superview(), view.get());
    EXPECT_DOUBLE_EQ(slider->frame().size.width, 280 - 34 - 8);  // the route button keeps the end
    // Half of the height of 60, whatever height the slider asks for.
    EXPECT_DOUBLE_EQ(GFRectGetMidY(slider->frame()), 30);
    EXPECT_EQ(view->sizeThatFits({500, 500}), (GFSize{500, UXVolumeView::preferredHeight}));
    // The lookup finds no session, and that is what disables the slider.
    EXPECT_FALSE(UXVolumeSlider::audioSession());
    EXPECT_FALSE(slider->isEnabled());
    view->setShowsVolumeSlider(false);
    EXPECT_TRUE(slider->isHidden());

    // Made by name (a storyboard's scene), with its slider.
    Ref<OBObject> made = obClassNamed("UXVolumeView")->makeInstance();
    auto* byName = dynamic_cast<UXVolumeView*>(made.get());
    ASSERT_TRUE(byName);
    byName->initWithFrame({{0, 0}, {100, 34}});
    EXPECT_TRUE(byName->volumeSlider());
    // Two and not four: a view made by name is initialised again, and the second pass must not add
    // another pair.
    EXPECT_EQ(byName->subviews().size(), 2u);  // the slider and the route button
}

TEST_F(UXVolumeViewTest, TheRouteButtonKeepsTheEndWhileShownAndTheImagesReachTheSlider) {
    Ref<UXVolumeView> view = UXVolumeView::make({{0, 0}, {280, 34}});
    view->layoutIfNeeded();
    ASSERT_TRUE(view->routeButton());
    EXPECT_FALSE(view->routeButton()->isHidden());
    EXPECT_DOUBLE_EQ(view->volumeSlider()->frame().size.width, 280 - 34 - 8);
    // The slider's 238, the gap of 8 and the button's 34 add up to 280, so the button ends flush
    // with the view.
    EXPECT_DOUBLE_EQ(GFRectGetMaxX(view->routeButton()->frame()), 280);
    view->setShowsRouteButton(false);
    // setShowsRouteButton only marks the layout as due; this call gives the slider its new width.
    view->layoutIfNeeded();
    EXPECT_TRUE(view->routeButton()->isHidden());
    EXPECT_DOUBLE_EQ(view->volumeSlider()->frame().size.width, 280);
    Ref<UXImage> thumb = UXImage::imageWithGFImage(GFImage::makeByDrawing({20, 20}, 1, false, [](GFContext&) {}));
    Ref<UXImage> track = UXImage::imageWithGFImage(GFImage::makeByDrawing({3, 3}, 1, false, [](GFContext&) {}));
    view->setVolumeThumbImage_forState(thumb, UXControlStateNormal);
    view->setMaximumVolumeSliderImage_forState(track, UXControlStateNormal);
    EXPECT_EQ(view->volumeThumbImageForState(UXControlStateNormal), thumb);
    // Only the normal state was given an image, so the highlighted state must fall back to it.
    EXPECT_EQ(view->volumeSlider()->maximumTrackImageForState(UXControlStateHighlighted), track);
    view->layoutIfNeeded();
    // The thumb stays the slider's last subview, showing the image.
    auto* last = dynamic_cast<UXImageView*>(view->volumeSlider()->subviews().back().get());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->image(), thumb);
    // The thumb takes its size from the image, not from the view's height of 34.
    EXPECT_EQ(last->frame().size, (GFSize{20, 20}));
}
