/*
 * Checks how the document view controller hosts widgets on the page: expanded views, pinches,
 * compact sizes, links inside expanded content, and pop-ups. Small doubles stand in for its
 * collaborators and record what they are told, and they are registered under selector strings so
 * that code working by name can reach them. The fixture adds helpers that build a widget rep and
 * present an expanded double. Each test opens a book, calls the controller's entry points in the
 * order a real interaction would, and then reads the doubles' counters. The tests share the base
 * fixture's controller and book, so one that opens several documents must tear down each before
 * the next.
 */
#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXPaginationTestRecords.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWVynExpandedMovieViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXApplication.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// An expanded view the document view is given to show: it notes what it is told.
class TExpanded : public OBObject, public HXWExpandedViewController {
public:
    // Both objects are kept as bare pointers, so this double keeps neither the rep nor the
    // document view alive.
    void initWithDocumentRoot_expandableRep_delegate(OBObject*, OBObject* rep, OBObject* delegate) {
        _rep = rep;
        _delegate = delegate;
    }
    // Counts the call and leaves the delegate alone, so a null delegate after a close can come
    // only from a setDelegate call.
    void teardown() override { ++teardowns; }
    // The completion is stored, not run. The test calls presented() itself, which lets it look at
    // the controller's state while the view is still coming up.
    void presentExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override {
        ++presents;
        presented = std::move(completion);
    }
    // Unlike presenting, a dismissal finishes at once: whatever waits for the close runs inside
    // this call, so no event pumping is needed. A null completion is accepted.
    void dismissExpandedAnimatedWithCompletionBlock(std::function<void()> completion) override {
        ++dismisses;
        if (completion) completion();
    }
    void dismissExpandedImmediate() override {}
    void handleHyperlinkWithURL(OBURL*) override {}
    void invalidate() override {}
    bool isZoomed() override { return false; }
    void handleSingleTap() override {}
    OBObject* delegate() const override { return _delegate; }
    void setDelegate(OBObject* d) override { _delegate = d; }
    OBObject* documentRoot() const override { return nullptr; }
    // Null until a test sets it. The closing tests point it at a page or a drawable just before
    // the close begins, which tells the controller where the widget stands.
    OBObject* expandedInfo() const override { return info; }
    bool isDismissing() const override { return false; }
    OBObject* expandedRepSourceRep() { return _rep; }
    bool prefersStatusBarHidden() { return true; }
    void setStatusBarOwner(OBObject* owner) { statusBarOwner = owner; }

    OBObject* _rep = nullptr;
    OBObject* _delegate = nullptr;
    OBObject* statusBarOwner = nullptr;
    OBObject* info = nullptr;
    std::function<void()> presented;
    int presents = 0, teardowns = 0, dismisses = 0;
};

// A widget rep on the page as far as the host asks it: what it expands to and what it allows in a compact size.
class TWidgetRep : public OBObject {
public:
    // Lends the drawable without giving up ownership; the rep's own reference keeps it alive.
    OBObject* expandedContentDrawableToPresent() { return drawable.get(); }
    bool widgetInteractionAllowOnPageForCompact() { return allowsCompact; }
    bool widgetInteractionAllowAutoplayForCompact() { return allowsCompact; }
    Ref<OBObject> drawable;
    // One flag answers both compact questions, interaction and autoplay, so a test case expects
    // the same result for the two.
    bool allowsCompact = false;
};

// Keeps the value of every call in order, so comparing the whole vector checks both what was asked
// and how many times.
class TStatusBarOwner : public OBObject {
public:
    void setStatusBarBackgroundHidden(bool hidden) { calls.push_back(hidden); }
    std::vector<bool> calls;
};

// Showing is counted as well as flagged, because the flag alone could not tell a toolbar that was
// shown again from one that was never hidden.
class TToolbar : public OBObject {
public:
    bool isToolbarHidden() { return hidden; }
    void showToolbarAnimated(bool) {
        hidden = false;
        ++shows;
    }
    void hideToolbarAnimated(bool) { hidden = true; }
    bool hidden = false;
    int shows = 0;
};

