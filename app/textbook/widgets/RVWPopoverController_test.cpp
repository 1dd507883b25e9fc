/*
 * Shows the pop-over controller in a test window and checks where its panel lands, what the
 * screen's pixels show, what closes it and which misuse it reports. Small test classes play the
 * provider, content controller, size settings and delegate; they are registered under runtime
 * names because the pop-over asks for them by selector. They record what they are told, so a test
 * presents, runs the clock past the fade and then reads the counters. The fixture builds a new
 * window and page for each test, and the Ref to the controller has to be held for as long as the
 * pop-over should stay up.
 */
#include "RVWPopoverController.h"

#include "RVWClipView.h"
#include "RVWPopoverControllerContentProvider.h"
#include "RVWPopoverControllerDisplayDelegate.h"
#include "RVWPopoverDismissGestureRecognizer.h"
#include "RVWPopoverTheme.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The natural size of the pop-up's content, as its frame view settings give it.
class TFrameViewSettings : public OBObject {
public:
    // Kept apart from the content view's own frame: a test that wants another natural size must
    // set both, as the shrinking test does.
    GFSize size{200, 100};
    GFSize frameViewSize() { return size; }
};

// The middle step of the size lookup: the provider's popupInfo leads here, frameViewSettings leads
// on, and frameViewSize gives the size.
class TPopUpInfo : public OBObject {
public:
    Ref<TFrameViewSettings> settings = adopt(new TFrameViewSettings());
    OBObject* frameViewSettings() { return settings.get(); }
};

// Records the frames and scales the pop-over lays its content out at.
class TContentController : public OBObject {
public:
    // The same view as the provider's content. It must be set before setFrame:scale: arrives,
    // since that call uses it unchecked.
    Ref<UXView> main;
    std::vector<double> scales;
    UXView* mainView() { return main.get(); }
    // Applies the frame but only notes the scale, so the length of the list is also the number of
    // layouts asked for.
    void setFrame_scale(GFRect frame, double scale) {
        main->setFrame(frame);
        scales.push_back(scale);
    }
};

// One object in both roles: it supplies the content and, as display delegate, hears mode changes
// and the request to stop canvas touches. It also keeps count of those calls.
class TProvider : public OBObject, public RVWPopoverControllerContentProvider, public RVWPopoverControllerDisplayDelegate {
public:
    // Empty until provider() fills it in.
    Ref<UXView> content;
    Ref<RVWPopoverTheme> theme = RVWPopoverTheme::make();
    Ref<TPopUpInfo> info = adopt(new TPopUpInfo());
    Ref<TContentController> controller = adopt(new TContentController());
    // The canvas scale the pop-over reads through "scale"; at 2 the default corner radius of 8 is
    // expected to become 16.
    double viewScale = 1;
    int teardowns = 0, canvasDisabled = 0;
    // Display modes in the order heard, so a test can check both their values and that none came
    // twice.
    std::vector<int64_t> modes;

    void teardown() override { ++teardowns; }
    OBObject* popupInfo() override { return info.get(); }
    UXView* popoverContentView() override { return content.get(); }
    RVWPopoverTheme* popoverTheme() override { return theme.get(); }
    OBObject* popoverContentController() override { return controller.get(); }
    double scale() override { return viewScale; }
    void displayModeDidChange(int64_t mode) override { modes.push_back(mode); }
    GFSize unscaledContentSizeForFillScreen() override { return {}; }
    void disableCanvasInteraction() override { ++canvasDisabled; }
};

// Counts the notice given before closing. Only that message is registered; the optional
// pass-through question keeps the interface's default answer of false.
class TPopoverDelegate : public OBObject, public RVWPopoverControllerDelegate {
public:
    int willDismiss = 0;
    void popoverControllerWillDismiss(OBObject*) override { ++willDismiss; }
};

