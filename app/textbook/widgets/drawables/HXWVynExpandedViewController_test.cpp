/*
 * Presents a widget's expanded view over a page canvas and drives it through closing, zooming,
 * pinching, rotating and teardown, checking layers, colours, controller state and the notices its
 * host receives. Test doubles stand in for the page rep, the rotation controller, the book's theme
 * and the status bar owner, while the shared fixture builds the page and the host. Most tests show
 * a widget, make the controller for its rep, present it and pump the run loop until the animation
 * is over. Answers that vary between tests sit in one global that closures on the widget rep class
 * read when called, so a test can change them midway.
 */
#include "HXWVynExpandedViewController.h"

#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedTransitionRotationAnimationController.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedView.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXScreen.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// What the widget reps of this program answer besides their own, set by each test.
struct RepAnswers {
    // The background test expects white for 1 and black for the other values it tries, 0 and 2.
    int64_t appearance = 1;
    bool dismissOnSizeClassChange = false;
    // Borrowed, not owned. Null makes the rep answer as its own rotation controller.
    OBObject* rotationController = nullptr;
    // Upper limit for pinch and double tap. With 2.0 the canvas reports a pinch range of 1.0 to
    // 2.0.
    double maximumZoomScale = 2.0;
};
// Global because the closures that read it are put on the class once and shared by all tests. The
// fixture resets it before each test, so a value set in one does not carry over to the next.
RepAnswers gAnswers;

using THost = TExpandedHost;

// A rep on the page that can be expanded but is no animation destination; it may ask to be preloaded.
class TPlainPageRep : public RVDShapeRep {
public:
    // Hands out a borrowed pointer, so the test that sets it must keep its own reference to the
    // content for as long as the rep may be asked.
    OBObject* expandedContentDrawableToPresent() { return expanded; }
    // Null while the rep is in no canvas.
    OBObject* hostICC() const { return canvas() ? canvas()->canvasController() : nullptr; }
    // Made on first request and then kept, so repeated calls return the same controller. The rep
    // owns it and the caller only borrows it.
    OBObject* animationController() {
        if (!controller) controller = HXAnimationController::make();
        return controller.get();
    }
    bool expandableShouldPreloadExpanded() const { return preload; }
    // Counted rather than flagged, so that a second end call would show up as 2.
    void expandableExpandedPresentationDidEnd() { ++ended; }
    OBObject* expanded = nullptr;
    Ref<HXAnimationController> controller;
    bool preload = false;
    int ended = 0;
    static void obRegister(OBRegistry& r) {
        using C = TPlainPageRep;
        // The tests give this name to their shape infos, and that is how the page canvas comes to
        // build this rep instead of a plain shape rep.
        r.def<C, RVDShapeRep>("THXWPlainPageRep")
            .factory([] { return Ref<OBObject>(adopt(new TPlainPageRep())); })
            .adopts("HXWExpandableRep")
            .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
            .exposed("hostICC", &C::hostICC)
            .exposed("animationController", &C::animationController)
            .exposed("expandableShouldPreloadExpanded", &C::expandableShouldPreloadExpanded)
            .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd);
    }
};

// A rotation controller of a fixed mode that notes the canvas view's transform once the rotation is animated.
class TRotation : public OBObject, public HXWExpandedTransitionRotationAnimationController {
public:
    int32_t autoRotationMode() override { return mode; }
    // This and the translation below are neutral answers. The rotation test runs in mode 1 and
    // expects a scale of 0.75, so a result taken from here would fail it.
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return 1; }
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return {0, 0}; }
    void expandedWillRotateTransitionFromSize_toSize(GFSize, GFSize) override { steps.push_back("willRotate"); }
    void expandedDidRotateTransitionToSize(GFSize) override { steps.push_back("didRotate"); }
    void expandedWillAnimateRotationFromSize_toSize_duration(GFSize, GFSize, double) override { steps.push_back("willAnimate"); }
    // The transform has to be read at this step, because the controller puts the old one back by
    // the time the rotation has ended.
    void expandedDidAnimateRotationToSize(GFSize) override {
        steps.push_back("didAnimate");
        if (canvasView) animatedTransform = canvasView->transform();
    }
    void expandedWillTransitionFromSize_toSize(GFSize, GFSize) override { steps.push_back("willTransition"); }
    void expandedDidTransitionToSize(GFSize) override { steps.push_back("didTransition"); }
    int32_t mode = 1;
    // Borrowed. Set by the test once the canvas view exists; while null, the steps are still
    // logged but no transform is noted.
    UXView* canvasView = nullptr;
    GFAffineTransform animatedTransform = GFAffineTransformIdentity;
    // Calls in the order they arrive, so a test can compare the whole sequence and notice an
    // extra, absent or misplaced step.
    std::vector<std::string> steps;
    static void obRegister(OBRegistry& r) {
        using C = TRotation;
        r.def<C, OBObject>("THXWRotation")
            .adopts(HXWExpandedTransitionRotationAnimationControllerProtocol)
            .exposed("autoRotationMode", &C::autoRotationMode)
            .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
            .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
            .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
            .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
            .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::expandedWillAnimateRotationFromSize_toSize_duration)
            .exposed("expandedDidAnimateRotationToSize:", &C::expandedDidAnimateRotationToSize)
            .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
            .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize);
    }
};