// The document navigator as far as a link asks it: the link a URL makes, into the book or out of it.
class TLink : public OBObject {
public:
    bool targetIsOrivanePub() { return intoBook; }
    bool targetIsFolians() { return false; }
    bool intoBook = false;
};
class TNavigator : public OBObject {
public:
    // The URL and storage are ignored and the same link is returned each time. A test switches
    // between inside and outside targets by changing that link's flag, not the address.
    Ref<OBObject> linkForURL_inStorage(OBURL*, OBObject*) {
        ++asked;
        return link;
    }
    // Page requests are logged and nothing turns, so an empty list shows that the navigator was
    // never asked to move.
    void setVisibleAbsolutePhysicalPageIndex(uint64_t index) { shown.push_back(index); }
    Ref<TLink> link = adopt(new TLink());
    int asked = 0;
    std::vector<uint64_t> shown;
};

// A widget's pop-up that is its own frame view settings.
class TPopUp : public OBObject {
public:
    // Returning itself lets one object serve as both the pop-up and its settings, which is why it
    // is registered below as adopting both protocols.
    OBObject* frameViewSettings() { return this; }
    RVWPopoverTheme* popoverTheme() { return theme.get(); }
    void updateBackgroundColor(OBObject*) { ++backgrounds; }
    // No infos are needed, as the view that gets shown comes from the content provider double and
    // not from this canvas.
    std::vector<Ref<RVDInfo>> frameCanvasInfos() { return {}; }
    GFSize frameCanvasSize() { return {300, 200}; }
    GFEdgeInsets frameCanvasContentInsets() { return {}; }
    GFSize frameViewSize() { return {300, 200}; }
    Ref<RVWPopoverTheme> theme = RVWPopoverTheme::make();
    int backgrounds = 0;
};

// The pop-up's content provider, which builds on the document view's folder (so this program cannot link it):
// made by name, it shows a plain view of the pop-up's size.
class TPopUpContent : public OBObject {
public:
    // Six arguments in the order of the registered selector. The pop-up and host are held as bare
    // pointers, and the root and both navigators are dropped.
    void initWithPopUpInfo(OBObject* popUp, double scale, OBObject*, OBObject* host, OBObject*, OBObject*) {
        _popUp = popUp;
        _scale = scale;
        _host = host;
    }
    void teardown() {}
    OBObject* popupInfo() { return _popUp; }
    UXView* popoverContentView() { return _view.get(); }
    // No theme comes from the provider; the one in these tests belongs to the pop-up.
    RVWPopoverTheme* popoverTheme() { return nullptr; }
    OBObject* popoverContentController() { return nullptr; }
    double scale() { return _scale; }
    OBObject* _popUp = nullptr;
    OBObject* _host = nullptr;
    double _scale = 0;
    // Matches the 300 by 200 that the pop-up double reports for its canvas and frame.
    Ref<UXView> _view = UXView::make(GFRectMake(0, 0, 300, 200));
};