// Makes the test classes known to the runtime, with the adopted protocols and selectors the
// pop-over looks for. The static's initializer runs once per process, so repeated calls from
// provider() do not register a class twice. A method added to a test class has to be exposed here
// too, or a lookup by name will not find it.
void registerOnce() {
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TFrameViewSettings, OBObject>("TRVWFrameViewSettings").exposed("frameViewSize", &TFrameViewSettings::frameViewSize);
        r.def<TPopUpInfo, OBObject>("TRVWPopUpInfo").adopts("RVWPopUpInfo").exposed("frameViewSettings", &TPopUpInfo::frameViewSettings);
        r.def<TContentController, OBObject>("TRVWPopoverContentController")
            .exposed("mainView", &TContentController::mainView)
            .exposed("setFrame:scale:", &TContentController::setFrame_scale);
        r.def<TProvider, OBObject>("TRVWPopoverContentProvider")
            .adopts("RVWPopoverControllerContentProvider")
            .adopts("RVWPopoverControllerDisplayDelegate")
            .exposed("teardown", &TProvider::teardown)
            .exposed("popupInfo", &TProvider::popupInfo)
            .exposed("popoverContentView", &TProvider::popoverContentView)
            .exposed("popoverTheme", &TProvider::popoverTheme)
            .exposed("popoverContentController", &TProvider::popoverContentController)
            .exposed("scale", &TProvider::scale)
            .exposed("displayModeDidChange:", &TProvider::displayModeDidChange)
            .exposed("unscaledContentSizeForFillScreen", &TProvider::unscaledContentSizeForFillScreen)
            .exposed("disableCanvasInteraction", &TProvider::disableCanvasInteraction);
        r.def<TPopoverDelegate, OBObject>("TRVWPopoverDelegate")
            .adopts("RVWPopoverControllerDelegate")
            .exposed("popoverControllerWillDismiss:", &TPopoverDelegate::popoverControllerWillDismiss);
        return true;
    }();
    (void)done;
}

// Builds a provider whose red content view is also its controller's main view, so a frame the
// controller sets can be read back from content. The mode is the theme's presentation mode (0 with
// an arrow, 1 centred over a scrim), not the display mode handed over when presenting. The
// settings keep their 200 x 100 whatever contentSize is.
Ref<TProvider> provider(GFSize contentSize, int64_t mode, double scale = 1) {
    registerOnce();
    Ref<TProvider> p = adopt(new TProvider());
    p->content = UXView::make({{0, 0}, contentSize});
    p->content->setBackgroundColor(UXColor::redColor());
    p->controller->main = p->content;
    p->theme->setPresentationMode(mode);
    p->viewScale = scale;
    return p;
}

// Green and blue must be low as well: white has red at 255 and would pass on that channel alone.
bool isRed(GFPixel p) { return p.red > 200 && p.green < 60 && p.blue < 60; }

// A white page filling a 768 x 1024 window. Less the margin of 15 on each side, the usable area is
// 738 x 994, the figures behind the placement tests.
class RVWPopoverControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({768, 1024});
        page = UXView::make(window->bounds());
        page->setBackgroundColor(UXColor::whiteColor());
        window->addSubview(page.get());
    }
    // Presents with display mode 1 and animation, then waits for the fade to end, so frames and
    // pixels are settled on return. The caller has to keep the returned Ref; dropping it destroys
    // the controller while its panel is up.
    Ref<RVWPopoverController> present(TProvider* p, GFRect target, uint64_t arrows = RVWPopoverController::ArrowAny) {
        Ref<RVWPopoverController> c = RVWPopoverController::initWithContentProvider(p);
        c->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
            target, page.get(), page->bounds(), arrows, 1, true);
        OBTestPump::runFor(0.2);  // past the fade
        return c;
    }
    // At a scale of 1 a pixel's index equals its position in points, so frames can be used to pick
    // pixels.
    Ref<GFImage> screen() { return UXWindow::screenImage(1)->gfImage(); }

    Ref<UXWindow> window;
    Ref<UXView> page;
};

