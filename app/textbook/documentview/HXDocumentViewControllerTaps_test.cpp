#include "HXDocumentViewController.h"

#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>

using namespace hxdocumentviewtest;

namespace {

// The book view's toolbar as the document view sees it, and the navigation calls a scrub makes.
class TToolbar : public OBObject {
public:
    bool hidden = false;
    std::vector<std::string> calls;
    bool isToolbarHidden() { return hidden; }
    void showToolbarAnimated(bool) { hidden = false, calls.push_back("show"); }
    void hideToolbarAnimated(bool) { hidden = true, calls.push_back("hide"); }
    void userWillInteractInToolbar() { calls.push_back("will"); }
    void userDidInteractInToolbar() { calls.push_back("did"); }
    void showSearchPopoverWithText(std::string text) { calls.push_back("search " + text); }
};

void registerToolbar() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TToolbar, OBObject>("THXDocViewTapsToolbar")
            .exposed("isToolbarHidden", &TToolbar::isToolbarHidden)
            .exposed("showToolbarAnimated:", &TToolbar::showToolbarAnimated)
            .exposed("hideToolbarAnimated:", &TToolbar::hideToolbarAnimated)
            .exposed("userWillInteractInToolbar", &TToolbar::userWillInteractInToolbar)
            .exposed("userDidInteractInToolbar", &TToolbar::userDidInteractInToolbar)
            .exposed("showSearchPopoverWithText:", &TToolbar::showSearchPopoverWithText);
        return true;
    }();
    (void)once;
}

class HXDocumentViewControllerTapsTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        registerToolbar();
    }
    void openWithToolbar(const BookSpec& spec, GFSize size = {768, 1024}) {
        open(spec, size);
        vc->setToolbarDelegate(toolbar.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void showPage(uint64_t chapter, uint64_t page) {
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(chapter), page, false);
        commit();
    }
    // A tap where the document view's own view takes it (outside the canvas), in window points.
    void tap(GFPoint p) {
        driver->tap(p);
        OBTestPump::runFor(1.5);  // the page turn or chapter slide and its fade
        commit();
    }
    Ref<TToolbar> toolbar = adopt(new TToolbar());
    Ref<UXTouchDriver> driver;
};

}  // namespace

// A narrow page leaves the view's own band beside it: the thirds above and below toggle the toolbar wherever
// the tap falls, the middle third turns the page or, past a chapter's end, moves to the neighbouring chapter.
TEST_F(HXDocumentViewControllerTapsTest, TapsInTheBandsPageOrToggleTheToolbar) {
    openWithToolbar({false, true, false, {{2}, {2}}, {300, 700}});
    ASSERT_TRUE(vc->tapRecognizer());
    RVDScrollView* scroll = vc->canvasScrollView();
    const GFRect canvas = scroll->convertRect_toView(scroll->bounds(), window.get());
    const GFRect bounds = vc->view()->bounds();
    ASSERT_GT(canvas.origin.x, 20) << "the page leaves the view's own band at the sides";
    const double left = canvas.origin.x / 2, right = (GFRectGetMaxX(canvas) + bounds.size.width) / 2;
    const double top = bounds.size.height / 6, middle = bounds.size.height / 2, bottom = bounds.size.height * 5 / 6;
    ASSERT_EQ(window->hitTest_withEvent({GFFloat(left), GFFloat(middle)}, nullptr), vc->view());
    struct Case {
        const char* what;
        uint64_t chapter, page;
        GFPoint at;
        bool toolbarHidden;
        uint64_t toChapter, toPage;
        const char* transition;
    } cases[] = {
        {"top third, left", 0, 0, {GFFloat(left), GFFloat(top)}, true, 0, 0, nullptr},
        {"top third, right: back", 0, 0, {GFFloat(right), GFFloat(top)}, false, 0, 0, nullptr},
        {"bottom third, right", 0, 1, {GFFloat(right), GFFloat(bottom)}, true, 0, 1, nullptr},
        {"bottom third, left: back", 0, 1, {GFFloat(left), GFFloat(bottom)}, false, 0, 1, nullptr},
        {"right half: the next page", 0, 0, {GFFloat(right), GFFloat(middle)}, false, 0, 1, nullptr},
        {"left half: the page before", 0, 1, {GFFloat(left), GFFloat(middle)}, false, 0, 0, nullptr},
        {"left half on the book's first page: nothing", 0, 0, {GFFloat(left), GFFloat(middle)}, false, 0, 0, nullptr},
        {"right half on a chapter's last page", 0, 1, {GFFloat(right), GFFloat(middle)}, false, 1, 0, "horizontalNext"},
        {"left half on a later chapter's first page", 1, 0, {GFFloat(left), GFFloat(middle)}, false, 0, 1, "horizontalPrevious"},
        {"right half on the book's last page: nothing", 1, 1, {GFFloat(right), GFFloat(middle)}, false, 1, 1, nullptr},
    };
    toolbar->hidden = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showPage(c.chapter, c.page);
        ASSERT_EQ(vc->currentRelativePageIndex(), c.page);
        const uint64_t transitions = vc->overscrollTransitionCount();
        tap(c.at);
        EXPECT_EQ(toolbar->hidden, c.toolbarHidden);
        EXPECT_EQ(vc->currentChapter(), c.toChapter);
        EXPECT_EQ(vc->currentRelativePageIndex(), c.toPage);
        EXPECT_EQ(vc->overscrollTransitionCount(), transitions + (c.transition ? 1 : 0));
        if (c.transition) {
            EXPECT_EQ(vc->lastOverscrollTransition(), c.transition);
        }
    }
}