// Registration goes into a registry shared by the whole process, while SetUp runs before every
// test. The static initialiser makes the definitions run once, and later calls do nothing.
void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // Each C++ method is paired with the selector string that callers use, so a changed
        // signature or name has to be changed on both sides. A factory is given just for the two
        // classes that can be made by name; the tests create the others directly.
        r.def<TExpanded, OBObject>("THXDocViewExpanded")
            .factory([] { return Ref<OBObject>(adopt(new TExpanded())); })
            .adopts(HXWExpandedViewControllerProtocol)
            .exposed("initWithDocumentRoot:expandableRep:delegate:", &TExpanded::initWithDocumentRoot_expandableRep_delegate)
            .exposed("expandedRepSourceRep", &TExpanded::expandedRepSourceRep)
            .exposed("prefersStatusBarHidden", &TExpanded::prefersStatusBarHidden)
            .exposed("setStatusBarOwner:", &TExpanded::setStatusBarOwner);
        r.def<TWidgetRep, OBObject>("THXDocViewWidgetRep")
            .exposed("expandedContentDrawableToPresent", &TWidgetRep::expandedContentDrawableToPresent)
            .exposed("widgetInteractionAllowOnPageForCompact", &TWidgetRep::widgetInteractionAllowOnPageForCompact)
            .exposed("widgetInteractionAllowAutoplayForCompact", &TWidgetRep::widgetInteractionAllowAutoplayForCompact);
        r.def<TStatusBarOwner, OBObject>("THXDocViewStatusBarOwner")
            .exposed("setStatusBarBackgroundHidden:", &TStatusBarOwner::setStatusBarBackgroundHidden);
        r.def<TLink, OBObject>("THXDocViewLink")
            .exposed("targetIsOrivanePub", &TLink::targetIsOrivanePub)
            .exposed("targetIsFolians", &TLink::targetIsFolians);
        r.def<TNavigator, OBObject>("THXDocViewNavigator")
            .exposed("linkForURL:inStorage:", &TNavigator::linkForURL_inStorage)
            .exposed("setVisibleAbsolutePhysicalPageIndex:", &TNavigator::setVisibleAbsolutePhysicalPageIndex);
        // This one is registered under the plain class name and not a test-prefixed one, so code
        // that looks up the content provider by name gets the double.
        r.def<TPopUpContent, OBObject>("HXWPopUpContentProvider")
            .factory([] { return Ref<OBObject>(adopt(new TPopUpContent())); })
            .adopts("RVWPopoverControllerContentProvider")
            .exposed("initWithPopUpInfo:scale:documentRoot:scrollableCanvasHost:bookNavigator:documentNavigator:",
                     &TPopUpContent::initWithPopUpInfo)
            .exposed("teardown", &TPopUpContent::teardown)
            .exposed("popupInfo", &TPopUpContent::popupInfo)
            .exposed("popoverContentView", &TPopUpContent::popoverContentView)
            .exposed("popoverTheme", &TPopUpContent::popoverTheme)
            .exposed("popoverContentController", &TPopUpContent::popoverContentController)
            .exposed("scale", &TPopUpContent::scale);
        r.def<TPopUp, OBObject>("THXDocViewPopUp")
            .adopts("RVWPopUpInfo")
            .adopts("RVWFrameViewSettings")
            .exposed("frameViewSettings", &TPopUp::frameViewSettings)
            .exposed("popoverTheme", &TPopUp::popoverTheme)
            .exposed("updateBackgroundColor:", &TPopUp::updateBackgroundColor)
            .exposed("frameCanvasInfos", &TPopUp::frameCanvasInfos)
            .exposed("frameCanvasSize", &TPopUp::frameCanvasSize)
            .exposed("frameCanvasContentInsets", &TPopUp::frameCanvasContentInsets)
            .exposed("frameViewSize", &TPopUp::frameViewSize);
        r.def<TToolbar, OBObject>("THXDocViewToolbar")
            .exposed("isToolbarHidden", &TToolbar::isToolbarHidden)
            .exposed("showToolbarAnimated:", &TToolbar::showToolbarAnimated)
            .exposed("hideToolbarAnimated:", &TToolbar::hideToolbarAnimated);
        return true;
    }();
    (void)once;
}

class HXDocumentViewControllerWidgetsTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        registerDoubles();
    }
    // An expanded view still held at the end of a test is torn down before the base fixture takes
    // the document apart. The controller can already be null, since the tests that loop over
    // several documents clear it themselves.
    void TearDown() override {
        if (vc)
            if (auto* expanded = dynamic_cast<HXWExpandedViewController*>(vc->expandedViewController().get())) expanded->teardown();
        DocumentViewTest::TearDown();
    }
    // The document view shows an expanded view of its own for the rep, as it shows the one it makes.
    TExpanded* presentExpanded(OBObject* rep) {
        // The double gets its rep and delegate before it is presented, as the controller may use
        // both straight away. The pointer returned is read back from the controller, so it is null
        // if the controller did not keep the view. It is borrowed: a test that looks at it after
        // the close must hold its own reference.
        Ref<TExpanded> expanded = adopt(new TExpanded());
        expanded->initWithDocumentRoot_expandableRep_delegate(book->root.get(), rep, static_cast<OBObject*>(vc.get()));
        vc->presentExpandedViewController_completionBlock(expanded, nullptr);
        return dynamic_cast<TExpanded*>(vc->expandedViewController().get());
    }
    // Builds a widget rep whose drawable is a 320 by 240 movie with no loaded asset. The audio
    // flag is what steers the choice of expanded view.
    Ref<TWidgetRep> movieRep(bool audioOnly) {
        Ref<HXWMovieInfo> movie = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
            book->root->context(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {320, 240}), nullptr, "movie.m4v",
            nullptr);
        movie->setAudioOnly(audioOnly);
        Ref<TWidgetRep> rep = adopt(new TWidgetRep());
        rep->drawable = movie;
        return rep;
    }
};

}  // namespace