// Doubling a copy doubles each length (radius 8 to 16, insets 8 and 12 to 16 and 24) and leaves
// opacity and colours as they were.
TEST_F(RVWPopoverControllerTest, ThemeScalesItsLengthsAndKeepsItsLook) {
    Ref<RVWPopoverTheme> theme = RVWPopoverTheme::make();
    Ref<RVWPopoverTheme> scaled = theme->copy();
    scaled->scaleWithFactor(2);
    EXPECT_DOUBLE_EQ(scaled->popoverCornerRadius(), 16);
    EXPECT_EQ(scaled->popoverContentInsets(), (GFEdgeInsets{16, 24, 16, 24}));
    EXPECT_EQ(scaled->popoverFadeSizes(), (GFEdgeInsets{8, 0, 8, 0}));
    EXPECT_DOUBLE_EQ(scaled->popoverShadowRadius(), 50);
    EXPECT_EQ(scaled->popoverShadowOffset(), (GFSize{0, 20}));
    EXPECT_DOUBLE_EQ(scaled->popoverStroke()->width(), 2);
    EXPECT_DOUBLE_EQ(scaled->popoverShadowOpacity(), 0.5);
    // Compares pointers: the copy shares the very same colour object.
    EXPECT_EQ(scaled->popoverBackgroundColor(), theme->popoverBackgroundColor());
    // The original is untouched.
    EXPECT_DOUBLE_EQ(theme->popoverCornerRadius(), 8);
    // The copy began with the same stroke object, so this holds only because scaling puts a new
    // stroke in its place instead of widening the shared one.
    EXPECT_DOUBLE_EQ(theme->popoverStroke()->width(), 1);
}

// Asks the placement methods directly, without presenting. A direction names where the arrow
// points, so a panel above its target has ArrowDown and one to its right has ArrowLeft.
TEST_F(RVWPopoverControllerTest, TabletPanelGoesWhereThereIsRoom) {
    struct Case {
        const char* what;
        GFRect target;
        uint64_t arrows;
        uint64_t direction;
    };
    // Panel 224 x 116 (content 200 x 100 with insets), outset by the 0.5 of its stroke.
    const Case cases[] = {
        {"room above", {{300, 600}, {40, 40}}, RVWPopoverController::ArrowAny, RVWPopoverController::ArrowDown},
        {"room below only", {{300, 40}, {40, 40}}, RVWPopoverController::ArrowAny, RVWPopoverController::ArrowUp},
        {"room to the right only", {{20, 400}, {40, 40}}, RVWPopoverController::ArrowLeft | RVWPopoverController::ArrowRight,
         RVWPopoverController::ArrowLeft},
        {"nothing permitted fits", {{300, 400}, {40, 40}}, RVWPopoverController::ArrowRight | RVWPopoverController::ArrowLeft,
         RVWPopoverController::ArrowLeft},
    };
    for (const Case& c : cases) {
        Ref<TProvider> p = provider({200, 100}, 0);
        Ref<RVWPopoverController> popover = RVWPopoverController::initWithContentProvider(p.get());
        const GFRect u = GFRectInset(page->bounds(), 15, 15);
        // The target is grown by 12 on each side to leave a gap. With the target's top at 600, the
        // grown top is 588, which leaves 573 above it down from the usable top of 15, and the
        // panel needs 117. With the top at 40 only 28 - 15 = 13 is left, so the panel goes below
        // and the arrow points up.
        EXPECT_EQ(popover->arrowDirectionForTarget_within(GFRectInset(c.target, -12, -12), u, c.arrows), c.direction) << c.what;
    }

    // Overlapping the top by at most 12 x s still points down; more, and there is no arrow: centred on the
    // target's top edge, then pushed inside.
    Ref<TProvider> p = provider({200, 100}, 0);
    Ref<RVWPopoverController> popover = RVWPopoverController::initWithContentProvider(p.get());
    const GFRect u = GFRectInset(page->bounds(), 15, 15);
    const GFSize wh = popover->boundsIncludingStroke().size;
    // With a height of 117 this is 15 - 12 + 117 = 120: the panel's top would be at 3, exactly 12
    // above the usable top of 15. One point less puts it at 2, and the arrow is given up. The
    // target is 1000 tall so that there is no room below either.
    const GFFloat justFits = 15 - 12 + wh.height;  // the grown target's top less the panel lands 12 above U
    EXPECT_EQ(popover->arrowDirectionForTarget_within({{300, justFits}, {40, 1000}}, u, RVWPopoverController::ArrowDown),
              RVWPopoverController::ArrowDown);
    EXPECT_EQ(popover->arrowDirectionForTarget_within({{300, justFits - 1}, {40, 1000}}, u, RVWPopoverController::ArrowDown),
              RVWPopoverController::ArrowNone);
    const GFRect e{{300, 60}, {40, 40}};
    // Centred on the target's top edge at 60, a panel 117 high would start at 60 - 58.5 = 1.5.
    // That is above the limit of 15, so the centre moves down to 15 + 58.5 = 73.5, while x stays
    // at the target's middle, 320.
    const GFPoint centre = popover->centreForArrowDirection_target_within(RVWPopoverController::ArrowNone, e, u);
    EXPECT_DOUBLE_EQ(centre.x, 320);
    EXPECT_DOUBLE_EQ(centre.y, 15 + wh.height / 2) << "pushed down inside the usable bounds";

    // An arrow near the panel's end keeps 15 x s + (radius + 14) x s from it.
    popover->view();
    // The target point lies 50 left of the panel, so the arrow is held at its nearest allowed
    // place: centre at 15 + 22 = 37, which with a width of 30 puts its left edge at 22. Its top
    // meets the panel's bottom edge.
    const GFRect arrow = popover->arrowBoundsForDirection_targetPoint(RVWPopoverController::ArrowDown, {-50, 0});
    EXPECT_DOUBLE_EQ(GFRectGetMidX(arrow), 15 + (8 + 14));
    EXPECT_DOUBLE_EQ(arrow.size.width, 30);
    EXPECT_DOUBLE_EQ(GFRectGetMinY(arrow), popover->view()->bounds().size.height);
}