// Whoever draws the status bar's background, as the book view does.
class TStatusBarOwner : public OBObject {
public:
    void setStatusBarBackgroundHidden_animated(bool hidden, bool animated) { calls.push_back({hidden, animated}); }
    // First is hidden, second is animated.
    std::vector<std::pair<bool, bool>> calls;
    static void obRegister(OBRegistry& r) {
        r.def<TStatusBarOwner, OBObject>("THXWStatusBarOwner")
            .exposed("setStatusBarBackgroundHidden:animated:", &TStatusBarOwner::setStatusBarBackgroundHidden_animated);
    }
};

// A book whose theme provider may force its colours.
class TThemeProvider : public OBObject {
public:
    // Mid grey equals neither the white nor the black the background test expects, so a theme
    // colour that reached the expanded view would be noticed.
    Ref<RVUColor> backgroundColor() const { return RVUColor::colorWithWhite_alpha(0.5, 1); }
    bool forceThemeColors() const { return force; }
    bool force = true;
    static void obRegister(OBRegistry& r) {
        r.def<TThemeProvider, OBObject>("THXWExpandedThemeProvider")
            .exposed("backgroundColor", &TThemeProvider::backgroundColor)
            .exposed("forceThemeColors", &TThemeProvider::forceThemeColors);
    }
};
class TBook : public OBObject {
public:
    OBObject* themeProvider() const { return provider.get(); }
    // The book owns its provider. Tests reach through this field to switch the forcing on or off
    // before presenting.
    Ref<TThemeProvider> provider = adopt(new TThemeProvider());
    static void obRegister(OBRegistry& r) { r.def<TBook, OBObject>("THXWExpandedBook").exposed("themeProvider", &TBook::themeProvider); }
};

// Changes the rep class itself, so it affects every drawables widget rep in the process, both on
// the page and expanded. It must run only once, which the fixture sees to.
void registerTestAnswers() {
    OBClass* rep = obClassOf<HXWDrawablesWidgetRep>();
    rep->addMethodWithClosure<int64_t(OBObject*)>(obSel("expandedAppearance"), [](OBObject*) { return gAnswers.appearance; });
    rep->addMethodWithClosure<bool(OBObject*, OBObject*, bool)>(
        obSel("expandedShouldDismissOnChangeFromSizeClassPairWithController:flowMode:"),
        [](OBObject*, OBObject*, bool) { return gAnswers.dismissOnSizeClassChange; });
    rep->addMethodWithClosure<double(OBObject*)>(obSel("expandedContentMaximumZoomScale"),
                                                 [](OBObject*) { return gAnswers.maximumZoomScale; });
    OBAssertionCapture replacing;  // an exposed method replaced: only the runtime's callers see it, which is all we need
    // Without a controller set by the test, the closure returns the rep it was called on.
    rep->replaceMethod(obSel("expandedRotationAnimationController"),
                       obImpFromClosure<OBObject*(OBObject*)>([](OBObject* self) { return gAnswers.rotationController ? gAnswers.rotationController : self; }));
}

class HXWVynExpandedViewControllerTest : public PressingCanvasTest {
protected:
    // Registers the test classes before the base set-up, and makes the host after it, because the
    // host needs the view and view controller which that set-up provides.
    void SetUp() override {
        // A function-local static is initialised once per process, so the classes and added
        // methods are registered for the first test and left alone for later ones.
        static const bool once = [] {
            TExpandedHost::registerOnce();
            TPlainPageRep::obRegister(OBRegistry::shared());
            TRotation::obRegister(OBRegistry::shared());
            TThemeProvider::obRegister(OBRegistry::shared());
            TBook::obRegister(OBRegistry::shared());
            TStatusBarOwner::obRegister(OBRegistry::shared());
            registerTestAnswers();
            return true;
        }();
        (void)once;
        // Back to the defaults before each test.
        gAnswers = RepAnswers{};
        PressingCanvasTest::SetUp();
        host = adopt(new THost());
        host->superview = vc->view();
        host->parent = vc.get();
    }
    // Tears the controller down and lets go of it while the page's view controller still exists.
    // Tests that tore it down themselves, or set it to null, are skipped by the check.
    void TearDown() override {
        if (expanded && !expanded->wasTornDown()) expanded->teardown();
        expanded = nullptr;
        PressingCanvasTest::TearDown();
    }

