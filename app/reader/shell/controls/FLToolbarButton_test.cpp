/*
 * Exercises the toolbar button in a test window: taps in the enlarged touch area, the observable
 * highlight, the title fade and the compact-bar image scale. The last test covers the text
 * highlight view instead, reading pixels from the image it draws. Changes that wait for layout are
 * followed by an explicit layout call, while the highlight view's setters can be checked straight
 * away.
 */
#include "app/reader/shell/controls/FLToolbarButton.h"

#include "app/mediacore/views/UXView+VXToolbar.h"
#include "app/reader/shell/controls/FLTextHighlightView.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <vector>

namespace {
// Counts the taps it receives through the registered action selector.
class TToolbarTarget : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};
}  // namespace

class FLToolbarButtonTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the registry is shared between them, so the static
        // initialiser registers the target class only the first time.
        static bool once = [] {
            OBRegistry::shared().def<TToolbarTarget, OBObject>("TShellToolbarTarget").exposed("tapped:", &TToolbarTarget::tapped);
            return true;
        }();
        (void)once;
    }
};

TEST_F(FLToolbarButtonTest, TapsWithinItsInsetsAndHighlightIsObservable) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<FLToolbarButton> button = FLToolbarButton::make();
    EXPECT_EQ(button->frame(), GFRectZero);
    button->setFrame({{100, 100}, {30, 30}});
    // Negative insets enlarge the touch area: the frame runs from 100 to 130 on each axis, so
    // touches count from 90 to 140. The tap at (92, 92) is outside the frame but inside that area.
    button->setTouchInsets({-10, -10, -10, -10});
    Ref<TToolbarTarget> target = make<TToolbarTarget>();
    button->addTarget_action_forControlEvents(target.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
    std::vector<bool> highlights;
    Ref<OBKeyValueObservation> token =
        obObserve(button.get(), "highlighted", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary& change) {
            highlights.push_back(change["new"].boolValue());
        });
    window->addSubview(button.get());
    commit();
    UXTouchDriver::driverForWindow(window.get())->tap({92, 92});
    EXPECT_EQ(target->taps, 1);
    // One tap reports two changes: highlighted when the touch goes down, and cleared when it
    // lifts.
    EXPECT_EQ(highlights, (std::vector<bool>{true, false}));
    EXPECT_TRUE(obIsKindOfClass(button.get(), obClassNamed("VXTouchInsetsButton")));
}

TEST_F(FLToolbarButtonTest, TitleCrossFadesOnlyWhenAskedAndShown) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<FLToolbarButton> button = FLToolbarButton::make({{0, 0}, {80, 30}});
    // The title is new and the state is shown, so the absent window is the only thing that
    // prevents the fade.
    button->setTitle_forState_allowAnimation("Back", UXControlStateNormal, true);
    EXPECT_FALSE(button->layer()->animationForKey("FLToolbarButtonTitle"));  // not in a window yet
    window->addSubview(button.get());
    commit();
    button->setTitle_forState_allowAnimation("Back", UXControlStateNormal, true);
    EXPECT_FALSE(button->layer()->animationForKey("FLToolbarButtonTitle"));  // unchanged
    // All the conditions hold now: animation allowed, state shown, button in a window and title
    // changed.
    button->setTitle_forState_allowAnimation("Page 12", UXControlStateNormal, true);
    EXPECT_TRUE(button->layer()->animationForKey("FLToolbarButtonTitle"));
    // The new title can be read at once; the fade affects only its appearance.
    EXPECT_EQ(button->titleForState(UXControlStateNormal), "Page 12");
    // Runs 0.25 seconds against a fade of 0.2, leaving a margin for the animation to be removed.
    OBTestPump::runFor(FLToolbarButton::titleFadeDuration + 0.05);
    EXPECT_FALSE(button->layer()->animationForKey("FLToolbarButtonTitle"));
    // The title does change here, so only the false flag keeps the fade away.
    button->setTitle_forState_allowAnimation("Ahead", UXControlStateNormal, false);
    EXPECT_FALSE(button->layer()->animationForKey("FLToolbarButtonTitle"));
}

TEST_F(FLToolbarButtonTest, MiniBarShrinksTheImage) {
    Ref<FLToolbarButton> button = FLToolbarButton::make({{0, 0}, {44, 44}});
    // The picture is left blank because the test reads only the image view's transform, never its
    // pixels.
    Ref<GFImage> dot = GFImage::makeByDrawing({20, 20}, 1, false, [](GFContext&) {});
    button->setImage_forState(UXImage::imageWithGFImage(dot), UXControlStateNormal);
    // Goes through the view-level function, so the next check also shows that the call reaches the
    // button's own method.
    VXToolbarUpdateForMiniBarState(button.get(), true);
    EXPECT_TRUE(button->isInMiniBar());
    // The button only marks itself as needing layout, so the transform is not updated until this
    // runs.
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->transform().a, FLToolbarButton::miniBarImageScale);
    VXToolbarUpdateForMiniBarState(button.get(), false);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->transform().a, 1);
}

TEST_F(FLToolbarButtonTest, HighlightViewDrawsItsTypeInsideItsInsets) {
    Ref<FLTextHighlightView> view = FLTextHighlightView::make({{0, 0}, {40, 20}});
    Ref<OBObject> owner = make<OBObject>();
    view->setOwner(owner.get());
    EXPECT_EQ(view->owner(), owner);
    // No window or layout pass is needed, because the setter draws immediately.
    view->setHighlightType(2);
    ASSERT_TRUE(view->image());
    const GFImage& drawn = *view->image()->gfImage();
    // Copied out because the setters below replace the image. It includes the zoom, which is still
    // 1, so it can serve as the base for the later width check.
    const GFFloat s = drawn.scale();
    // pixelAt takes pixels, so the view's centre (20, 10) in points is multiplied by the scale.
    GFPixel middle = drawn.pixelAt(size_t(20 * s), size_t(10 * s));
    EXPECT_GT(middle.blue, middle.red);  // type 2 is blue
    // Insets of 10 on the left and right leave the fill between x = 10 and x = 30, so the sample
    // at x = 2 must be transparent.
    view->setContentInsets({0, 10, 0, 10});
    GFPixel edge = view->image()->gfImage()->pixelAt(size_t(2 * s), size_t(10 * s));
    EXPECT_EQ(edge.alpha, 0);
    view->setCurrentScale(2);
    // Doubling the zoom doubles the pixel width: with s at 2, 40 points become 160 pixels.
    EXPECT_EQ(view->image()->gfImage()->width(), size_t(40 * s * 2));
    // A negative scale is ignored, so the earlier 2 remains.
    view->setCurrentScale(-1);
    EXPECT_EQ(view->currentScale(), 2);
    view->setLightenBlend(true);
    EXPECT_EQ(view->layer()->compositingFilter(), OBValue("lighten"));
    // Clears the test's own strong reference; the view holds the owner weakly and so must now
    // report none.
    owner = nullptr;
    EXPECT_FALSE(view->owner());
}