// The whole path for the arrow style: the panel joins the page itself, with no scrim or close box,
// and the drawn screen is checked as well as the frames.
TEST_F(RVWPopoverControllerTest, TabletPopoverWithRoomAboveShowsItsFillAboveTheTarget) {
    Ref<TProvider> p = provider({200, 100}, 0);
    const GFRect target{{300, 600}, {40, 40}};
    Ref<RVWPopoverController> popover = present(p.get(), target);
    UXView* panel = popover->view();
    EXPECT_EQ(panel->superview(), page.get());
    EXPECT_TRUE(popover->isPopoverVisible());
    // The bottom edge may be at 600 - 25 = 575 at the lowest: the 12 the target is grown by, and
    // 13 more for the arrow.
    EXPECT_LE(GFRectGetMaxY(panel->frame()), GFRectGetMinY(target) - 12 - 13);
    EXPECT_DOUBLE_EQ(GFRectGetMidX(panel->frame()), 320);
    EXPECT_FALSE(popover->closeButton());
    EXPECT_FALSE(popover->scrimView());
    EXPECT_EQ(p->modes, (std::vector<int64_t>{1}));
    // Content that fits, shown with an arrow, leaves the canvas behind able to take touches.
    EXPECT_EQ(p->canvasDisabled, 0);

    Ref<GFImage> image = screen();
    // A null view converts to window coordinates, the ones the screen image is read in.
    const GFRect fill = panel->convertRect_toView(p->content->frame(), nullptr);
    EXPECT_TRUE(isRed(image->pixelAt(size_t(GFRectGetMidX(fill)), size_t(GFRectGetMidY(fill)))));
    EXPECT_FALSE(isRed(image->pixelAt(320, 620))) << "the target itself stays uncovered";
    // The arrow's tip, below the panel, is the panel's background; beside it the page shows (in the shadow).
    const GFPixel background{229, 229, 229, 255};
    // White 0.9 is 229.5 of 255, hence 229 with a tolerance of 2. Six points below the panel is
    // within the arrow at x 320, but beside it at x 200.
    EXPECT_TRUE(image->pixelAt(320, size_t(GFRectGetMaxY(panel->frame()) + 6)).isNear(background, 2));
    EXPECT_FALSE(image->pixelAt(200, size_t(GFRectGetMaxY(panel->frame()) + 6)).isNear(background, 2));
    popover->dismissPopoverAnimated(false);
    OBTestPump::runFor(0.2);
}