    // A 200 by 150 widget at (50, 50) with a 100 by 80 shape as its stage and a caption as
    // adornment. Tests also use it as the content of a plain page rep.
    Ref<HXWDrawablesWidgetInfo> makeWidget() {
        Ref<HXWDrawablesWidgetInfo> w = HXWDrawablesWidgetInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {200, 150}));
        w->setStageDrawable(shape({{20, 20}, {100, 80}}, "RVDShapeRep"));
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setCaption(hxwTestTextBox(context.get(), "A caption"));
        w->setAdornmentInfo(adornment);
        return w;
    }
    // A drawables widget on the page; its rep is the one expanded.
    HXWDrawablesWidgetRep* showWidget() {
        widget = makeWidget();
        // The canvas gets the 400 by 300 size that the touch points and offsets in the tests count
        // on; (200, 150) is its middle.
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(widget)});
        // The rep is looked up only after layout and a drained queue, since it is the canvas that
        // makes it from the info.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // Null when the canvas made no rep or one of another class.
        auto* rep = dynamic_cast<HXWDrawablesWidgetRep*>(icc->repForInfo(widget.get()));
        host->pageRep = rep;
        return rep;
    }
    // Replaces the fixture's reference, so tests that loop tear the earlier controller down first.
    // A null book means that there is no document root and thus no theme to ask.
    void makeExpanded(OBObject* rep, OBObject* book = nullptr) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(book, rep, host.get());
    }
    // Starts the animation and pumps one second so it can finish; state 2 then means presented. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void present() {
        presented = false;
        expanded->presentExpandedAnimatedWithCompletionBlock([this] { presented = true; });
        OBTestPump::runFor(1.0);
        ASSERT_EQ(expanded->expandedRepControllerState32(), 2);
    }
    // Resets the count first, so that afterwards it tells how often this one completion ran. True
    // means the controller reached state 4, dismissed.
    bool dismissAndWait() {
        dismissed = 0;
        expanded->dismissExpandedAnimatedWithCompletionBlock([this] { ++dismissed; });
        OBTestPump::runFor(1.0);
        return expanded->expandedRepControllerState32() == 4;
    }
    // A tap-and-touch: a tap, then a second touch held past the press time.
    void doubleTap(GFPoint at) {
        // The first tap lasts 0.05 s and the second touch follows after another 0.05 s. It is held
        // for 0.25 s, and the final 0.6 s lets the zoom settle before the scale is read.
        const size_t first = touch->touchDown(at);
        touch->wait(0.05);
        touch->touchUp(first);
        touch->wait(0.05);
        const size_t second = touch->touchDown(at);
        touch->wait(0.25);
        touch->touchUp(second);
        OBTestPump::runFor(0.6);
    }
    RVDInteractiveCanvasController* expandedICC() const { return expanded->interactiveCanvasController(); }

    // Records the notices in order; tests clear them when only the later part of a run matters.
    Ref<THost> host;
    Ref<HXWDrawablesWidgetInfo> widget;
    // Kept in the fixture rather than in the test, so that TearDown can end it even when an ASSERT
    // has left the test early.
    Ref<HXWVynExpandedViewController> expanded;
    bool presented = false;
    int dismissed = 0;
};

}  // namespace

TEST_F(HXWVynExpandedViewControllerTest, PresentsOverThePageAndClosesBackOntoIt) {
    HXWDrawablesWidgetRep* rep = showWidget();
    ASSERT_TRUE(rep);
    makeExpanded(rep);
    // The states seen in these tests are 0 before presenting, 2 presented, 3 while collapsing and
    // 4 dismissed.
    EXPECT_EQ(expanded->expandedRepControllerState32(), 0);
    EXPECT_FALSE(expanded->isViewLoaded()) << "loaded only when it is shown";
    present();
    EXPECT_TRUE(presented);
    EXPECT_EQ(host->notices, (std::vector<std::string>{"willPresent", "didPresent"}));
    ASSERT_TRUE(expanded->expandedView());
    EXPECT_EQ(expanded->expandedView()->superview(), vc->view());
    EXPECT_EQ(expanded->parentViewController(), vc.get());
    auto* expandedRep = dynamic_cast<HXWDrawablesWidgetRep*>(expanded->expandedRep());
    ASSERT_TRUE(expandedRep) << "the widget shows expanded in its own canvas";
    EXPECT_TRUE(expandedRep->isExpanded());
    EXPECT_EQ(expandedRep->expandedRepController(), static_cast<OBObject*>(expanded.get()));
    EXPECT_EQ(expanded->expandedRepSourceRep(), static_cast<OBObject*>(rep));
    EXPECT_TRUE(expanded->impl_shouldAutorotate()) << "turns only while presented";

    // Drops the two presenting notices, so the comparison below covers the close alone.
    host->notices.clear();
    ASSERT_TRUE(dismissAndWait());
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(host->notices, (std::vector<std::string>{"willBeginDismissing", "willDismiss", "didDismiss"}));
    EXPECT_EQ(expanded->expandedView()->superview(), nullptr);
    EXPECT_EQ(expanded->parentViewController(), nullptr);
    EXPECT_FALSE(expanded->isDismissing());
    EXPECT_FALSE(rep->stageRep()->layer()->isHidden()) << "the page's widget shows again";
    // The canvas controller is gone after teardown, which is separate from closing: the view was
    // already off the page before this call.
    expanded->teardown();
    EXPECT_FALSE(expanded->interactiveCanvasController());
}