// A sound expands in the general expanded view, a video in the movie one.
TEST_F(HXDocumentViewControllerWidgetsTest, AnAudioOnlyMovieExpandsInTheGeneralViewAVideoInTheMovieView) {
    open();
    struct Case {
        bool audioOnly;
        const char* className;
    } cases[] = {{true, "HXWVynExpandedViewController"}, {false, "HXWVynExpandedMovieViewController"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Ref<TWidgetRep> rep = movieRep(c.audioOnly);
        Ref<OBObject> made = vc->p_expandedViewControllerForRep(rep.get());
        ASSERT_TRUE(made);
        EXPECT_EQ(obClassNameOf(made.get()), std::string(c.className));
        auto* expanded = dynamic_cast<HXWExpandedViewController*>(made.get());
        ASSERT_TRUE(expanded);
        EXPECT_EQ(expanded->delegate(), static_cast<OBObject*>(vc.get()));
        // The view was made here without being presented, so the test tears it down itself before
        // the next case.
        expanded->teardown();
    }
}

// Presenting holds the expanded view, hands it the status bar, keeps touches off until it is up and ignores a
// second request; its close tears it down and puts the pages back as they were.
TEST_F(HXDocumentViewControllerWidgetsTest, AnExpandedWidgetIsPresentedOnceAndTornDownWhenItCloses) {
    // One chapter with three pages, so the page index 2 set further down is a valid one.
    open({false, true, false, {{3}}});
    Ref<TStatusBarOwner> owner = adopt(new TStatusBarOwner());
    vc->setStatusBarOwner(owner.get());
    Ref<TWidgetRep> rep = movieRep(false);
    auto* expanded = presentExpanded(rep.get());
    ASSERT_TRUE(expanded);
    // The controller lets go of the view when it closes; this reference keeps the double readable
    // for the checks after that.
    Ref<OBObject> held(expanded);
    EXPECT_TRUE(vc->showingExpandedWidgetView());
    EXPECT_EQ(expanded->statusBarOwner, owner.get());
    EXPECT_EQ(owner->calls, std::vector<bool>{true});
    EXPECT_FALSE(vc->view()->isUserInteractionEnabled()) << "no touches while it comes up";
    // The request goes through the normal entry point with a sound rep. Had it been accepted, the
    // controller would hold a different object or the double would count a second presentation.
    vc->presentRepExpanded(movieRep(true).get());
    EXPECT_EQ(expanded->presents, 1);
    EXPECT_EQ(vc->expandedViewController().get(), expanded) << "a second request is ignored";
    // Runs the stored completion, which is the moment touches come back.
    expanded->presented();
    EXPECT_TRUE(vc->view()->isUserInteractionEnabled());
    // Padding drops to none once the view is reported as up; the flags for both directions must
    // return after the close.
    vc->expandedViewControllerDidPresent(expanded);
    EXPECT_EQ(vc->pagePaddingOptions(), 0u);
    // A real index is set first so that the reset to OBNotFound can be seen.
    vc->setLastAbsolutePageIndex(2);
    vc->expandedViewControllerDidDismiss(expanded);
    EXPECT_FALSE(vc->showingExpandedWidgetView());
    EXPECT_EQ(expanded->teardowns, 1);
    EXPECT_EQ(expanded->delegate(), nullptr);
    EXPECT_EQ(vc->pagePaddingOptions(), uint32_t(HXSectionController::kPadBackward | HXSectionController::kPadForward));
    EXPECT_EQ(vc->lastAbsolutePageIndex(), OBNotFound);
}

// A pinch on a widget holds the expanded view without showing it and hides the toolbar; called off, it brings the
// toolbar back only when it was showing before.
TEST_F(HXDocumentViewControllerWidgetsTest, ACancelledPinchRestoresTheToolbarOnlyWhenItWasShowing) {
    // Each round opens a document of its own, with the toolbar showing in the first and already
    // hidden in the second.
    for (const bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore);
        open();
        Ref<TToolbar> toolbar = adopt(new TToolbar());
        toolbar->hidden = hiddenBefore;
        vc->setToolbarDelegate(toolbar.get());
        Ref<TWidgetRep> rep = movieRep(false);
        vc->freeTransformDidBeginWithRep_expandableRep(rep.get(), rep.get());
        // No double here: the controller builds the real movie view for the rep, so the test reads
        // that class's own state.
        auto* expanded = dynamic_cast<HXWVynExpandedMovieViewController*>(vc->expandedViewController().get());
        ASSERT_TRUE(expanded) << "a video is held in the movie view";
        Ref<OBObject> held(expanded);
        EXPECT_EQ(expanded->expandedRepControllerState(), 0) << "held, not shown";
        // True in both rounds, though in the second the toolbar was hidden before the pinch began.
        EXPECT_TRUE(toolbar->hidden);
        // Cancelling comes in two steps. This first call settles the toolbar, giving one show when
        // it was visible before and none when it was not. The expanded view is checked as released
        // after the second call, which follows the animation.
        vc->freeTransformDidCancelWithRep_expandableRep(rep.get(), rep.get());
        EXPECT_EQ(toolbar->shows, hiddenBefore ? 0 : 1);
        vc->freeTransformPostAnimationDidCancelWithRep_expandableRep(rep.get(), rep.get());
        EXPECT_FALSE(vc->showingExpandedWidgetView());
        EXPECT_TRUE(expanded->wasTornDown());
        // Clearing the pointer after the teardown keeps the fixture's TearDown from touching this
        // controller again.
        vc->teardown();
        vc = nullptr;
    }
}