// In presentation mode 1 the target has no say in the place: the panel sits in the middle of the
// usable bounds, and scrim and close box come and go with it.
TEST_F(RVWPopoverControllerTest, PhonePopoverIsCentredOverAScrimWithItsCloseBox) {
    page->setFrame(UXScreen::mainScreen()->bounds());  // the phone's screen, drawn whole
    Ref<TProvider> p = provider({200, 100}, 1);
    Ref<RVWPopoverController> popover = present(p.get(), {{300, 600}, {40, 40}});
    Ref<UXView> panel(popover->view());  // held: a dismissal lets the view go
    const GFRect u = GFRectInset(page->bounds(), 15, 15);
    EXPECT_DOUBLE_EQ(GFRectGetMidX(panel->frame()), GFRectGetMidX(u));
    EXPECT_DOUBLE_EQ(GFRectGetMidY(panel->frame()), GFRectGetMidY(u));
    ASSERT_TRUE(popover->closeButton());
    EXPECT_EQ(popover->closeButton()->frame().size, (GFSize{35, 35}));
    // The box is centred 5 in from the panel's top left corner; half of its 35 is 17.5, so it
    // sticks out by 12.5 on both sides.
    EXPECT_EQ(popover->closeButton()->center(), (GFPoint{panel->frame().origin.x + 5, panel->frame().origin.y + 5}));
    ASSERT_TRUE(popover->scrimView());
    EXPECT_DOUBLE_EQ(popover->scrimView()->alpha(), 0.5);
    EXPECT_EQ(p->canvasDisabled, 1);

    Ref<GFImage> image = screen();
    EXPECT_TRUE(isRed(image->pixelAt(size_t(GFRectGetMidX(panel->frame())), size_t(GFRectGetMidY(panel->frame())))));
    const GFPixel dimmed = image->pixelAt(20, 20);
    EXPECT_NEAR(dimmed.red, 128, 2) << "white page under a scrim of half black";
    // Nine below the centre is still well inside the box's half height of 17.5.
    const GFPixel box = image->pixelAt(size_t(popover->closeButton()->center().x), size_t(popover->closeButton()->center().y) + 9);
    EXPECT_LT(box.red, 40) << "the close box's black disc shows above the panel's corner";

    // The close box closes it.
    popover->closeButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    OBTestPump::runFor(0.2);
    // Only the held Ref makes this check possible after the close; the box and scrim are asked of
    // the controller, which has let go of them.
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(popover->scrimView());
    EXPECT_FALSE(popover->closeButton());
}

// All three contents are wider than the 768 - 30 = 738 available. In mode 1, 900 has to shrink to
// about 0.82 and gets the double tap; 760 shrinks only to about 0.97 and does not. In mode 0 even
// 900 goes without.
TEST_F(RVWPopoverControllerTest, ContentLargerThanTheUsableBoundsIsShrunk) {
    struct Case { int64_t mode; GFSize content; bool doubleTap; };
    for (const Case& c : {Case{1, {900, 400}, true}, Case{1, {760, 400}, false}, Case{0, {900, 400}, false}}) {
        Ref<TProvider> p = provider(c.content, c.mode);
        // The natural size has to match the content view, or the pop-over would be told 200 x 100
        // for a much larger view.
        p->info->settings->size = c.content;
        Ref<RVWPopoverController> popover = present(p.get(), {{300, 600}, {40, 40}});
        const GFSize shown = popover->view()->bounds().size;
        EXPECT_LE(shown.width, 768 - 30) << c.content.width;
        // Width and height shrink by the same factor, so the proportions survive.
        EXPECT_NEAR(shown.width / shown.height, popover->originalViewSize().width / popover->originalViewSize().height, 0.01);
        // Presenting lays the content out once, at its final scale.
        ASSERT_EQ(p->controller->scales.size(), 1u);
        EXPECT_NEAR(p->controller->scales[0], shown.width / c.content.width, 0.01);
        EXPECT_EQ(bool(popover->doubleTapGR()), c.doubleTap) << c.content.width << " " << c.mode;
        if (c.doubleTap) {
            // A double tap on the panel switches the display mode, and the provider hears it.
            EXPECT_EQ(popover->doubleTapGR()->view(), popover->view());
            const GFRect panel = popover->view()->frame();
            // Sent as real touches through the window, so the recognizer has to tell a double tap
            // from a touch meant to close the pop-over.
            UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(panel), GFRectGetMidY(panel)}, 2);
            OBTestPump::runFor(0.5);
            // present() started in display mode 1, so the switch leads to 0, and the provider has
            // heard 1 and then 0.
            EXPECT_EQ(popover->displayMode(), 0);
            EXPECT_EQ(p->modes, (std::vector<int64_t>{1, 0}));
            EXPECT_TRUE(popover->isPopoverVisible());
        }
        popover->dismissPopoverAnimated(false);
        OBTestPump::runFor(0.2);
    }
}

