// The web rep among the real parts around it: the expanded view that takes its page and gives it back, the widget
// host that may keep a widget's touches off the page, and the autoplay controller that starts and stops it.

#include "app/textbook/widgets/web/HXWWebRep.h"

#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/reps/HXWAutoplayController.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "app/textbook/widgets/web/HXWWebLayout.h"
#include "app/textbook/widgets/web/HXWWebTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// The page's widget host: whether widgets take touches on the page.
class TWidgetHost : public OBObject {
public:
    bool allowsInteraction = true;
    bool allowInteraction(OBObject*) const { return allowsInteraction; }
    bool allowAutoplay(OBObject*) const { return true; }
};

// A rep of another class, on the page, whose pinch opens the web widget expanded.
class TPinchedRep : public RVDShapeRep {
public:
    OBObject* drawable = nullptr;
    bool pinching = true;
    OBObject* expandedContentDrawableToPresent() { return drawable; }
    OBObject* hostICC() const { return canvas() ? canvas()->canvasController() : nullptr; }
    bool isFreeTransformInProgress() const { return pinching; }
    OBObject* animationController() {
        if (!controller) controller = HXAnimationController::make();
        return controller.get();
    }
    Ref<HXAnimationController> controller;
};

// The book's document navigator as far as autoplay reads it.
class TPageInfo : public OBObject {
public:
    uint64_t relativePageIndexInParent() const { return 0; }
};
class TLocation : public OBObject {
public:
    std::string contentNodeGUID() const { return "c1"; }
};
class TNavigator : public OBObject, public HXVantageChangeInitiator {
public:
    Weak<OBObject> icc;
    OBObject* interactiveCanvasController() const { return icc.lock().get(); }
    Ref<OBObject> currentPageInfoForBookmarksUsingViewCenter(bool) { return adopt(new TPageInfo()); }
    Ref<OBObject> currentPageLocation() { return adopt(new TLocation()); }
    OBObject* documentNavigator() override { return this; }
};

void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TWidgetHost, OBObject>("THXWWebWidgetHost")
            .adopts("HXWWidgetHost")
            .exposed("widgetHostingAllowInteractionOnPageForRep:", &TWidgetHost::allowInteraction)
            .exposed("widgetHostingAllowAutoplayForRep:", &TWidgetHost::allowAutoplay);
        r.def<TPinchedRep, RVDShapeRep>("THXWWebPinchedRep")
            .factory([] { return Ref<OBObject>(adopt(new TPinchedRep())); })
            .adopts("HXWExpandableRep")
            .exposed("expandedContentDrawableToPresent", &TPinchedRep::expandedContentDrawableToPresent)
            .exposed("hostICC", &TPinchedRep::hostICC)
            .exposed("isFreeTransformInProgress", &TPinchedRep::isFreeTransformInProgress)
            .exposed("animationController", &TPinchedRep::animationController);
        r.def<TPageInfo, OBObject>("THXWWebPageInfo").exposed("relativePageIndexInParent", &TPageInfo::relativePageIndexInParent);
        r.def<TLocation, OBObject>("THXWWebPageLocation").exposed("contentNodeGUID", &TLocation::contentNodeGUID);
        r.def<TNavigator, OBObject>("THXWWebDocumentNavigator")
            .adopts(HXVantageChangeInitiatorProtocol)
            .exposed("documentNavigator", &TNavigator::documentNavigator)
            .exposed("interactiveCanvasController", &TNavigator::interactiveCanvasController)
            .exposed("currentPageInfoForBookmarksUsingViewCenter:", &TNavigator::currentPageInfoForBookmarksUsingViewCenter)
            .exposed("currentPageLocation", &TNavigator::currentPageLocation);
        return true;
    }();
    (void)once;
}

const GFRect kStage{{50, 50}, {200, 150}};

std::string page(const std::string& script = {}) {
    return "<html><head><script>var pauses = 0; widget.onPauseAudioVisual = function () { pauses += 1; };" + script +
           "</script></head><body style='background:#0000ff'><p>page</p></body></html>";
}