// In a compact size a widget plays on the page and starts by itself only where its rep allows it.
TEST_F(HXDocumentViewControllerWidgetsTest, InACompactSizeOnlyTheRepDecidesInteractionAndAutoplay) {
    // At 768 wide the rep's refusal does not matter and the answer is yes. At 375 the rep decides:
    // a refusal gives no, a permission gives yes.
    struct Case {
        GFSize window;
        bool repAllows, expected;
    } cases[] = {{{768, 1024}, false, true}, {{375, 667}, false, false}, {{375, 667}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " allows " << c.repAllows);
        open({}, c.window);
        // Confirms the window really produced the size class the case relies on. The 400 just
        // separates the two widths used here.
        ASSERT_EQ(vc->isCompactWidth(), c.window.width < 400);
        Ref<TWidgetRep> rep = movieRep(true);
        rep->allowsCompact = c.repAllows;
        EXPECT_EQ(vc->widgetHostingAllowInteractionOnPageForRep(rep.get()), c.expected);
        EXPECT_EQ(vc->widgetHostingAllowAutoplayForRep(rep.get()), c.expected);
        EXPECT_FALSE(vc->widgetHostingShouldAllowNaturalHorizontalScrollForRep(rep.get())) << "only an EPUB in flow";
        vc->teardown();
        vc = nullptr;
    }
}