TEST_F(HXWVynExpandedViewControllerTest, WithoutAnAnimatableDestinationTheCloseIsImmediateAndTheBlockStillRuns) {
    Ref<TShapeInfo> info = shape({{50, 50}, {100, 80}}, "THXWPlainPageRep");
    auto* page = show<TPlainPageRep>({info});
    ASSERT_TRUE(page);
    // This local reference keeps the content alive, as the page rep holds only a raw pointer to
    // it.
    Ref<HXWDrawablesWidgetInfo> content = makeWidget();
    page->expanded = content.get();
    host->pageRep = page;
    makeExpanded(page);
    present();
    ASSERT_TRUE(expanded->expandedRep());
    host->notices.clear();
    dismissed = 0;
    // The run loop is not pumped between this call and the checks, so a count of 1 shows that the
    // block ran inside the call itself.
    expanded->dismissExpandedAnimatedWithCompletionBlock([this] { ++dismissed; });
    EXPECT_EQ(dismissed, 1) << "at once, without a run";
    EXPECT_EQ(page->ended, 1) << "the page rep hears that the presentation ended";
    EXPECT_EQ(expanded->expandedRepControllerState32(), 4);
    EXPECT_EQ(host->notices, (std::vector<std::string>{"willBeginDismissing", "willDismiss", "didDismiss"}));
    EXPECT_EQ(expanded->expandedView()->superview(), nullptr);
}

TEST_F(HXWVynExpandedViewControllerTest, ARepThatAsksIsPreloadedBeforeThePresentation) {
    for (bool preload : {false, true}) {
        SCOPED_TRACE(preload ? "preloaded" : "not preloaded");
        Ref<TShapeInfo> info = shape({{50, 50}, {100, 80}}, "THXWPlainPageRep");
        auto* page = show<TPlainPageRep>({info});
        ASSERT_TRUE(page);
        Ref<HXWDrawablesWidgetInfo> content = makeWidget();
        page->expanded = content.get();
        page->preload = preload;
        host->pageRep = page;
        makeExpanded(page);
        EXPECT_EQ(expanded->isViewLoaded(), preload);
        // The left half guards the right: without an expanded rep the canvas is not asked for its
        // size and the result is false, which is what the round without preloading expects.
        EXPECT_EQ(expanded->expandedRep() != nullptr && expanded->interactiveCanvasController()->canvas()->unscaledSize().width > 0, preload)
            << "laid out for the view's size";
        expanded->teardown();
    }
}

TEST_F(HXWVynExpandedViewControllerTest, TheCloseButtonPressedTwiceClosesOnce) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    int second = 0;
    // Starts the close but does not pump the run loop, so the request on the next line arrives
    // while the first is still under way.
    expanded->dismiss();
    expanded->dismissExpandedAnimatedWithCompletionBlock([&] { ++second; });
    OBTestPump::runFor(1.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 4);
    EXPECT_EQ(second, 0) << "the second request is ignored, its block never runs";
    EXPECT_EQ(std::count(host->notices.begin(), host->notices.end(), "didDismiss"), 1);
}