// Follows the dismissing recognizer through a tap inside, a cancelled touch and a full touch
// outside; only the last closes the pop-over.
TEST_F(RVWPopoverControllerTest, ATouchOutsideClosesItWhenItLiftsAndOneInsideDoesNot) {
    Ref<TProvider> p = provider({200, 100}, 0);
    Ref<TPopoverDelegate> delegate = adopt(new TPopoverDelegate());
    Ref<RVWPopoverController> popover = RVWPopoverController::initWithContentProvider(p.get());
    popover->setDelegate(delegate.get());
    // Has no target, as it only serves as a page recognizer that must be let through beside the
    // dismissing one.
    Ref<UXTapGestureRecognizer> pageTap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    page->addGestureRecognizer(pageTap.get());
    popover->setPassThroughGestureRecognizers({pageTap});
    popover->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        {{300, 600}, {40, 40}}, page.get(), page->bounds(), RVWPopoverController::ArrowAny, 0, true);
    OBTestPump::runFor(0.2);
    UXGestureRecognizer* dismiss = popover->dismissGR();
    ASSERT_TRUE(dynamic_cast<RVWPopoverDismissGestureRecognizer*>(dismiss));
    EXPECT_EQ(dismiss->view(), page.get());
    // The pop-over itself answers this question about its recognizer, and says yes for those in
    // the pass-through list.
    EXPECT_TRUE(popover->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(dismiss, pageTap.get()));

    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const GFRect panel = popover->view()->frame();
    touch->tap({GFRectGetMidX(panel), GFRectGetMidY(panel)});
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(popover->isPopoverVisible()) << "a tap on the panel keeps it";

    // A touch that is cancelled closes nothing.
    size_t finger = touch->touchDown({50, 900});
    touch->touchCancel(finger);
    // Back at Possible, the recognizer is ready for the next touch.
    EXPECT_EQ(dismiss->state(), UXGestureRecognizerStatePossible);
    EXPECT_TRUE(popover->isPopoverVisible());

    finger = touch->touchDown({50, 900});
    EXPECT_EQ(dismiss->state(), UXGestureRecognizerStateBegan);
    EXPECT_TRUE(popover->isPopoverVisible()) << "it closes on the lift, not the touch";
    touch->touchUp(finger);
    // Visibility ends at once on the lift, while the view stays in the page until the fade is
    // over; hence the wait before the superview is checked.
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->willDismiss, 1);
    OBTestPump::runFor(0.2);
    EXPECT_FALSE(popover->view()->superview());
    EXPECT_FALSE(popover->dismissGR());
    // The old recognizer may be gone by now, so its pointer is only compared and never followed.
    EXPECT_TRUE(std::none_of(page->gestureRecognizers().begin(), page->gestureRecognizers().end(),
                             [&](const Ref<UXGestureRecognizer>& g) { return g.get() == dismiss; }));
}