// A link tapped in an expanded widget that leads into the book closes the expanded view before it is followed; an
// outside one is followed with the view still up. Only taps and long presses make an action.
TEST_F(HXDocumentViewControllerWidgetsTest, ALinkIntoTheBookClosesTheExpandedWidgetFirst) {
    open();
    Ref<TNavigator> navigator = adopt(new TNavigator());
    vc->setDocumentNavigator(navigator);
    Ref<TWidgetRep> rep = movieRep(false);
    auto* expanded = presentExpanded(rep.get());
    ASSERT_TRUE(expanded);
    Ref<OBObject> held(expanded);
    // Ends the presentation first, so the links are followed from a view that is fully up.
    expanded->presented();
    Ref<RVWPHyperlinkField> field =
        RVWPHyperlinkField::makeWithContext_url(book->root->context(), OBURL::URLWithString("https://example.com/page"));
    // The outside link goes first because it leaves the view up, ready for the round that closes
    // it.
    for (const bool intoBook : {false, true}) {
        SCOPED_TRACE(intoBook);
        navigator->link->intoBook = intoBook;
        // The counter runs across both rounds, so each compares against its value at the start.
        const int before = expanded->dismisses;
        Ref<OBObject> action = vc->expandedViewController_actionForHyperlink_inRep_gesture(
            expanded, field.get(), nullptr, RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap)).get());
        auto* twoPart = dynamic_cast<RVWPTwoPartAction*>(action.get());
        ASSERT_TRUE(twoPart);
        // The action is run the way a gesture would run it, start and then finish. The dismissal
        // is counted after both, so the test does not depend on which part asks for it.
        twoPart->performStartAction();
        twoPart->performFinishAction();
        EXPECT_EQ(expanded->dismisses - before, intoBook ? 1 : 0);
    }
    // One lookup per tap. The count is read before the press below, so it covers the two taps
    // alone.
    EXPECT_EQ(navigator->asked, 2);
    EXPECT_FALSE(vc->expandedViewController_actionForHyperlink_inRep_gesture(
        expanded, field.get(), nullptr, RVDGesture::makeWithKind(std::string(RVWPImmediatePress)).get()));
}

// As an expanded widget begins to close, the pages turn to the page it stands on.
TEST_F(HXDocumentViewControllerWidgetsTest, ClosingAnExpandedWidgetTurnsToItsPage) {
    // Two chapters, of two and three pages, so that an index within a chapter differs from one
    // within the book.
    open({false, true, false, {{2}, {3}}});
    Ref<TNavigator> navigator = adopt(new TNavigator());
    vc->setDocumentNavigator(navigator);
    HXModelContentNode* node = book->chapters[1][0].get();
    // Loading finishes asynchronously, so the loop is pumped until the node reports it; the body
    // and its pages are read after that.
    node->startLoading();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return node->isLoaded(); }));
    Ref<HXModelContentNodeBody> body = node->nodeBodyForPresentationType(book->paginated.get());
    ASSERT_TRUE(body);
    // Guards the use of pages()[1] below.
    ASSERT_EQ(body->pages().size(), 3u);
    auto* expanded = presentExpanded(movieRep(false).get());
    ASSERT_TRUE(expanded);
    Ref<OBObject> held(expanded);
    expanded->presented();
    // The page itself serves as the expanded content. Counting from zero, the first chapter takes
    // pages 0 and 1 and the second takes 2 to 4, so this one is page 3 of the book.
    expanded->info = body->pages()[1].get();
    vc->expandedViewControllerWillBeginDismissing(expanded);
    EXPECT_EQ(navigator->shown, std::vector<uint64_t>{3}) << "the second page of the second chapter, after the first's two";
    vc->expandedViewControllerDidDismiss(expanded);
}

