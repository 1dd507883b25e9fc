/*
 * Checks the pop-up content provider against a fake pop-up and a fake host, both reached by
 * selector name through the registry. The fixture holds the model objects, makes a provider at a
 * given scale and can show it in a real pop-over. Some tests read sizes, views and delegate
 * answers straight off the provider; another drives touches through the window and counts the
 * links that reach the host. A test sets up the pop-up before it makes the provider, and makes the
 * provider before it presents it. Whatever was shown or made is taken down before the toolkit's
 * own teardown.
 */
#include "HXWPopUpContentProvider.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// These two stand in for sizes, insets and scales in the rows where a bad number has to read as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A pop-up that is its own frame view settings, as a viewport's is.
class TPopUp : public OBObject {
public:
    // The canvas is twice as tall as the view, so a test can tell which of the two sizes an answer
    // came from.
    GFSize viewSize{300, 200}, canvasSize{300, 400};
    GFEdgeInsets insets{};
    std::vector<Ref<RVDInfo>> infos;
    Ref<RVWPopoverTheme> theme = RVWPopoverTheme::make();
    // Answering with itself lets one object serve both the pop-up's selectors and the settings'
    // selectors, and a test changes either through plain fields.
    OBObject* frameViewSettings() { return this; }
    RVWPopoverTheme* popoverTheme() { return theme.get(); }
    void updateBackgroundColor(OBObject*) {}
    std::vector<Ref<RVDInfo>> frameCanvasInfos() { return infos; }
    GFSize frameCanvasSize() { return canvasSize; }
    GFEdgeInsets frameCanvasContentInsets() { return insets; }
    GFSize frameViewSize() { return viewSize; }
};

// The widget host, book navigator and document navigator at once: links made of URLs, followed and recorded.
// As the host it answers a link's action as the document view does, a two-part action whose finish lets the
// link's own canvas follow it.
class THost : public OBObject {
public:
    std::vector<std::string> followed;
    // Written when a link is made and read when one is followed: the two calls share the URL
    // through this field.
    std::string lastURL;
    int actions = 0, backgroundTaps = 0;
    Ref<OBObject> linkForURLInStorage(OBURL* url, OBObject*) {
        lastURL = url ? url->absoluteString() : "";
        // The link is an empty object that carries no URL. followLink therefore records the URL of
        // the link made last, whatever object it is handed.
        return adopt(new OBObject());
    }
    Ref<OBObject> anchorFromLink(OBObject*) { return nullptr; }
    void followLink(OBObject*) { followed.push_back(lastURL); }
    // Counts each request for an action, which shows that a link went through the host and was not
    // followed directly by the canvas.
    Ref<OBObject> actionForHyperlink(OBObject* field, OBObject* rep, OBObject*) {
        ++actions;
        // The finish block captures these references, so the field and the rep stay alive until
        // the action is finished or dropped.
        Ref<OBObject> f(field), r(rep);
        // The start and cancel parts are empty; asking for the action, or starting it, follows
        // nothing. Only the finish part sends the link on.
        return RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction({}, {}, [f, r] {
            auto* text = dynamic_cast<RVDRep*>(r.get());
            // The way back to the link's own canvas runs from the rep to its canvas to that
            // canvas's controller; the controller is null when the rep is not a canvas rep or has
            // no canvas.
            OBObject* icc = text && text->canvas() ? text->canvas()->canvasController() : nullptr;
            obSend<void>(icc, obSel("handleHyperlink:hitRep:"), dynamic_cast<RVWPHyperlinkField*>(f.get()), dynamic_cast<RVWPRep*>(r.get()));
        });
    }
    void backgroundTap(OBObject*) { ++backgroundTaps; }
};

// The registry is shared by the whole process while SetUp runs for each test, so a function-local
// static makes the definitions a single time.
void registerOnce() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // The provider takes its pop-up as a plain OBObject, so the names given here, not the C++
        // methods, are what a send can find. A name that differs from its selector would leave the
        // fake silent.
        r.def<TPopUp, OBObject>("THXWPopUp")
            .adopts("RVWPopUpInfo")
            .adopts("RVWFrameViewSettings")
            .exposed("frameViewSettings", &TPopUp::frameViewSettings)
            .exposed("popoverTheme", &TPopUp::popoverTheme)
            .exposed("updateBackgroundColor:", &TPopUp::updateBackgroundColor)
            .exposed("frameCanvasInfos", &TPopUp::frameCanvasInfos)
            .exposed("frameCanvasSize", &TPopUp::frameCanvasSize)
            .exposed("frameCanvasContentInsets", &TPopUp::frameCanvasContentInsets)
            .exposed("frameViewSize", &TPopUp::frameViewSize);
        r.def<THost, OBObject>("THXWPopUpHost")
            .adopts("HXWScrollableCanvasHosting")
            .exposed("linkForURL:inStorage:", &THost::linkForURLInStorage)
            .exposed("anchorFromLink:", &THost::anchorFromLink)
            .exposed("followLink:", &THost::followLink)
            .exposed("actionForHyperlink:inRep:gesture:", &THost::actionForHyperlink)
            .exposed("scrollableCanvasViewControllerDidReceiveBackgroundTap:", &THost::backgroundTap);
        return true;
    }();
    (void)once;
}

class HXWPopUpContentProviderTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({768, 1024});
        touch = UXTouchDriver::driverForWindow(window.get());
    }
    // Order matters: the pop-over shows the provider's content view, so it is dismissed and
    // released before the provider tears that content down, and the window's toolkit goes last.
    void TearDown() override {
        if (popover) popover->dismissPopoverAnimated(false);
        popover = nullptr;
        if (provider) provider->teardown();
        UXToolkitTest::TearDown();
    }
    // The one host is passed as canvas host, book navigator and document navigator. The provider
    // does not hold the root, the host or the book navigator, so the fixture's own references must
    // outlive it.
    Ref<HXWPopUpContentProvider> make(double scale) {
        provider = HXWPopUpContentProvider::makeWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
            popUp.get(), scale, root.get(), host.get(), host.get(), host.get());
        return provider;
    }
    // A text box filling the pop-up's canvas whose first word is a link to the URL.
    void addLinkedText(const char* url) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Text", nullptr, false);
        paragraph->setValue_forProperty(OBValue(24.0), 17);
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "Linked words and more words", RVWPStorageKindTextBox, sheet.get(), paragraph.get());
        // The range covers the 12 characters of "Linked words", so both words belong to the link
        // and the rest of the line is plain text.
        storage->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString(url)).get(), {0, 12});
        // The box starts at the canvas origin, so box and canvas coordinates agree: (20, 14) falls
        // on the link, while (290, 90) is still in the 300 by 100 box but beside the text.
        popUp->infos = {RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 100}), nullptr, storage)};
    }
    // Shown in the engine's pop-over (the tablet's panel) over the middle of the window, as the document view shows it.
    void present() {
        popUp->theme->setPresentationMode(0);
        // Needs a provider from make first; the pop-over takes its content from it.
        popover = RVWPopoverController::initWithContentProvider(provider.get());
        // The anchor is centred at (384, 510) in a window 768 by 1024, which leaves room for the
        // panel on every side.
        popover->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
            {{374, 500}, {20, 20}}, window.get(), window->bounds(), RVWPopoverController::ArrowAny, 1, true);
        // The pop-over is shown animated, so time has to pass before its views are where a touch
        // will look for them. The canvas is then laid out at once, before a test converts points
        // or touches it.
        OBTestPump::runFor(0.3);
        provider->scrollableCanvasController()->interactiveCanvasController()->layoutIfNeeded();
    }
    // An unscaled point of the pop-up's canvas, in the window.
    GFPoint inWindow(GFPoint unscaled) {
        RVDInteractiveCanvasController* icc = provider->scrollableCanvasController()->interactiveCanvasController();
        // Two conversions are needed: the first applies the canvas's own scale to reach the view's
        // bounds, the second goes from that view to the window, which a null target stands for.
        return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr);
    }

    // Declared ahead of root, whose initialiser already uses it; members are initialised in the
    // order they are declared.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TPopUp> popUp = adopt(new TPopUp());
    Ref<THost> host = adopt(new THost());
    Ref<HXWPopUpContentProvider> provider;
    Ref<RVWPopoverController> popover;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> touch;
};

}  // namespace