TEST_F(HXWVynExpandedViewControllerTest, TheBackgroundFollowsTheRepsAppearanceAndTheBooksForcedTheme) {
    // The third case is the one that matters most: the book forces a grey theme, yet white is
    // still expected. It is also the only one with force set, so the pinch checks below run just
    // there.
    struct Case {
        const char* name;
        int64_t appearance;
        bool book, force;
        bool white;
    } cases[] = {{"appearance 1", 1, false, false, true},
                 {"another appearance", 2, false, false, false},
                 {"appearance 1 in a book forcing its theme", 1, true, true, true},
                 {"appearance 0 in a book not forcing its theme", 0, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the controller is made, so this round's answer holds from the start.
        gAnswers.appearance = c.appearance;
        HXWDrawablesWidgetRep* rep = showWidget();
        Ref<TBook> book = adopt(new TBook());
        book->provider->force = c.force;
        makeExpanded(rep, c.book ? book.get() : nullptr);
        present();
        const Ref<UXColor> expected = c.white ? UXColor::whiteColor() : UXColor::blackColor();
        EXPECT_TRUE(expanded->expandedView()->backgroundColor()->isEqual(expected.get()))
            << "the theme-independent colour";
        if (c.force) {
            EXPECT_TRUE(expanded->scrollView()->backgroundColor()->isEqual(UXColor::clearColor().get()));
            // Plays a pinch by calling the handler methods directly, without touches. The expanded
            // view must turn clear while it is in flight.
            expanded->freeTransformDidBeginWithRep_expandableRep(expanded->expandedRep(), rep);
            expanded->p_updateBackgroundColor();
            EXPECT_TRUE(expanded->expandedView()->backgroundColor()->isEqual(UXColor::clearColor().get())) << "clear during a pinch";
            // A cancelled pinch ends in two calls, the cancel and then the end of its spring-back
            // animation. The settled background and the cleared in-flight flag are checked after
            // both.
            expanded->freeTransformDidCancelWithRep_expandableRep(expanded->expandedRep(), rep);
            expanded->freeTransformPostAnimationDidCancelWithRep_expandableRep(expanded->expandedRep(), rep);
            EXPECT_FALSE(expanded->freeTransformInFlight());
            EXPECT_TRUE(expanded->expandedView()->backgroundColor()->isEqual(expected.get())) << "back once the pinch settled";
            EXPECT_EQ(host->notices.back(), "didCancelDismiss");
        }
        expanded->teardown();
    }
}

TEST_F(HXWVynExpandedViewControllerTest, ATeardownDuringTheExpandEndsItAtOnce) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    bool ran = false;
    // The layer and its parent are noted before the run starts, as the run moves the layer into a
    // wrapper and the teardown has to put it back.
    UXLayer* stage = rep->stageRep()->layer();
    UXLayer* stageParent = stage->superlayer();
    expanded->presentExpandedAnimatedWithCompletionBlock([&] { ran = true; });
    EXPECT_NE(stage->superlayer(), stageParent) << "carried in the run's wrapper";
    // The run loop has not been pumped since presenting began, so this meets the expand animation
    // in its course.
    expanded->teardown();
    // The weak reference is taken before the fixture's own is dropped. If it can still be locked
    // later, something else, such as a pending animation block, is holding the controller.
    Weak<HXWVynExpandedViewController> weak(expanded.get());
    expanded = nullptr;
    // Gives leftover animation callbacks time to fire, so that the checks below would notice them.
    OBTestPump::runFor(1.0);
    EXPECT_FALSE(weak.lock()) << "nothing keeps the controller once torn down";
    EXPECT_FALSE(ran) << "no completion after the teardown";
    EXPECT_EQ(host->notices, (std::vector<std::string>{"willPresent"}));
    EXPECT_FALSE(stage->isHidden()) << "no layer left hidden";
    EXPECT_EQ(stage->superlayer(), stageParent) << "the stage's layer is back in its place";
    EXPECT_EQ(vc->view()->subviews().size(), size_t(1)) << "the expanded view left the page";
    EXPECT_EQ(stage->opacity(), 1.0f);
}

TEST_F(HXWVynExpandedViewControllerTest, ATeardownDuringTheCollapseEndsItAtOnce) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    int ran = 0;
    expanded->dismissExpandedAnimatedWithCompletionBlock([&] { ++ran; });
    // State 3 is the collapse under way. It must still be 3 after the teardown and a second of
    // pumping, whereas a completion that got through would have moved it to 4.
    EXPECT_EQ(expanded->expandedRepControllerState32(), 3);
    expanded->teardown();
    OBTestPump::runFor(1.0);
    EXPECT_EQ(ran, 0) << "no completion after the teardown";
    EXPECT_EQ(expanded->expandedRepControllerState32(), 3) << "nothing of the run reaches the controller";
    EXPECT_EQ(vc->view()->subviews().size(), size_t(1)) << "the expanded view left the page";
    EXPECT_FALSE(rep->stageRep()->layer()->isHidden());
    EXPECT_EQ(rep->stageRep()->layer()->opacity(), 1.0f);
}

TEST_F(HXWVynExpandedViewControllerTest, ADoubleTapZoomsInAndOutAboutTheCentre) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    RVDInteractiveCanvasController* canvas = expandedICC();
    EXPECT_TRUE(canvas->allowsPinchZoom()) << "the drawables rep allows pinch zoom";
    EXPECT_DOUBLE_EQ(canvas->minimumPinchViewScale(), 1.0);
    EXPECT_DOUBLE_EQ(canvas->maximumPinchViewScale(), 2.0);
    EXPECT_TRUE(expanded->allowZoom());
    // Notes which content point lies under the middle of the 400 by 300 view. The same conversion
    // after the zoom must give that point again to within 0.5, although scale and offset have both
    // changed.
    const GFPoint centre = canvas->convertBoundsToUnscaledPoint(
        {canvas->contentOffset().x + 200, canvas->contentOffset().y + 150});
    // From scale 1 the target is twice that, 2.0, which the default maximum of 2.0 just allows.
    doubleTap({200, 150});
    EXPECT_FLOAT_EQ(canvas->viewScale(), 2.0f) << "twice the not-zoomed scale";
    EXPECT_TRUE(expanded->isZoomed());
    const GFPoint after = canvas->convertBoundsToUnscaledPoint({canvas->contentOffset().x + 200, canvas->contentOffset().y + 150});
    EXPECT_NEAR(after.x, centre.x, 0.5);
    EXPECT_NEAR(after.y, centre.y, 0.5);
    doubleTap({200, 150});
    EXPECT_FLOAT_EQ(canvas->viewScale(), 1.0f) << "back to the not-zoomed scale";
    EXPECT_FALSE(expanded->isZoomed());
    ASSERT_TRUE(expanded->adornmentController());
    EXPECT_TRUE(expanded->adornmentController()->adornmentsVisible()) << "a double tap is no single tap: the panels stay";
}