class HXWWebRepHostedTest : public ExpandedHostCanvasTest {
protected:
    void SetUp() override {
        registerDoubles();
        ExpandedHostCanvasTest::SetUp();
        icc->setDelegate(widgetHost.get());
    }
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        ExpandedHostCanvasTest::TearDown();
        OBTestPump::drain();
    }
    Ref<HXWWebInfo> webInfo(const std::string& name, bool autoplay = false, const std::string& script = {}) {
        return book.webInfo(book.writeBundle(name, page(script), hxwInfoPlist("400", "300"), {200, 150}), kStage, 0, true, autoplay,
                            {400, 300});
    }
    HXWWebRep* showWeb(HXWWebInfo* info) {
        icc->setInfosToDisplay({Ref<RVDInfo>(info)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        auto* rep = dynamic_cast<HXWWebRep*>(icc->repForInfo(info));
        host->pageRep = rep;
        return rep;
    }
    std::string evaluate(HXWWebRep* rep, const std::string& script) {
        return rep && rep->webView() ? rep->webView()->stringByEvaluatingJavaScriptFromString(script) : std::string("(no page)");
    }
    bool loaded(HXWWebRep* rep) { return rep->webView() && !rep->webView()->isLoading() && evaluate(rep, "document.body ? 1 : 0") == "1"; }
    // Started by a tap on its stage, loaded and shown.
    HXWWebRep* running(HXWWebInfo* info) {
        HXWWebRep* rep = showWeb(info);
        if (!rep) return nullptr;
        tapOnCanvas({GFRectGetMidX(kStage), GFRectGetMidY(kStage)});
        if (!OBTestPump::runUntil([&] { return loaded(rep); })) return nullptr;
        OBTestPump::runFor(0.5);
        return rep->isWebContentLoaded() ? rep : nullptr;
    }
    HXWWebRep* present(OBObject* from) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, from, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        OBTestPump::runFor(1.0);
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWWebRep*>(expanded->expandedRep());
    }

    THXWWebBook book{"H1"};
    Ref<TWidgetHost> widgetHost = adopt(new TWidgetHost());
};

}  // namespace

// The real expanded view takes the running page, never reloading it, and gives the same page back on closing.
TEST_F(HXWWebRepHostedTest, TheExpandedViewTakesTheRunningPageAndGivesItBack) {
    Ref<HXWWebInfo> info = webInfo("E");
    HXWWebRep* pageRep = running(info.get());
    ASSERT_TRUE(pageRep);
    Ref<HXWWebView> view(pageRep->webView());
    evaluate(pageRep, "window.marker = 'same page'");

    HXWWebRep* rep = present(pageRep);
    ASSERT_TRUE(rep) << "presented with a web rep of its own";
    ASSERT_NE(rep, pageRep);
    EXPECT_TRUE(rep->isExpanded());
    EXPECT_FALSE(rep->createdWebView()) << "it never made a page of its own";
    EXPECT_EQ(rep->webView(), view.get());
    EXPECT_TRUE(rep->ownsWebView());
    EXPECT_FALSE(pageRep->ownsWebView());
    EXPECT_EQ(view->superview(), rep->existingStageView());
    EXPECT_EQ(view->webViewDelegate().get(), rep);
    EXPECT_EQ(evaluate(rep, "window.marker"), "same page") << "not reloaded";
    EXPECT_EQ(evaluate(rep, "widget.mode"), "fullscreen");
    EXPECT_EQ(view->alpha(), 1);

    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(1.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 4) << "closed";
    EXPECT_TRUE(pageRep->ownsWebView());
    EXPECT_EQ(pageRep->webView(), view.get());
    EXPECT_EQ(view->superview(), pageRep->existingStageView());
    ASSERT_TRUE(view->window()) << "back on the page's window";
    EXPECT_EQ(view->webViewDelegate().get(), pageRep);
    EXPECT_EQ(evaluate(pageRep, "window.marker"), "same page") << "never reloaded";
    EXPECT_EQ(evaluate(pageRep, "pauses"), "1") << "leaving the expanded view paused it";
    EXPECT_EQ(view->alpha(), 1);
}

// A widget never started on the page has no page to hand over: the expanded rep loads its own in full-screen
// mode, and on closing the page's rep takes that running page.
TEST_F(HXWWebRepHostedTest, ExpandingAWidgetNeverStartedLoadsItThereAndThePageKeepsIt) {
    Ref<HXWWebInfo> info = webInfo("N");
    HXWWebRep* pageRep = showWeb(info.get());
    ASSERT_TRUE(pageRep);
    ASSERT_FALSE(pageRep->webView());
    HXWWebRep* rep = present(pageRep);
    ASSERT_TRUE(rep);
    ASSERT_TRUE(rep->webView()) << "a page of its own";
    EXPECT_TRUE(rep->ownsWebView());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(rep->isWebContentLoaded());
    EXPECT_EQ(rep->webView()->alpha(), 1);
    Ref<HXWWebView> view(rep->webView());
    evaluate(rep, "window.marker = 'expanded page'");

    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(1.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 4);
    EXPECT_EQ(pageRep->webView(), view.get());
    EXPECT_TRUE(pageRep->ownsWebView());
    EXPECT_EQ(view->superview(), pageRep->existingStageView());
    EXPECT_EQ(evaluate(pageRep, "window.marker"), "expanded page");
}