// Errors are captured as reports, so each case can check both the message and that the pop-over
// was left in a sound state.
TEST_F(RVWPopoverControllerTest, MisuseIsReportedAndPresentsNothing) {
    OBAssertionCapture reports;
    EXPECT_FALSE(RVWPopoverController::initWithContentProvider(nullptr));
    EXPECT_TRUE(reports.contains("invalid nil value for 'contentProvider'"));

    // Covers zero in each dimension, not-a-number and infinity. Clearing the reports in each round
    // makes every size earn its own message.
    for (GFSize size : {GFSize{0, 100}, GFSize{NAN, 100}, GFSize{200, INFINITY}, GFSize{100, 0}}) {
        reports.clear();
        Ref<TProvider> p = provider(size, 0);
        Ref<RVWPopoverController> popover = present(p.get(), {{300, 600}, {40, 40}});
        EXPECT_TRUE(reports.contains("popover content size must be finite and above 0")) << size.width << "x" << size.height;
        EXPECT_FALSE(popover->isPopoverVisible());
        EXPECT_FALSE(popover->dismissGR());
        // Neither a panel nor a scrim may be left in the page after a refused presentation.
        EXPECT_EQ(page->subviews().size(), 0u);
    }

    reports.clear();
    Ref<TProvider> p = provider({200, 100}, 0);
    {
        // The inner block ends the controller's life while the provider lives on, so teardown can
        // be counted afterwards.
        Ref<RVWPopoverController> popover = present(p.get(), {{300, 600}, {40, 40}});
        popover->dismissPopoverAnimated(true);
        // False as soon as dismissal starts, with the fade still running, so the second call
        // counts as a repeat.
        EXPECT_FALSE(popover->isPopoverVisible());
        popover->dismissPopoverAnimated(true);
        EXPECT_TRUE(reports.contains("Dismissed the RVWPopoverController more than once."));
        OBTestPump::runFor(0.2);
    }
    EXPECT_EQ(p->teardowns, 1) << "the provider hears teardown when the controller goes";

    // Closed while it still fades in: touches come back once both fades are over.
    Ref<TProvider> quick = provider({200, 100}, 0);
    Ref<RVWPopoverController> early = RVWPopoverController::initWithContentProvider(quick.get());
    early->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        {{300, 600}, {40, 40}}, page.get(), page->bounds(), RVWPopoverController::ArrowAny, 1, true);
    // Short enough to land inside the fade-in, which the other tests take to be over after 0.2.
    OBTestPump::runFor(0.05);
    early->dismissPopoverAnimated(true);
    OBTestPump::runFor(0.3);
    EXPECT_FALSE(isIgnoringInteractionEvents());
    // Asks whether the view is loaded before calling view(), which could otherwise load a new one
    // just for the check.
    EXPECT_FALSE(early->isViewLoaded() && early->view()->superview());

    // Let go while shown: reported, and the provider still hears teardown.
    reports.clear();
    Ref<TProvider> left = provider({200, 100}, 0);
    // The returned Ref is not kept, so the controller goes at the end of this statement with its
    // recognizer still in place.
    present(left.get(), {{300, 600}, {40, 40}});
    EXPECT_TRUE(reports.contains("expected nil value for '_dismissGR'"));
    EXPECT_EQ(left->teardowns, 1);
}

// Before presenting, both arguments give false. Once the pop-over is up, false gives true in both
// modes, while true does so only for the arrow style, mode 0.
TEST_F(RVWPopoverControllerTest, RotationClosesOnlyAVisibleTabletPopover) {
    for (int64_t mode : {0, 1}) {
        Ref<TProvider> p = provider({200, 100}, mode);
        Ref<RVWPopoverController> popover = RVWPopoverController::initWithContentProvider(p.get());
        EXPECT_FALSE(popover->shouldDismissWhileRotating(true));
        EXPECT_FALSE(popover->shouldDismissWhileRotating(false));
        popover->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
            {{300, 600}, {40, 40}}, page.get(), page->bounds(), RVWPopoverController::ArrowAny, 0, true);
        OBTestPump::runFor(0.2);
        EXPECT_EQ(popover->shouldDismissWhileRotating(true), mode == 0);
        EXPECT_TRUE(popover->shouldDismissWhileRotating(false));
        popover->dismissPopoverAnimated(false);
        OBTestPump::runFor(0.2);
    }
}

// At a view scale of 2 the gradient replaces the plain background colour, and its layer is the
// background view's only sublayer.
TEST_F(RVWPopoverControllerTest, AGradientThemeBacksThePanelWithAGradient) {
    Ref<TProvider> p = provider({200, 100}, 0, 2);
    p->theme->setPopoverHasGradientBackground(true);
    Ref<RVWPopoverController> popover = present(p.get(), {{300, 600}, {40, 40}});
    UXView* background = popover->backgroundView();
    ASSERT_TRUE(background);
    EXPECT_FALSE(background->backgroundColor());
    ASSERT_EQ(background->layer()->sublayers().size(), 1u);
    auto* gradient = dynamic_cast<UXGradientLayer*>(background->layer()->sublayers()[0].get());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->colors().array().size(), 2u);
    const double g = 26;  // 13 x the scale of 2
    // The background reaches 26 beyond the panel on each side, so it is larger than the panel's
    // own bounds.
    EXPECT_EQ(background->frame(), GFRectInset(popover->view()->bounds(), -g, -g));
    // Gradient points are fractions of the layer, so starting at the panel's top edge means 26
    // divided by the background's full height.
    EXPECT_DOUBLE_EQ(gradient->startPoint().y, g / background->bounds().size.height);
    EXPECT_DOUBLE_EQ(popover->theme()->popoverCornerRadius(), 16) << "the theme is scaled by the view scale";
    popover->dismissPopoverAnimated(false);
    OBTestPump::runFor(0.2);
}

}  // namespace