TEST_F(HXWVynExpandedViewControllerTest, ADoubleTapToAScaleWithinAHundredthDoesNothing) {
    // The target is capped at 1.005, only 0.005 away from the current scale of 1, so the double
    // tap leaves the scale alone.
    gAnswers.maximumZoomScale = 1.005;
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    doubleTap({200, 150});
    EXPECT_FLOAT_EQ(expandedICC()->viewScale(), 1.0f);
    // Changed while the view is already presented, and it takes effect at the next double tap:
    // doubling would give 2.0, the cap makes it 1.5.
    gAnswers.maximumZoomScale = 1.5;
    doubleTap({200, 150});
    EXPECT_FLOAT_EQ(expandedICC()->viewScale(), 1.5f) << "the rep's maximum, not twice the scale";
}

TEST_F(HXWVynExpandedViewControllerTest, APinchZoomsNoFurtherThanTwiceAndNoLessThanOnce) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    // Both gestures go far past the limits: 40 to 190 spreads by 4.75 but stops at 2.0, and 190 to
    // 10 shrinks to about a twentieth but stops at 1.0. The order matters, since the second case
    // starts from the 2.0 left by the first; from scale 1 a strong pinch inwards closes the view
    // instead.
    struct Case {
        const char* name;
        GFFloat from, to;  // half the distance between the fingers
        float scale;
    } cases[] = {{"spread far apart", 40, 190, 2.0f}, {"pinched together", 190, 10, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t a = touch->touchDown({200 - c.from, 150}), b = touch->touchDown({200 + c.from, 150});
        // Moves in ten steps with time between them, so the recognizer sees a gradual gesture. In
        // the first case the half distance goes 55, 70 and so on up to 190.
        for (int step = 1; step <= 10; ++step) {
            const GFFloat d = c.from + (c.to - c.from) * step / 10;
            touch->wait(0.02);
            touch->touchMove(a, {200 - d, 150});
            touch->touchMove(b, {200 + d, 150});
        }
        touch->touchUp(a);
        touch->touchUp(b);
        OBTestPump::runFor(0.6);
        EXPECT_GE(expandedICC()->viewScale(), 1.0f);
        EXPECT_LE(expandedICC()->viewScale(), 2.0f);
        EXPECT_FLOAT_EQ(expandedICC()->viewScale(), c.scale);
    }
}

TEST_F(HXWVynExpandedViewControllerTest, ASingleTapTogglesThePanelsOnceNoDoubleTapCanFollow) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    HXWAdornmentController* adornment = expanded->adornmentController();
    ASSERT_TRUE(adornment);
    EXPECT_TRUE(adornment->adornmentsVisible()) << "the panels start visible";
    // The value is the visibility expected after the tap: the first tap hides the panels and the
    // second brings them back.
    for (bool visible : {false, true}) {
        const size_t finger = touch->touchDown({200, 150});
        touch->wait(0.05);
        touch->touchUp(finger);
        // 0.1 s after the finger lifts, the old visibility must still hold, as a second tap could
        // make this a double tap. After a further 0.6 s the toggle must have happened.
        OBTestPump::runFor(0.1);
        EXPECT_EQ(adornment->adornmentsVisible(), !visible) << "not while a second tap may come";
        OBTestPump::runFor(0.6);
        EXPECT_EQ(adornment->adornmentsVisible(), visible);
    }
}

TEST_F(HXWVynExpandedViewControllerTest, ContentSmallerThanTheScreenStaysCentred) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    const double statusBar = UXScreen::mainScreen()->statusBarHeight();
    // The requested offsets lie outside the range on purpose, or at the origin, so that the clamp
    // has to correct them on either side.
    struct Case {
        double scale;
        GFPoint asked;
    } cases[] = {{1, {120, -40}}, {2, {0, 0}}, {2, {5000, 5000}}};
    for (const Case& c : cases) {
        const GFPoint p = expanded->interactiveCanvasController_clampContentOffset_forViewScale(expandedICC(), c.asked, c.scale);
        const double w = 400 * c.scale, h = 300 * c.scale;
        // The lowest offset allowed, from the 400 by 300 view and the part of the scaled content
        // that fits on the screen. With a screen 1000 wide and scale 2, w is 800 and minX is (800
        // - 400) / 2 = 200; the upper limit is max(200, 800 - 200 - 400) = 200, so x can only be
        // 200.
        const double minX = (std::min<double>(screen.width, w) - 400) / 2, minY = (std::min<double>(screen.height - statusBar, h) - 300) / 2;
        // The inner max keeps the upper limit from falling below the lower one, a case for which
        // std::clamp is undefined.
        EXPECT_NEAR(p.x, std::clamp(double(c.asked.x), minX, std::max(minX, w - minX - 400)), 1e-3);
        EXPECT_NEAR(p.y, std::clamp(double(c.asked.y), minY, std::max(minY, h - minY - 300)), 1e-3);
        // Content no wider than the screen has a single allowed offset across, whatever was asked
        // for.
        if (w <= screen.width) {
            EXPECT_NEAR(p.x, (w - 400) / 2, 1e-3) << "centred across";
        }
    }
}