// Expanded, the band along the top of the expanded view that takes no touches is none when there is no room for the
// panels (the document view's test has the 75-point band).
TEST_F(HXWWebRepHostedTest, WithoutRoomForPanelsTheExpandedViewHasNoTopBand) {
    Ref<HXWWebInfo> info = webInfo("Z");
    HXWWebRep* pageRep = running(info.get());
    ASSERT_TRUE(pageRep);
    HXWWebRep* rep = present(pageRep);
    ASSERT_TRUE(rep);
    const bool room = obSend<bool>(rep->expandedRepController(), obSel("expandedRepControllerHasRoomForPanels"));
    ASSERT_FALSE(room) << "a 400 x 300 view has no room for the panels";
    EXPECT_EQ(hxwExpandedTopBandAnswers(rep, expanded->view()), (std::vector<bool>{true, true, true, true})) << "no band";
    EXPECT_FALSE(rep->stageAlmostCoversPage()) << "never when expanded";
}

// A pinch on a rep of another class opening the widget expanded: no poster is painted (no cross-fade from it) until
// the expanded view is up, then the poster is painted and the page loads in full-screen mode.
TEST_F(HXWWebRepHostedTest, OpenedByAnotherRepsPinchItPaintsNoPosterUntilPresented) {
    Ref<HXWWebInfo> info = webInfo("S");
    Ref<TShapeInfo> shapeInfo = shape({{50, 50}, {200, 150}}, "THXWWebPinchedRep");
    auto* source = show<TPinchedRep>({shapeInfo});
    ASSERT_TRUE(source);
    source->drawable = info.get();
    host->pageRep = source;
    expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, source, host.get());
    expanded->presentExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(0.01);
    auto* rep = dynamic_cast<HXWWebRep*>(expanded->expandedRep());
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->suspendPosterRendering());
    EXPECT_TRUE(rep->shouldForceDisableCrossfadeFromSource(source));
    EXPECT_FALSE(rep->webViewPosterLayer()->contents()) << "not painted while the pinch carries the other rep";
    source->pinching = false;
    OBTestPump::runFor(1.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 2);
    EXPECT_FALSE(rep->suspendPosterRendering());
    EXPECT_TRUE(rep->webViewPosterLayer()->contents()) << "painted once presented";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); })) << "loaded expanded";
}

// With widget interaction kept off the page, a tap on the start button acts on the whole widget (the press
// handler's press: it expands) and the page, when it runs, takes no touches.
TEST_F(HXWWebRepHostedTest, WithInteractionOffThePageATapPressesTheWholeWidget) {
    struct Case {
        bool allows;
        bool pressed, started;
    } cases[] = {{true, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allows);
        widgetHost->allowsInteraction = c.allows;
        controller()->pressed.clear();
        Ref<HXWWebInfo> info = webInfo(std::string("I") + (c.allows ? "1" : "0"));
        HXWWebRep* rep = showWeb(info.get());
        ASSERT_TRUE(rep);
        ASSERT_TRUE(rep->pressableHandler());
        EXPECT_EQ(rep->wantsPressAnimation(), !c.allows);
        tapOnCanvas({GFRectGetMidX(kStage), GFRectGetMidY(kStage)});
        OBTestPump::runFor(0.5);
        EXPECT_EQ(!controller()->pressed.empty(), c.pressed);
        if (c.pressed) {
            EXPECT_EQ(controller()->pressed.front(), static_cast<OBObject*>(rep));
        }
        EXPECT_EQ(rep->playButtonPressed(), c.started);
        EXPECT_EQ(bool(rep->existingStageView()), c.started);
        // Started all the same, the page refuses every touch.
        rep->p_play();
        icc->layoutIfNeeded();
        OBTestPump::drain();
        ASSERT_TRUE(rep->webView());
        EXPECT_EQ(rep->webView_shouldAcceptHitAtPoint_onView_withEvent(rep->webView(), {100, 100}, nullptr, nullptr), c.allows);
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
}

// The autoplay controller starts the page once the reader settles on it and pauses it when the reader moves on.
TEST_F(HXWWebRepHostedTest, TheAutoplayControllerStartsAndPausesThePage) {
    Ref<TNavigator> navigator = adopt(new TNavigator());
    navigator->icc = Weak<OBObject>(icc.get());
    Ref<HXWAutoplayController> autoplay = HXWAutoplayController::make();
    autoplay->setInteractiveCanvasController(icc.get());
    Ref<HXWWebInfo> info = webInfo("A", true);
    HXWWebRep* rep = showWeb(info.get());
    ASSERT_TRUE(rep);
    EXPECT_FALSE(rep->bridgeController() && rep->webView()->isLoading()) << "nothing loads before the controller says so";
    HXPostVantageNotification(HXVantageDidChangeNotification, navigator.get(), HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    ASSERT_TRUE(rep->webView());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); })) << "started by the controller";
    EXPECT_EQ(evaluate(rep, "location.host"), "autoplay.H1");
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(rep->isWebContentLoaded());
    HXPostVantageNotification(HXVantageWillChangeNotification, navigator.get(), HXVantageChangeReasonNavigation);
    EXPECT_EQ(evaluate(rep, "pauses"), "1") << "stopped as the reader moves on";
    autoplay->teardown();
}