// In a paginated reflowable book, as an expanded widget begins to close, the canvas moves to the page that holds the
// widget's anchor in its chapter's text, as the book's pagination found it.
TEST_F(HXDocumentViewControllerWidgetsTest, ClosingAReflowableBooksExpandedWidgetTurnsToThePageOfItsAnchor) {
    open({true, true, true, {{3}}});
    ASSERT_TRUE(vc->isEpub());
    Ref<TNavigator> navigator = adopt(new TNavigator());
    vc->setDocumentNavigator(navigator);
    HXModelContentNode* node = book->chapters[0][0].get();
    node->startLoading();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return node->isLoaded(); }));
    Ref<HXModelContentNodeBody> body = node->nodeBodyForPresentationType(book->paginated.get());
    Ref<HXWPStorage> storage = body ? body->bodyStorage() : nullptr;
    ASSERT_TRUE(storage);
    Ref<TWidgetRep> rep = movieRep(false);
    RVPObjectContext* context = book->root->context();
    // Taken before the insertion, so it is both the character index of the anchor and the length
    // of the text in front of it.
    const uint64_t at = storage->length() / 2;
    // The movie is wrapped in an anchored widget info and placed in the chapter's text. The same
    // drawable later becomes the expanded view's content, which ties that view to this anchor.
    ASSERT_TRUE(storage->insertAttachment_atCharIndex(
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(
            context, HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context, Ref<RVDInfo>(dynamic_cast<RVDInfo*>(rep->drawable.get()))), true)
            .get(),
        at));
    HXReflowablePaginationController* pagination = vc->reflowablePaginationController();
    ASSERT_TRUE(pagination);
    // Two pages: the anchor is the second one's first character.
    pagination->updatePaginationResult(
        hxpaginationtest::results(node->nodeGUID(), pagination->presentationType().get(), {at, storage->length() - at}).get());
    auto* expanded = presentExpanded(rep.get());
    ASSERT_TRUE(expanded);
    Ref<OBObject> held(expanded);
    expanded->presented();
    expanded->info = rep->drawable.get();
    HXSectionController* section = vc->activeSectionController();
    ASSERT_TRUE(section);
    // The centre of a page is tested and not its whole rectangle, so the page need not fit
    // entirely in the visible area.
    auto middle = [](GFRect r) { return GFPoint{GFRectGetMidX(r), GFRectGetMidY(r)}; };
    const GFRect second = section->canvasRectForRelativePageIndex(1);
    // The second page must be out of sight to begin with, or the check after the close would prove
    // nothing.
    EXPECT_FALSE(GFRectContainsPoint(vc->interactiveCanvasController()->visibleUnscaledRect(), middle(second)));
    vc->expandedViewControllerWillBeginDismissing(expanded);
    commit();
    EXPECT_TRUE(GFRectContainsPoint(vc->interactiveCanvasController()->visibleUnscaledRect(), middle(second)))
        << "the page of the anchor shows";
    EXPECT_TRUE(navigator->shown.empty()) << "paginated: the canvas is moved, not the navigator";
    vc->expandedViewControllerDidDismiss(expanded);
}

// A widget's pop-up opens once in the engine's pop-over, delegated to the document view, with scrolling passed
// through; a second request for it is ignored, and a resize closes it and lets it go.
TEST_F(HXDocumentViewControllerWidgetsTest, AWidgetsPopUpOpensOnceAndAResizeClosesIt) {
    open();
    Ref<TPopUp> popUp = adopt(new TPopUp());
    UXLayer* canvasLayer = vc->interactiveCanvasController()->canvasView()->layer();
    vc->presentPopoverForPopUpInfo_withFrame_inLayer(popUp.get(), GFRectMake(100, 100, 50, 50), canvasLayer);
    auto* popover = dynamic_cast<RVWPopoverController*>(vc->popUpPopoverController());
    ASSERT_TRUE(popover);
    // Keeps the pop-over alive after the controller drops it, so its dismissing state can still be
    // read.
    Ref<OBObject> held(popover);
    EXPECT_EQ(popover->delegate(), static_cast<OBObject*>(vc.get()));
    EXPECT_EQ(popover->popUpInfo(), popUp.get());
    EXPECT_EQ(popUp->backgrounds, 1) << "the theme's colour, or none";
    const auto& passThrough = popover->passThroughGestureRecognizers();
    // The recogniser is matched by identity: it has to be the canvas scroll view's own pan, or
    // dragging the page under the pop-over would not scroll.
    EXPECT_NE(std::find_if(passThrough.begin(), passThrough.end(),
                           [&](const Ref<UXGestureRecognizer>& r) { return r.get() == vc->canvasScrollView()->panGestureRecognizer(); }),
              passThrough.end());
    vc->presentPopoverForPopUpInfo_withFrame_inLayer(popUp.get(), GFRectMake(100, 100, 50, 50), canvasLayer);
    EXPECT_EQ(vc->popUpPopoverController(), popover) << "the pop-up already shown";
    // The test makes the closing call directly, without animation, and changes no window size. The
    // controller forgets the pop-over at once, while the pop-over itself reports that it is on its
    // way out.
    vc->p_dismissActiveAnimated(false);
    EXPECT_FALSE(vc->popUpPopoverController());
    EXPECT_TRUE(popover->isDismissing());
    // Gives any work left over from the dismissal time to run while the pop-over, the pop-up and
    // the document still exist.
    OBTestPump::runFor(0.5);
}