// The bands are the view's own: a touch on the canvas is not theirs, and nothing moves while a transition runs.
TEST_F(HXDocumentViewControllerTapsTest, TheBandsTakeOnlyTouchesOnTheViewItself) {
    openWithToolbar({false, true, false, {{2}, {2}}, {300, 700}});
    RVDScrollView* scroll = vc->canvasScrollView();
    const GFRect canvas = scroll->convertRect_toView(scroll->bounds(), window.get());
    UXTouch* none = nullptr;
    EXPECT_TRUE(vc->gestureRecognizer_shouldReceiveTouch(vc->pinchToShowTOCGestureRecognizer(), none));
    EXPECT_FALSE(vc->gestureRecognizer_shouldReceiveTouch(vc->tapRecognizer(), none));
    EXPECT_TRUE(vc->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(vc->pinchToShowTOCGestureRecognizer(),
                                                                                         scroll->panGestureRecognizer()));
    EXPECT_FALSE(vc->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(vc->tapRecognizer(),
                                                                                          scroll->panGestureRecognizer()));
    // A tap on the page's right half turns no page: the canvas has its own say (a tap it does not use toggles).
    showPage(0, 0);
    tap({GFFloat(GFRectGetMaxX(canvas) - 20), GFFloat(GFRectGetMidY(canvas))});
    EXPECT_EQ(vc->currentRelativePageIndex(), 0u);
    toolbar->hidden = true;
    vc->toggleToolbar();
    EXPECT_FALSE(toolbar->hidden);
    vc->presentSearchResultsForString("cell");
    EXPECT_EQ(toolbar->calls.back(), "search cell");
}

// The scrubber's callout names the chapter and page under the thumb; values that are not pages leave it as it
// was; the interaction ends only once, from a callout fully shown.
TEST_F(HXDocumentViewControllerTapsTest, TheScrubbersCalloutFollowsTheThumbAndIgnoresValuesThatAreNoPage) {
    openWithToolbar({true, true, true, {{3}, {2}}}, {768, 1024});
    Ref<FLScrubberControl> scrubber(vc->scrubber());
    ASSERT_TRUE(scrubber);
    FLScrubberCalloutView* callout = vc->scrubberCallout();
    ASSERT_TRUE(callout);
    callout->subtitle()->setText("before");
    struct Case {
        const char* what;
        int64_t page;
        double value;
        const char* subtitle;
    } cases[] = {
        {"page 0", 0, 0, "before"},
        {"no page", FLScrubberControl::NotFound, 0, "before"},
        {"page 2", 2, 0.25, "Page 2"},
        {"page 9 of 5: the last", 9, 1, "Page 5"},
    };
    scrubber->setPageCount(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scrubber->setPageNumber(c.page);
        scrubber->setValue(c.value);
        vc->scrubValueChanged(scrubber.get());
        EXPECT_EQ(callout->subtitle()->text(), c.subtitle);
    }
    // Lifted with the callout half faded: no second end of the interaction.
    toolbar->calls.clear();
    callout->setAlpha(0.5);
    vc->scrubberTouch_forEvent(scrubber.get(), nullptr);
    EXPECT_TRUE(toolbar->calls.empty());
    callout->setAlpha(1);
    vc->scrubberTouch_forEvent(scrubber.get(), nullptr);
    ASSERT_EQ(toolbar->calls.size(), 1u);
    EXPECT_EQ(toolbar->calls[0], "did");
    OBTestPump::runFor(1);
    commit();
    EXPECT_EQ(callout->alpha(), 0) << "faded after its delay";
}

// While the contents come in the neighbours' pictures hide; at the end they show again where overscroll is possible.
TEST_F(HXDocumentViewControllerTapsTest, RevealingTheContentsHidesTheNeighboursPictures) {
    openWithToolbar({false, true, false, {{2}, {2}}, {512, 700}});
    showPage(1, 0);
    ASSERT_TRUE(vc->leftOverscrollView());
    vc->willStartRevealTOC();
    EXPECT_TRUE(vc->isRevealingTOC());
    vc->startRevealTOC();
    EXPECT_TRUE(vc->leftOverscrollView()->isHidden());
    vc->endRevealTOC();
    EXPECT_FALSE(vc->isRevealingTOC());
    EXPECT_EQ(vc->leftOverscrollView()->isHidden(), !vc->p_canOverscroll());
}

// The scrubber shows and hides with the toolbar (the flow presentation keeps it hidden); the callout sits above
// the footer, centred.
TEST_F(HXDocumentViewControllerTapsTest, TheScrubberFollowsTheToolbarOutsideTheFlowPresentation) {
    openWithToolbar({true, true, true, {{3}, {2}}}, {768, 1024});
    FLScrubberControl* scrubber = vc->scrubber();
    ASSERT_TRUE(scrubber && vc->inPaginatedMode());
    for (bool animated : {false, true}) {
        for (bool hidden : {true, false}) {
            SCOPED_TRACE(testing::Message() << (animated ? "animated, " : "") << (hidden ? "hidden" : "shown"));
            vc->settingToolbarHidden_animated(hidden, animated);
            OBTestPump::runFor(0.5);
            EXPECT_EQ(scrubber->isHidden(), hidden);
            EXPECT_TRUE(scrubber->isEnabled());
        }
    }
    vc->setScrubberCalloutWidth(200);
    vc->layoutScrubberCallout();
    const GFRect frame = vc->scrubberCallout()->frame();
    EXPECT_EQ(frame.size.width, 200);
    EXPECT_EQ(frame.origin.x, (768 - 200) / 2);
    EXPECT_LT(GFRectGetMaxY(frame), 1024);
    vc->setScrubberCalloutWidth(NAN);
    EXPECT_EQ(vc->scrubberCalloutWidth(), 0);
}
