/*
 * Drives a table of contents controller through its shroud, its status bar answers and the methods
 * its base class leaves to subclasses, with two doubles for its surroundings. One double is a
 * contents screen whose intro media can be switched on; the other is a book screen that serves as
 * delegate, properties provider and status bar owner at once. The fixture registers both, builds
 * the controller around them and puts its view in a visible window. Tests then set flags on the
 * doubles, call the controller and read back layers, transforms and recorded calls.
 */
#include "app/textbook/navigation/HXTOCViewController.h"

#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"

#include <vector>

namespace {

// A table of contents with intro media it can switch on.
class TTOC : public HXTOCViewController {
public:
    bool mediaActive = false;
    Ref<UXViewController> media = UXViewController::make();
    UXViewController* impl_media() { return media.get(); }
    bool impl_active() { return mediaActive; }
};

// One object fills all three roles, so a test steers the controller through mayShroud and reads
// what it was told from backgroundHidden.
class TBookScreen : public OBObject, public HXTOCViewControllerDelegate, public HXStatusBarOwner,
                    public HXBookPropertiesProvider {
public:
    bool mayShroud = true;
    std::vector<bool> backgroundHidden;
    bool tocViewControllerMayBeShrouded(HXTOCViewController*) override { return mayShroud; }
    // Both forms append to the same list and the animated flag is dropped, so a test sees the
    // values in call order whichever form is used.
    void setStatusBarBackgroundHidden(bool hidden) override { backgroundHidden.push_back(hidden); }
    void setStatusBarBackgroundHidden_animated(bool hidden, bool) override { backgroundHidden.push_back(hidden); }
    UXLayer* statusBarLayer() override { return nullptr; }
};

void registerDoubles() {
    // The static's initializer runs on the first call only, so the class names are defined once
    // although each test's set-up comes here.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // TTOC's methods are not C++ overrides. These names tie them to the controller, which is
        // how flipping mediaActive changes its answers.
        r.def<TTOC, HXTOCViewController>("THXTOC")
            .factory([] { return Ref<OBObject>(UXViewController::makeController<TTOC>()); })
            .dispatched("introMediaViewController", &TTOC::impl_media)
            .dispatched("introMediaControllerIsActive", &TTOC::impl_active);
        r.def<TBookScreen, OBObject>("THXBookScreen")
            .adopts("HXTOCViewControllerDelegate")
            .adopts("HXStatusBarOwner")
            .adopts("HXBookPropertiesProvider")
            .exposed("tocViewControllerMayBeShrouded:", &TBookScreen::tocViewControllerMayBeShrouded)
            .exposed("setStatusBarBackgroundHidden:", &TBookScreen::setStatusBarBackgroundHidden)
            .exposed("setStatusBarBackgroundHidden:animated:", &TBookScreen::setStatusBarBackgroundHidden_animated)
            .exposed("statusBarLayer", &TBookScreen::statusBarLayer);
        return true;
    }();
    (void)once;
}

}  // namespace

class HXTOCViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        toc = HXTOCViewController::makeWithBookPropertiesDelegate_delegate<TTOC>(screen.get(), screen.get());
        toc->setStatusBarOwner(screen.get());
        toc->view()->setFrame({{0, 0}, {320, 480}});
        window->addSubview(toc->view());
    }
    void TearDown() override {
        // The current device is shared, so its model is put back here; an idiom set by one test
        // would otherwise carry over into the next.
        PSDevice::currentDevice()->setModel(savedModel);
        UXToolkitTest::TearDown();
    }
    void useIdiom(PSDeviceIdiom idiom) {
        // Starts from the saved model, not the current one, so only the idiom differs however
        // often a test calls this.
        PSDeviceModel model = savedModel;
        model.idiom = idiom;
        PSDevice::currentDevice()->setModel(model);
    }

    PSDeviceModel savedModel = PSDevice::currentDevice()->model();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TBookScreen> screen = make<TBookScreen>();
    Ref<TTOC> toc;
};

TEST_F(HXTOCViewControllerTest, MadeWithItsTwoDelegates) {
    EXPECT_EQ(toc->delegate(), screen.get());
    EXPECT_EQ(toc->bookPropertiesDelegate(), screen.get());
    EXPECT_EQ(toc->shroudedFraction(), 0);
    EXPECT_EQ(toc->shroudOverlayView(), nullptr);
    EXPECT_TRUE(toc->paginatedTOCShowsStatusBar());
    EXPECT_FALSE(toc->statusBarShouldBeHidden());
    EXPECT_EQ(toc->preferredStatusBarStyle(), UXStatusBarStyleLightContent);
}