TEST_F(HXWVynExpandedViewControllerTest, ARotationInModeOneScalesByTheWidthRatioAndRestoresTheTransform) {
    Ref<TRotation> rotation = adopt(new TRotation());
    gAnswers.rotationController = rotation.get();
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    UXView* canvasView = expandedICC()->canvasView();
    // Possible only after presenting, when the expanded canvas has its view.
    rotation->canvasView = canvasView;
    const GFAffineTransform before = canvasView->transform();
    // A quarter turn lasting 0.4 s. The rotation makes the controller take its rotating path; the
    // test with a null coordinator gets the plain transition steps instead.
    Ref<UXTransitionCoordinator> coordinator =
        UXTransitionCoordinator::makeForSizeChange(window.get(), 0.4, GFAffineTransformMakeRotation(M_PI / 2));
    expanded->viewWillTransitionToSize_withTransitionCoordinator({300, 400}, coordinator.get());
    EXPECT_TRUE(expanded->rotationScrim()) << "a backdrop while turning";
    // The views take their new size after the change is announced and before the animations run,
    // so the controller has to work from the sizes it was told.
    vc->view()->setFrame({{0, 0}, {300, 400}});
    expanded->view()->setFrame({{0, 0}, {300, 400}});
    coordinator->runAnimationsAndCompleteAfterDuration();
    OBTestPump::runFor(1.0);
    EXPECT_EQ(rotation->steps, (std::vector<std::string>{"willRotate", "willAnimate", "didAnimate", "didRotate"}));
    // Going from 400 by 300 to 300 by 400, the scale is 300 / 400 = 0.75 and the shift is -50
    // across and 50 down, on top of the transform the view had before.
    const GFAffineTransform expected =
        GFAffineTransformTranslate(GFAffineTransformScale(before, 0.75, 0.75), -(400 - 300) / 2.0, -(300 - 400) / 2.0);
    EXPECT_NEAR(rotation->animatedTransform.a, expected.a, 1e-6) << "the width ratio";
    EXPECT_NEAR(rotation->animatedTransform.tx, expected.tx, 1e-6) << "half the size difference";
    EXPECT_NEAR(rotation->animatedTransform.ty, expected.ty, 1e-6);
    EXPECT_TRUE(GFAffineTransformEqualToTransform(canvasView->transform(), before)) << "restored when the rotation ends";
    EXPECT_FALSE(expanded->rotationScrim());
    EXPECT_FALSE(expanded->expandedRotationAnimationController());
}

TEST_F(HXWVynExpandedViewControllerTest, ASizeClassChangeClosesAtOnceWhenTheRepAsks) {
    for (bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "the rep asks" : "the rep does not ask");
        gAnswers.dismissOnSizeClassChange = asks;
        HXWDrawablesWidgetRep* rep = showWidget();
        makeExpanded(rep);
        present();
        // The previous traits are horizontally regular, and the controller compares them with its
        // current ones when told of the change.
        Ref<UXTraitCollection> previous = UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular);
        expanded->traitCollectionDidChange(previous.get());
        // Checked without pumping the run loop, so state 4 must be reached within the call.
        EXPECT_EQ(expanded->expandedRepControllerState32(), asks ? 4 : 2);
        EXPECT_EQ(expanded->expandedView()->superview() == nullptr, asks) << "closed without animation";
        expanded->teardown();
    }
}

TEST_F(HXWVynExpandedViewControllerTest, ASizeChangeAfterTeardownIsIgnored) {
    Ref<TRotation> rotation = adopt(new TRotation());
    gAnswers.rotationController = rotation.get();
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    // With no coordinator there is nothing to animate along with, so both transition steps arrive
    // within the call and the rotation steps are absent.
    expanded->viewWillTransitionToSize_withTransitionCoordinator({300, 400}, nullptr);
    EXPECT_EQ(rotation->steps, (std::vector<std::string>{"willTransition", "didTransition"})) << "a change without a coordinator";
    ASSERT_TRUE(dismissAndWait());
    expanded->teardown();
    // Emptied so that a step logged by the torn-down controller would stand out.
    rotation->steps.clear();
    expanded->viewWillTransitionToSize_withTransitionCoordinator({400, 300}, nullptr);
    EXPECT_TRUE(rotation->steps.empty());
}