// The main view is the frame view size times the scale; the canvas hears the insets times the scale while the
// scroll view lies inset by them unscaled. What is not finite or below 0 reads as 0.
TEST_F(HXWPopUpContentProviderTest, SizesAndInsetsFollowTheScaleAndBadNumbersReadAsZero) {
    // Expected values come in three forms. At scale 2 a 300 by 200 view gives a 600 by 400 main
    // view; insets of 10 and 20 are reported as 20 and 40, yet the scroll frame starts at (20, 10)
    // and measures 600 - 40 by 400 - 20, that is 560 by 380. Each number is cleaned on its own, so
    // a width that is not a number leaves the height of 200 alone. With a scale of 0 the insets
    // exceed the main view, and the scroll frame's size stops at 0 and does not go negative.
    struct Case {
        const char* what;
        GFSize viewSize;
        GFEdgeInsets insets;
        double scale;
        GFSize mainView;
        GFEdgeInsets reported;
        GFRect scrollFrame;
    } cases[] = {
        {"scaled 1.5", {300, 200}, {}, 1.5, {450, 300}, {}, {{0, 0}, {450, 300}}},
        {"insets at scale 2", {300, 200}, {10, 20, 10, 20}, 2, {600, 400}, {20, 40, 20, 40}, {{20, 10}, {560, 380}}},
        {"a size not a number", {kNaN, 200}, {}, 1, {0, 200}, {}, {{0, 0}, {0, 200}}},
        {"a size below 0", {-300, kInf}, {}, 1, {0, 0}, {}, {{0, 0}, {0, 0}}},
        {"insets below 0 or not finite", {300, 200}, {-5, kNaN, kInf, 10}, 1, {300, 200}, {0, 0, 0, 10}, {{0, 0}, {290, 200}}},
        {"a scale below 0", {300, 200}, {10, 10, 10, 10}, -2, {0, 0}, {}, {{10, 10}, {0, 0}}},
        {"a scale not a number", {300, 200}, {}, kNaN, {0, 0}, {}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popUp->viewSize = c.viewSize;
        popUp->insets = c.insets;
        make(c.scale);
        HXWScrollableCanvasController* canvas = provider->scrollableCanvasController();
        ASSERT_TRUE(canvas && canvas->mainView());
        EXPECT_EQ(provider->popoverContentView(), canvas->mainView());
        EXPECT_EQ(provider->popoverContentController(), canvas);
        EXPECT_EQ(canvas->mainView()->frame(), (GFRect{{0, 0}, c.mainView}));
        EXPECT_EQ(provider->contentInsetsForScrollableCanvasController(canvas), c.reported);
        EXPECT_EQ(canvas->scrollView()->frame(), c.scrollFrame);
        EXPECT_EQ(canvas->scrollView()->superview(), canvas->mainView());
        // The right indicator inset gives back the unscaled frame inset: 20 makes 2 - 20 = -18.
        // The comparison with 0 also turns a value that is not a number into 0, since such a
        // comparison is false.
        EXPECT_DOUBLE_EQ(canvas->scrollView()->scrollIndicatorInsets().right, 2 - (c.insets.right > 0 ? c.insets.right : 0));
        const double viewScale = canvas->interactiveCanvasController()->viewScale();
        // The rows with a bad scale have an empty main view, but the canvas controller must still
        // get a usable scale of its own.
        EXPECT_TRUE(std::isfinite(viewScale) && viewScale > 0) << "the canvas is never shown at a scale of 0: " << viewScale;
        // The next make replaces the fixture's reference, so each provider is torn down in its own
        // turn. The last one is torn down again by TearDown, so a second call must do no harm.
        provider->teardown();
    }
}

TEST_F(HXWPopUpContentProviderTest, TheCanvasShowsTheFrameCanvasAndAnswersItsQuestions) {
    addLinkedText("chapter2.xhtml");
    make(1);
    HXWScrollableCanvasController* canvas = provider->scrollableCanvasController();
    RVDInteractiveCanvasController* icc = canvas->interactiveCanvasController();
    EXPECT_EQ(icc->infosToDisplay(), popUp->infos);
    EXPECT_EQ(icc->canvas()->unscaledSize(), (GFSize{300, 400}));
    EXPECT_TRUE(obIsKindOfClass(icc, obClassNamed("HXWScrollableInteractiveCanvasController")));
    // These 4 points come from the provider's fixed scroll view inset and not from the pop-up's
    // frame insets, which are all 0 here.
    EXPECT_EQ(canvas->scrollView()->contentInset(), (GFEdgeInsets{4, 0, 4, 0}));
    EXPECT_FALSE(obSend<bool>(canvas->scrollView(), obSel("mayPassScrollEventsToNextResponder")))
        << "the pop-up's scrolls stay its own";
    EXPECT_EQ(provider->popoverTheme(), popUp->theme.get());
    EXPECT_EQ(provider->popupInfo(), popUp.get());
    // Filling the screen goes by the canvas, 300 by 400, and not by the view of 300 by 200.
    EXPECT_EQ(provider->unscaledContentSizeForFillScreen(), (GFSize{300, 400}));
    // Sent to the canvas controller's delegate by name and not to the provider, so the forwarding
    // between the two is covered as well.
    EXPECT_FALSE(obSend<bool>(icc->delegate(), obSel("interactiveCanvasController:allowsEditMenuForRep:"), static_cast<OBObject*>(icc),
                              static_cast<OBObject*>(nullptr)))
        << "no edit menu for reps inside";
    EXPECT_TRUE(obSend<bool>(icc->delegate(), obSel("allowSelectionPopover"))) << "the selection pop-over still shows";
    EXPECT_EQ(obSend<OBObject*>(icc->delegate(), obSel("bookNavigatorForInteractiveCanvasController:"), static_cast<OBObject*>(icc)),
              host.get());
    const GFRect bounds{{1, 2}, {3, 4}};
    EXPECT_EQ(provider->scrollableCanvasController_expandBoundsForHitTesting(canvas, bounds), bounds);
    // The canvas controller offers long presses on links as well as single taps, so it is the
    // provider's answer that has to turn the long press down.
    struct Kind {
        std::string_view kind;
        bool allowed;
    } kinds[] = {{RVWPImmediateSingleTap, true}, {RVWPLongPress, false}, {RVDShortTap, false}, {RVWPImmediateDoubleTap, false}};
    for (const Kind& k : kinds)
        EXPECT_EQ(provider->scrollableCanvasController_allowsHyperlinkWithGesture_forRep(
                      canvas, RVDGesture::makeWithKind(std::string(k.kind)).get(), nullptr),
                  k.allowed)
            << k.kind;
    // Left to the end because it switches off touches for the canvas.
    provider->disableCanvasInteraction();
    EXPECT_FALSE(icc->canvasView()->isUserInteractionEnabled());
}

// In the pop-over, a single tap on a link follows it through the host's action to the book's navigators; a
// long press on it does not, and a tap beside it follows nothing.
TEST_F(HXWPopUpContentProviderTest, ALinkFollowsASingleTapOnly) {
    addLinkedText("chapter2.xhtml");
    // View and canvas are given the same size, so the points used below are in view without
    // scrolling.
    popUp->viewSize = {300, 100};
    popUp->canvasSize = {300, 100};
    make(1);
    present();
    // The last column is the running total of links followed, not the count for the step: it goes
    // 0, 1, 1, 1.
    struct Step {
        const char* what;
        bool longPress;
        GFPoint at;
        size_t followed;
    } steps[] = {
        {"a long press on the link", true, {20, 14}, 0},
        {"a tap on the link", false, {20, 14}, 1},
        {"a tap beside the text", false, {290, 90}, 1},
        {"another long press", true, {20, 14}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.longPress) touch->longPress(inWindow(s.at), 2.0);  // past the longest a tap may last
        else touch->tap(inWindow(s.at));
        // Lets anything the touch left waiting, on the clock or in the queue, run before the total
        // is read, so that it counts towards its own step.
        OBClock::shared().advance(1);
        OBTestPump::drain();
        EXPECT_EQ(host->followed.size(), s.followed);
    }
    // Stops the test here when nothing was followed, as the next line reads the first entry.
    ASSERT_FALSE(host->followed.empty());
    EXPECT_NE(host->followed[0].find("chapter2.xhtml"), std::string::npos) << host->followed[0];
    // One action over four steps also shows that neither long press asked the host for an action.
    EXPECT_EQ(host->actions, 1) << "the link went through the host's action";
}

// The document view makes it by name: the first initialisation counts, a second leaves it as it was.
TEST_F(HXWPopUpContentProviderTest, MadeByNameItTakesItsPopUpOnce) {
    Ref<OBObject> made = obClassNamed("HXWPopUpContentProvider")->makeInstance();
    // Goes by selector as a caller without the C++ type would; the pointers are cast to OBObject
    // so that the types sent match the method's parameters.
    const OBSel init = obSel("initWithPopUpInfo:scale:documentRoot:scrollableCanvasHost:bookNavigator:documentNavigator:");
    obSend<void>(made.get(), init, static_cast<OBObject*>(popUp.get()), 2.0, static_cast<OBObject*>(root.get()),
                 static_cast<OBObject*>(host.get()), static_cast<OBObject*>(host.get()), static_cast<OBObject*>(host.get()));
    // A different pop-up and a different scale, 3 against 2, so a second initialisation that took
    // effect would show in either check.
    Ref<TPopUp> other = adopt(new TPopUp());
    obSend<void>(made.get(), init, static_cast<OBObject*>(other.get()), 3.0, static_cast<OBObject*>(root.get()),
                 static_cast<OBObject*>(host.get()), static_cast<OBObject*>(host.get()), static_cast<OBObject*>(host.get()));
    auto* p = dynamic_cast<HXWPopUpContentProvider*>(made.get());
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->scrollableCanvasController());
    EXPECT_EQ(p->popupInfo(), popUp.get());
    EXPECT_EQ(p->scale(), 2.0);
    EXPECT_EQ(p->documentNavigator(), host.get());
    // This instance never became the fixture's provider, so TearDown does not reach it and the
    // test tears it down itself.
    p->teardown();
}