TEST_F(HXTOCViewControllerTest, TheShroudDarkensEverywhereAndEnlargesOnlyOnPhones) {
    struct Case { PSDeviceIdiom idiom; double fraction; GFFloat scale; };
    // On a phone the scale is 1 + 0.3 × fraction, so 1 gives 1.3 and 0.5 gives 1.15; on a pad it
    // stays 1. The constant is widened from float because the scale is compared exactly, and a
    // double 0.3 would differ in its low digits.
    const Case cases[] = {
        {PSDeviceIdiomPad, 1, 1},
        {PSDeviceIdiomPad, 0.5, 1},
        {PSDeviceIdiomPhone, 1, GFFloat(double(0.3f) + 1)},
        {PSDeviceIdiomPhone, 0.5, GFFloat(0.5 * double(0.3f) + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.idiom) + " " + std::to_string(c.fraction));
        useIdiom(c.idiom);
        // Starts each case from an unscaled view, so a scale left by the case before cannot pass
        // for this one's.
        toc->view()->layer()->setTransform(UXTransform3DIdentity);
        toc->setShroudedFraction_animated_duration(c.fraction, false, 0);
        RVWPassThroughView* veil = toc->shroudOverlayView();
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->superview(), toc->view());
        EXPECT_FLOAT_EQ(veil->layer()->opacity(), float(c.fraction));
        EXPECT_EQ(toc->view()->layer()->transform().m11, c.scale);
        EXPECT_EQ(toc->view()->layer()->transform().m22, c.scale);
        EXPECT_EQ(toc->view()->layer()->transform().m33, 1);
        toc->setShroudedFraction_animated_duration(0, false, 0);
        EXPECT_EQ(toc->shroudOverlayView(), veil);  // made once, reused
    }
}

TEST_F(HXTOCViewControllerTest, TheSameFractionTwiceDoesNothingTheSecondTime) {
    // On a phone both the overlay's opacity and the view's scale change, so an animation is
    // expected on each of the two layers.
    useIdiom(PSDeviceIdiomPhone);
    toc->setShrouded_animated_duration(true, true, 0.3);
    UXLayer* veil = toc->shroudOverlayView()->layer();
    EXPECT_NE(veil->animationForKey("shadeAnimation"), nullptr);
    EXPECT_NE(toc->view()->layer()->animationForKey("shadeAnimation"), nullptr);
    // The 0.3 second animation has to finish and leave the layer first; while it was still there,
    // the last check could not tell it from a new one.
    commit();
    OBTestPump::runFor(1);
    EXPECT_EQ(veil->animationForKey("shadeAnimation"), nullptr);
    toc->setShrouded_animated_duration(true, true, 0.3);
    EXPECT_EQ(veil->animationForKey("shadeAnimation"), nullptr);
    EXPECT_EQ(toc->shroudedFraction(), 1);
}

TEST_F(HXTOCViewControllerTest, AScreenThatForbidsTheShroudKeepsItClear) {
    toc->setShroudedFraction(1);
    EXPECT_EQ(toc->shroudedFraction(), 1);
    screen->mayShroud = false;
    // The two entry points differ once the screen forbids the shroud. This one leaves the fraction
    // at 1 even though it asks for a clear view, while setShroudedFraction(0.5) below goes through
    // and lands on 0, taking the overlay's opacity with it.
    toc->setShrouded_animated_duration(false, false, 0);
    EXPECT_EQ(toc->shroudedFraction(), 1);  // left as it was
    toc->setShroudedFraction(0.5);
    EXPECT_EQ(toc->shroudedFraction(), 0);
    EXPECT_FLOAT_EQ(toc->shroudOverlayView()->layer()->opacity(), 0);
}

TEST_F(HXTOCViewControllerTest, WhileIntroMediaPlaysItDecidesTheStatusBar) {
    struct Case { bool active; bool force; bool mediaDecides; };
    // Of the four combinations only active media without forced visibility hands the decision
    // over; forcing the bar visible wins over playing media.
    const Case cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.active) + std::to_string(c.force));
        toc->mediaActive = c.active;
        toc->setForceStatusBarVisible(c.force);
        // Emptied after the setters, so the list holds only what the next query causes. Asking
        // prefersStatusBarHidden has a side effect: it tells the owner exactly once whether to
        // hide the bar's background.
        screen->backgroundHidden.clear();
        EXPECT_FALSE(toc->prefersStatusBarHidden());
        EXPECT_EQ(screen->backgroundHidden, std::vector<bool>{c.mediaDecides});
        UXViewController* expected = c.mediaDecides ? toc->media.get() : nullptr;
        EXPECT_EQ(toc->childViewControllerForStatusBarStyle(), expected);
        EXPECT_EQ(toc->childViewControllerForStatusBarHidden(), expected);
    }
}

TEST_F(HXTOCViewControllerTest, WhatSubclassesSupplyIsReportedInTheBase) {
    Ref<HXTOCViewController> base =
        HXTOCViewController::makeWithBookPropertiesDelegate_delegate<HXTOCViewController>(nullptr, nullptr);
    // Has to exist before the calls below to collect their reports. Each of the five files one
    // report, and those with a result still return a neutral value.
    OBAssertionCapture capture;
    EXPECT_FALSE(base->animatesPageDuringTransition());
    EXPECT_EQ(base->rectForPageThumbnailAtIndex_chapterIndex_inLayer(0, 0, nullptr), GFRectZero);
    EXPECT_FALSE(base->closeButtonIsNeeded());
    EXPECT_FALSE(base->introMediaControllerIsOffscreen());
    base->didTransitionFromCanvas();
    ASSERT_EQ(capture.reports().size(), 5u);
    EXPECT_EQ(capture.reports()[0].method, "-[HXTOCViewController animatesPageDuringTransition]");
    EXPECT_TRUE(capture.contains("Abstract method"));
    // Asked after the count was checked, so the five reports do not cover these two, which have
    // plain defaults: no media, and the controller's own view.
    EXPECT_EQ(base->introMediaViewController(), nullptr);
    EXPECT_EQ(base->viewToShroud(), base->view());
}