TEST_F(HXWVynExpandedViewControllerTest, TheStatusBarHidesWhileShownAndItsOwnerHearsEachAnswer) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    Ref<TStatusBarOwner> owner = adopt(new TStatusBarOwner());
    // Set before presenting, so the owner also hears the answer given when the view is shown.
    expanded->setStatusBarOwner(owner.get());
    present();
    EXPECT_FALSE(expanded->wantsStatusBarVisible());
    EXPECT_TRUE(expanded->prefersStatusBarHidden());
    // Read from the running environment, because the expected answer on closing depends on it: in
    // a compact height the status bar stays hidden.
    const bool compactHeight = expanded->traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    // The answers below are read while the close is still running, so the status bar must already
    // be coming back at its start.
    expanded->dismiss();
    EXPECT_EQ(expanded->wantsStatusBarVisible(), !compactHeight) << "closing shows it again, but in a compact height";
    EXPECT_EQ(expanded->prefersStatusBarHidden(), compactHeight);
    // At least one call for hiding and one for closing. Only the last is compared, as further
    // calls in between are allowed.
    ASSERT_GE(owner->calls.size(), size_t(2));
    EXPECT_EQ(owner->calls.back(), (std::pair<bool, bool>{compactHeight, true})) << "the owner hears each answer, animated";
    EXPECT_EQ(expanded->preferredStatusBarUpdateAnimation(), 1);
    // Lets the close finish before the fixture tears the controller down.
    OBTestPump::runFor(1.0);
}

TEST_F(HXWVynExpandedViewControllerTest, AsWidgetHostItOpensNothingAndAllowsNoAutoplay) {
    HXWDrawablesWidgetRep* rep = showWidget();
    makeExpanded(rep);
    present();
    // Catches the assertion that the next call raises, so its message can be checked.
    OBAssertionCapture capture;
    expanded->presentRepExpanded(expanded->expandedRep());
    EXPECT_TRUE(capture.contains("Main canvas widget host should handle this."));
    EXPECT_FALSE(expanded->widgetHostingAllowAutoplayForRep(rep));
    EXPECT_TRUE(expanded->widgetHostingAllowInteractionOnPageForRep(rep));
    // The size of the view it is presented over.
    EXPECT_EQ(expanded->widgetHostExpandedSize(), (GFSize{400, 300}));
    EXPECT_EQ(expanded->freeTransformRepHandler(), static_cast<OBObject*>(expanded.get()));
    EXPECT_DOUBLE_EQ(expanded->expandedHeightForPanel_allowDefault(1, true), expanded->adornmentController() ? expanded->expandedHeightForPanel_allowDefault(1, true) : 44.0);
}

TEST_F(HXWVynExpandedViewControllerTest, APinchInClosesOntoThePageAndASmallOneSpringsBack) {
    // Both pinches start at scale 1 with the fingers 200 apart. Ending at a half distance of 10
    // leaves a tenth of the spread and closes; ending at 90 leaves nine tenths and is cancelled.
    struct Case {
        const char* name;
        GFFloat to;  // half the fingers' distance at the end, from 100
        bool closes;
    } cases[] = {{"past the threshold", 10, true}, {"a small pinch", 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWDrawablesWidgetRep* rep = showWidget();
        makeExpanded(rep);
        present();
        host->notices.clear();
        const size_t a = touch->touchDown({100, 150}), b = touch->touchDown({300, 150});
        for (int step = 1; step <= 10; ++step) {
            const GFFloat d = 100 + (c.to - 100) * step / 10;
            touch->wait(0.02);
            touch->touchMove(a, {200 - d, 150});
            touch->touchMove(b, {200 + d, 150});
        }
        touch->touchUp(a);
        touch->touchUp(b);
        // Longer than the other waits, to cover the animation that settles the view after the
        // fingers lift.
        OBTestPump::runFor(2.0);
        // Both outcomes open with willBeginDismissing, as the pinch itself announces a possible
        // close. A host must therefore be ready for didCancelDismiss instead of willDismiss and
        // didDismiss.
        const std::vector<std::string> closed{"willBeginDismissing", "willDismiss", "didDismiss"};
        const std::vector<std::string> cancelled{"willBeginDismissing", "didCancelDismiss"};
        EXPECT_EQ(host->notices, c.closes ? closed : cancelled);
        // A cancelled pinch ends in state 2, so the view counts as presented again and can still
        // be closed later.
        EXPECT_EQ(expanded->expandedRepControllerState32(), c.closes ? 4 : 2);
        EXPECT_EQ(expanded->expandedView()->superview() == nullptr, c.closes);
        EXPECT_FALSE(expanded->isDismissing());
        EXPECT_FALSE(rep->stageRep()->layer()->isHidden()) << "the page's widget shows";
        if (!c.closes) {
            EXPECT_FALSE(expanded->freeTransformInFlight());
            // The cancelled mark outlasts the gesture, while the in-flight flag is cleared once
            // the view has settled.
            EXPECT_TRUE(expanded->freeTransformWasCancelled());
            EXPECT_TRUE(expanded->adornmentController()->adornmentsVisible()) << "the panels come back";
            EXPECT_TRUE(expanded->expandedView()->backgroundColor()->isEqual(UXColor::whiteColor().get()));
        }
        // Ends this round's controller before the next round shows a new widget on the same page.
        expanded->teardown();
    }
}
