/*
 * Drives the lens view and the lookup controller directly, without gestures. The fixture puts a
 * target view and the lens next to each other in one root view, so a point given in the target's
 * coordinates must be converted before it shows up in the lens's frame. The tests then read back
 * the lens's images, frame, alpha and drawn pixels, and the style the lookup controller ends up
 * with.
 */
#include "app/reader/pageturning/FLLoupeView.h"

#include "app/reader/pageturning/FLLookupViewController.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FLLoupeViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        _root = UXView::make({{0, 0}, {600, 600}});
        // The target starts at (100, 100) in the root, so a target point gains 100 on both axes in
        // the lens's frame: (50, 150) becomes (150, 250).
        _target = UXView::make({{100, 100}, {300, 300}});
        _root->addSubview(_target.get());
        _loupe = FLLoupeView::makeWithTargetView(_target.get());
        _root->addSubview(_loupe.get());
    }
    // The lens drawn over a red page; the colour at its centre.
    GFPixel centreOfDrawing(bool inverted) {
        _target->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
        _loupe->setPageColor(UXColor::colorWithRed_green_blue_alpha(0.5, 0.5, 1, 1).get());
        _loupe->setShouldInvertContent(inverted);
        _loupe->presentAtPoint_animated({150, 150}, false);
        const GFSize size{_loupe->loupeWidth(), _loupe->loupeHeight()};
        // At scale 1 a point is one pixel, so half the lens's size in points is also the pixel
        // index of its centre.
        UXGraphicsBeginImageContextWithOptions(size, false, 1);
        _loupe->drawRect({{0, 0}, size});
        Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
        UXGraphicsEndImageContext();
        return image->gfImage()->pixelAt(size_t(size.width / 2), size_t(size.height / 2));
    }
    Ref<UXView> _root, _target;
    Ref<FLLoupeView> _loupe;
};

TEST_F(FLLoupeViewTest, TheLensImagesFollowItsOrientation) {
    EXPECT_FALSE(_loupe->isOpaque());
    EXPECT_FALSE(_loupe->isUserInteractionEnabled());
    UXImage* horizontal = _loupe->loupeMask();
    ASSERT_TRUE(horizontal);
    ASSERT_TRUE(_loupe->loupeSheen());
    EXPECT_GT(_loupe->loupeWidth(), _loupe->loupeHeight());
    _loupe->setIsVertical(false);
    EXPECT_EQ(_loupe->loupeMask(), horizontal) << "the same orientation keeps the images";
    _loupe->setIsVertical(true);
    EXPECT_NE(_loupe->loupeMask(), horizontal);
    EXPECT_LT(_loupe->loupeWidth(), _loupe->loupeHeight()) << "the vertical lens stands upright";
}

TEST_F(FLLoupeViewTest, TheLensSitsAboveTheFingerOrBesideItNeverPastTheLeftEdgeWhenVertical) {
    const GFFloat w = _loupe->loupeWidth(), h = _loupe->loupeHeight();
    EXPECT_EQ(_loupe->loupePointForPoint({200, 300}), (GFPoint{200 - std::floor(w / 2), 300 - h - 18}));
    _loupe->presentAtPoint_animated({50, 150}, false);
    EXPECT_EQ(_loupe->frame(), (GFRect{{150 - std::floor(w / 2), 250 - h - 18}, {w, h}})) << "target points, converted";
    EXPECT_EQ(_loupe->alpha(), 1);
    // In the root this is (0, 100); taking half the lens's width off x puts its left edge below 0.
    _loupe->moveToPoint({-100, 0});
    EXPECT_LT(_loupe->frame().origin.x, 0) << "a horizontal lens may leave the edge";
    _loupe->setIsVertical(true);
    const GFFloat vw = _loupe->loupeWidth(), vh = _loupe->loupeHeight();
    EXPECT_EQ(_loupe->loupePointForPoint({200, 300}), (GFPoint{200 - vw - 18, 300 - vh / 2}));
    // In the root x is 10. Taking off the lens's width and the 18 point gap would go below 0, so
    // the frame is held at 0.
    _loupe->moveToPoint({-90, 100});
    EXPECT_EQ(_loupe->frame().origin.x, 0);
    _loupe->dismissAnimated(false);
    EXPECT_EQ(_loupe->alpha(), 0);
    EXPECT_EQ(_loupe->frame().size, (GFSize{0, 0}));
}

TEST_F(FLLoupeViewTest, ANormalPageIsTintedByItsColourAndAnInvertedOneIsNot) {
    // Red at 255 times 0.5 is about 127, well under the limit of 200.
    const GFPixel tinted = centreOfDrawing(false);
    const GFPixel inverted = centreOfDrawing(true);
    // Multiplying red by the page colour halves it; the inverted lens shows the page as it is.
    EXPECT_LT(tinted.red, 200);
    EXPECT_GT(inverted.red, 200);
    EXPECT_LT(inverted.blue, 60);
}

TEST(FLLookupViewController, DarkThemesGiveTheDarkStyle) {
    for (const char* id : {"VXThemeTambleClassic", "VXThemeGray", "VXThemeBlack", "VXThemePageGray", "VXThemePageNight",
                           "VXThemdEdorahelfNight"})
        EXPECT_TRUE(FLLookupViewController::isDarkThemeIdentifier(id)) << id;
    EXPECT_FALSE(FLLookupViewController::isDarkThemeIdentifier("VXThemeSepia"));
    // The range covers only the first seven letters, "harbour", yet string() answers the whole
    // text.
    Ref<FLLookupViewController> lookup = FLLookupViewController::makeWithString_range("harbour lights", {0, 7});
    EXPECT_EQ(lookup->string(), "harbour lights");
    lookup->p_setDarkThemeEnabled(true);
    EXPECT_EQ(lookup->style(), UXLookupViewControllerStyleDark);
    // A null theme gives the light style, even straight after dark was switched on by hand.
    lookup->updateForTheme(nullptr);
    EXPECT_EQ(lookup->style(), UXLookupViewControllerStyleLight);
}

}  // namespace
