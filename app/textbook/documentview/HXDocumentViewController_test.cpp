/*
 * Drives a document view controller through small made-up books and checks which presentation it
 * shows, how it pages, zooms and numbers, and how it keeps the reader's place in flowing text. A
 * test describes a book, opens it, calls the controller or plays touches, and then reads the state
 * back from the controller, its canvas and the recording book view. Stored defaults and the
 * portrait flag are set before the open they are meant to influence. Time moves by hand, through
 * the test pump, the shared clock or the touch driver, so results of animations and deferred
 * layout are read after a run of it. The later tests share a second fixture that starts in flow
 * mode and can hold the text under a finger.
 */
#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXFlowSectionController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxdocumentviewtest;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite of their own and a base for the
// flow fixture further down.
class HXDocumentViewControllerTest : public DocumentViewTest {};

// Walks the whole rep tree with an explicit stack and counts the text reps at any depth, since
// text may sit inside container reps. The stack holds plain pointers, so the tree must not be laid
// out again during the walk; here nothing but reads happens.
size_t textRepCount(RVAInteractiveCanvasController* icc) {
    size_t count = 0;
    std::vector<RVDRep*> stack;
    for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps()) stack.push_back(rep.get());
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        // The cast decides by the rep's real type, so subclasses of the text rep count too.
        // Children are pushed either way, as a text rep may itself have child reps.
        if (dynamic_cast<RVWPRep*>(rep)) ++count;
        for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
    }
    return count;
}

}  // namespace

TEST_F(HXDocumentViewControllerTest, LoadingBuildsASectionControllerForEachPresentationOfTheBook) {
    // The first three flags of a BookSpec are reflowable, paginated and flow, in that order:
    // {false, false, true} is an authored book with flow alone. The four flags at the end of a row
    // are what the controller must then report.
    struct Case {
        const char* name;
        BookSpec spec;
        bool paginated, flow, pagination, startsInFlow;
    } cases[] = {
        {"authored, both", {false, true, true}, true, true, false, false},
        {"authored, paginated only", {false, true, false}, true, false, false, false},
        {"authored, flow only", {false, false, true}, false, true, false, true},
        {"reflowable, both", {true, true, true}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.spec);
        EXPECT_EQ(vc->paginatedSectionController() != nullptr, c.paginated);
        EXPECT_EQ(vc->flowSectionController() != nullptr, c.flow);
        // A cast of a null pointer gives null, so the one line covers both cases: a book with flow
        // must have this very class, and a book without flow must have nothing.
        EXPECT_EQ(dynamic_cast<HXFlowSectionController*>(vc->flowSectionController()) != nullptr, c.flow);
        EXPECT_EQ(vc->reflowablePaginationController() != nullptr, c.pagination) << "background pagination for reflowable books only";
        // The book's root and the controller must share one object, compared by address through
        // the common base. For authored books both sides are null, which passes as well.
        EXPECT_EQ(book->root->reflowablePaginationController().get(), static_cast<OBObject*>(vc->reflowablePaginationController()));
        EXPECT_EQ(vc->inFlowMode(), c.startsInFlow);
        EXPECT_EQ(vc->pagePaddingOptions(), 3u) << "the view appeared";
        EXPECT_EQ(vc->visibleRelativePageRange().location, 0u) << "the shown pages";
        // Loading twice builds once.
        HXSectionController* active = vc->activeSectionController();
        vc->loadDocument();
        EXPECT_EQ(vc->activeSectionController(), active);
        // Unloading has to clear the root's reference too, not just the controller's own members;
        // otherwise the book would go on pointing at pagination that belongs to a closed view.
        vc->unloadDocument();
        EXPECT_EQ(vc->activeSectionController(), nullptr);
        EXPECT_EQ(vc->paginatedSectionController(), nullptr);
        EXPECT_EQ(vc->reflowablePaginationController(), nullptr);
        EXPECT_FALSE(book->root->reflowablePaginationController());
        vc->teardown();
        vc = nullptr;
    }
}

TEST_F(HXDocumentViewControllerTest, TheStoredLayoutChoosesThePresentation) {
    // Of these stored values just the integer 2 selects flow. Nothing stored and the integer 1
    // give pages, and so does the string "2", which is not converted to a number.
    struct Case {
        OBValue stored;
        bool flow;
    } cases[] = {{OBValue(), false}, {OBValue(int64_t(1)), false}, {OBValue(int64_t(2)), true}, {OBValue("2"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.description());
        // The null row means that no preference exists, so the key is removed. This also clears
        // what an earlier row stored.
        if (c.stored.isNull()) OBUserDefaults::standardUserDefaults()->removeObjectForKey(HXEpubLayoutDefaultsKey);
        else OBUserDefaults::standardUserDefaults()->setObject(c.stored, HXEpubLayoutDefaultsKey);
        open();
        EXPECT_EQ(vc->showFlowModeIfAvailable(), c.flow);
        EXPECT_EQ(vc->inFlowMode(), c.flow);
        vc->teardown();
        vc = nullptr;
    }
    // A book without flow ignores the preference.
    OBUserDefaults::standardUserDefaults()->setInteger(2, HXEpubLayoutDefaultsKey);
    // The stored 2 asks for flow, but this book has pages alone, so what the book offers wins over
    // the preference.
    open({false, true, false});
    EXPECT_TRUE(vc->inPaginatedMode());
}

TEST_F(HXDocumentViewControllerTest, TogglingSwitchesThePresentationAndStoresIt) {
    open();
    ASSERT_TRUE(vc->inPaginatedMode());
    // Fetched once and used through all the switches below: the fade runs on the scroll view's
    // layer, which the test expects to outlive a change of presentation.
    UXLayer* scrollLayer = vc->canvasScrollView()->layer();
    const std::string reason(HXVantageChangeReasonPresentationMode);
    vc->toggleFlowPresentation();
    EXPECT_TRUE(vc->inFlowMode());
    // The preference is written as the toggle happens, before the fade ends: 2 for flow here, 1
    // for pages after the toggle back.
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(HXEpubLayoutDefaultsKey), 2);
    // The new presentation fades in over the scroll view for a quarter second; the change is told once it has.
    EXPECT_TRUE(scrollLayer->animationForKey("HXPresentationModeFade"));
    // The will notice goes out within the toggle itself, while the did notice is held back until
    // the fade is over, so the two lists differ in length for a while.
    EXPECT_EQ(bookView->wills, std::vector<std::string>{reason});
    EXPECT_TRUE(bookView->dids.empty());
    // 0.2 seconds is short of the 0.25 second fade, and 0.2 + 0.1 = 0.3 is past it, so the did
    // notice has to arrive during the second run.
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(bookView->dids.empty());
    OBTestPump::runFor(0.1);
    EXPECT_EQ(bookView->dids, std::vector<std::string>{reason});
    EXPECT_FALSE(scrollLayer->animationForKey("HXPresentationModeFade"));
    vc->toggleFlowPresentation();
    EXPECT_TRUE(vc->inPaginatedMode());
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(HXEpubLayoutDefaultsKey), 1);
    OBTestPump::runFor(0.3);
    const std::vector<std::string> both{reason, reason};
    EXPECT_EQ(bookView->wills, both);
    EXPECT_EQ(bookView->dids, both);
    // Without a duration the switch is told at once and nothing fades.
    vc->setShowFlowModeIfAvailable(true);
    // The third switch goes through a resize with duration 0. No time is run before the checks, so
    // the did count must reach 3 inside this call.
    vc->p_resizeViewsForSize_duration_maintainPageIndex(window->bounds().size, 0, true);
    EXPECT_TRUE(vc->inFlowMode());
    EXPECT_EQ(bookView->dids.size(), 3u);
    EXPECT_FALSE(scrollLayer->animationForKey("HXPresentationModeFade"));
    // A resize that keeps the presentation sends no vantage notice.
    vc->p_resizeViewsForSize_duration_maintainPageIndex(window->bounds().size, 0.25, true);
    // Time runs past the 0.25 seconds given to the resize, so a notice that was merely late would
    // still be counted. Both counts stay at 3.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(bookView->wills.size(), 3u);
    EXPECT_EQ(bookView->dids.size(), 3u);
}

TEST_F(HXDocumentViewControllerTest, TwoUpNeedsAWideLandscapeAuthoredBookPaginatedForPortrait) {
    // The first row meets all the conditions and each later one fails one of them: a width of 1024
    // is not above 1024, 1100 by 1100 is not landscape, a reflowable book is refused, and so is a
    // book not paginated for portrait.
    struct Case {
        GFSize size;
        bool epub, portrait, twoUp;
    } cases[] = {
        {{1025, 768}, false, true, true},  {{1024, 768}, false, true, false}, {{1100, 1100}, false, true, false},
        {{1366, 1024}, true, true, false}, {{1366, 1024}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << (c.epub ? " epub" : ""));
        // Set before the open, so that the controller finds the orientation in place when it loads
        // the book.
        bookView->portrait = c.portrait;
        open({c.epub, true, true, {{3}}, {512, 700}});
        // Puts the controller in the one-up state first, whatever the open left behind. The
        // transition flag after the next call then speaks of that one step.
        vc->updateTwoUpForSize({100, 100});
        vc->updateTwoUpForSize(c.size);
        EXPECT_EQ(vc->isTwoUp(), c.twoUp);
        EXPECT_EQ(vc->transitioningFromOneUpToTwoUp(), c.twoUp);
        if (!c.epub) {
            // A spread is two pages side by side: 512 + 512 = 1024 wide in two-up and 512 in
            // one-up, with the height of 700 unchanged.
            const GFSize spread = vc->paginatedSpreadSize();
            EXPECT_EQ(spread.width, c.twoUp ? 1024 : 512);
            EXPECT_EQ(spread.height, 700);
        }
        // Shrinking again reports a transition back just for the row that had reached two-up. For
        // the others it is one-up to one-up, which is no transition.
        vc->updateTwoUpForSize({100, 100});
        EXPECT_EQ(vc->transitioningFromTwoUpToOneUp(), c.twoUp);
        vc->teardown();
        vc = nullptr;
    }
}

TEST_F(HXDocumentViewControllerTest, CompactFlowAndThePageSizeDelegate) {
    open({false, false, true});
    EXPECT_TRUE(vc->p_isCompactFlowPresentation()) << "a book without pages is always compact flow";
    // In compact flow a page has no size of its own and takes the largest size the scroll view can
    // have.
    EXPECT_TRUE(GFSizeEqualToSize(vc->pageSizeForPresentationType(book->flow.get()), vc->p_maxScrollViewSize()));
    vc->teardown();
    open();
    EXPECT_FALSE(vc->p_isCompactFlowPresentation());
    EXPECT_FALSE(vc->p_isCompactFlowPresentationForSectionController(vc->flowSectionController())) << "regular size class";
    // Zero is the answer for "not fixed by this presentation", both for the font size and for the
    // column count below.
    EXPECT_EQ(vc->fontSizeForPresentationType(book->paginated.get()), 0u) << "authored books fix no font size";
    EXPECT_EQ(vc->columnCountForPresentationType(book->paginated.get()), 0);
    // A page positioner of a presentation the book lacks is reported and answers the screen's size.
    vc->teardown();
    open({false, true, false});
    // The capture has to stand before the positioner is asked, since the report is made during
    // that call. The missing flow controller is reported and the call still returns a usable size.
    OBAssertionCapture capture;
    Ref<HXPagePositionController> flowPositioner = HXPagePositionController::flowPositionerWithDelegate(vc.get());
    EXPECT_TRUE(GFSizeEqualToSize(vc->pageSizeForPagePositionController(flowPositioner.get()), vc->p_maxScrollViewSize()));
    EXPECT_TRUE(capture.contains("self.flowSectionController"));
}

TEST_F(HXDocumentViewControllerTest, AReflowableBookRepaginatesOnlyWhenItsGeometryChanges) {
    open({true, true, true});
    HXPresentationType* before = vc->paginatedSectionController()->presentationType();
    ASSERT_TRUE(before);
    const GFSize page = before->pageSize();
    EXPECT_TRUE(GFSizeEqualToSize(page, vc->p_maxScrollViewSize()));
    // Presentation types are compared by address. An update with unchanged geometry must keep the
    // same object, as a new one would mean that the book was paginated again.
    vc->p_updatePresentationTypeAnimated(false);
    EXPECT_EQ(vc->paginatedSectionController()->presentationType(), before) << "same geometry: not re-paginated";
    // A new font size changes how text fills a page, so here a new presentation type is expected,
    // carrying the size.
    vc->changeFontSize(5);
    EXPECT_NE(vc->paginatedSectionController()->presentationType(), before);
    EXPECT_EQ(vc->paginatedSectionController()->presentationType()->fontSize(), 5u);
    // Not a number is ignored rather than clamped, so the scale stays at the 5 set above. The 40
    // that follows is a real number and clamps to the last step, 11.
    vc->changeFontSize(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(vc->flowSizeScale(), 5);
    vc->changeFontSize(40);
    EXPECT_EQ(vc->flowSizeScale(), 11) << "steps past the table clamp";
}

TEST_F(HXDocumentViewControllerTest, MinimizeLayoutPaddingNests) {
    open();
    // A pop without a push must leave the count at zero. If it went to -1, the two pushes and one
    // pop below would come to 0 and the padding would no longer be minimized where the test
    // expects it to be.
    vc->popMinimizeLayoutPadding();
    EXPECT_FALSE(vc->minimizeLayoutPadding());
    vc->pushMinimizeLayoutPadding();
    vc->pushMinimizeLayoutPadding();
    vc->popMinimizeLayoutPadding();
    EXPECT_TRUE(vc->minimizeLayoutPadding());
    vc->popMinimizeLayoutPadding();
    EXPECT_FALSE(vc->minimizeLayoutPadding());
    EXPECT_EQ(vc->viewFooterHeight(), 0);
    EXPECT_EQ(HXDocumentViewController::viewHeaderHeightForCompactHeight(true), 0);
}

TEST_F(HXDocumentViewControllerTest, OffsetsClampAndSnapToWholePages) {
    open({false, true, false, {{6}}, {1024, 700}}, {2048, 768});
    vc->updateTwoUpForSize({2048, 768});
    ASSERT_TRUE(vc->isTwoUp());
    vc->p_updateScrollViewAndZoomSettingsForSize({2048, 768});
    RVDScrollView* scroll = vc->canvasScrollView();
    // The frame is set by hand so that the page width used for snapping is known: 2048 / 2 = 1024
    // in two-up.
    scroll->setFrame({{0, 0}, {2048, 700}});
    const double out = vc->zoomedOutViewScale();
    // Zoomed out, two-up over a 2048-wide view: pages are 1024 wide, and 1500 snaps to the page at 1024.
    GFPoint p = vc->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, {1500, 0}, out);
    EXPECT_EQ(p.x, 1024);
    // 1600 / 1024 is about 1.56 and goes to the nearer page edge, 2 * 1024 = 2048. The 1500 above
    // is about 1.46 pages and went back to 1024.
    p = vc->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, {1600, 0}, out);
    EXPECT_EQ(p.x, 2048);
    // Not a number, or no scale: the current offset.
    const GFPoint current = vc->interactiveCanvasController()->contentOffset();
    // One bad coordinate rejects the whole point: the good zero beside it is not used, and both x
    // and y come from the current offset.
    for (GFPoint bad : {GFPoint{NAN, 0}, GFPoint{0, INFINITY}}) {
        p = vc->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, bad, out);
        EXPECT_EQ(p.x, current.x);
        EXPECT_EQ(p.y, current.y);
    }
    // A scale of 0 cannot turn an offset into a place on a page, so a finite proposal is dropped
    // here as well.
    p = vc->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, {500, 0}, 0);
    EXPECT_EQ(p.x, current.x);
    // A scroll view of no width never divides by it.
    scroll->setFrame({{0, 0}, {0, 0}});
    // With a width of 0 the page to snap to is undefined. The test asks for a finite answer and
    // leaves its value open.
    p = vc->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, {1500, 0}, out);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(HXDocumentViewControllerTest, ScalesSnapToFitsAndDetentsStepBetweenThem) {
    open({false, true, false, {{4}}, {1024, 1400}}, {1024, 768});
    vc->p_updateScrollViewAndZoomSettingsForSize({1024, 768});
    const double fitWidth = vc->fitWidthViewScale(), fitHeight = vc->fitHeightViewScale();
    // A proposal 0.05 below fit width is near enough to snap to it. The expected value is clamped
    // because a fit can lie outside the range between zoomed out and zoomed in, and the range
    // wins.
    EXPECT_NEAR(vc->interactiveCanvasController_adjustViewScale(nullptr, fitWidth - 0.05), std::clamp(fitWidth, vc->zoomedOutViewScale(), vc->zoomedInViewScale()), 1e-9);
    // 0.15 is beyond the snapping distance, so the proposal comes back as it was, apart from the
    // clamp to the zoom range.
    const double away = fitHeight - 0.15;
    EXPECT_NEAR(vc->interactiveCanvasController_adjustViewScale(nullptr, away),
                std::clamp(away, vc->zoomedOutViewScale(), vc->zoomedInViewScale()), 1e-9);
    // Not a number falls back to the current scale, so a broken gesture leaves the zoom where it
    // is.
    EXPECT_EQ(vc->interactiveCanvasController_adjustViewScale(nullptr, NAN), vc->currentViewScale());
    // At the zoomed-in scale, zooming in further answers the proposal clamped to the zoomed-in scale.
    vc->interactiveCanvasController()->setViewScale(vc->zoomedInViewScale());
    // No detent lies above the zoomed-in scale, so the proposal of 5 is clamped to it. Not a
    // number, on the next line, ends at the same scale instead of passing through.
    EXPECT_EQ(vc->nextCanvasViewScaleDetentForProposedViewScale_greater(5, true), vc->zoomedInViewScale());
    EXPECT_EQ(vc->nextCanvasViewScaleDetentForProposedViewScale_greater(NAN, true), vc->zoomedInViewScale());
    // Going down, 0.01 is far below the range, yet the answer may not fall under the zoomed-out
    // scale.
    EXPECT_GE(vc->nextCanvasViewScaleDetentForProposedViewScale_greater(0.01, false), vc->zoomedOutViewScale());
}

TEST_F(HXDocumentViewControllerTest, CompactFlowHasNoZoomRange) {
    open({false, false, true});
    vc->p_updateScrollViewAndZoomSettingsForSize(window->bounds().size);
    // Both ends at 1 leave no range to pinch through, and pinching is therefore off. Paging is off
    // too, as flow text scrolls freely.
    EXPECT_EQ(vc->zoomedOutViewScale(), 1);
    EXPECT_EQ(vc->zoomedInViewScale(), 1);
    EXPECT_FALSE(vc->allowsPinchZoom());
    EXPECT_FALSE(vc->shouldPagingBeEnabled());
}

TEST_F(HXDocumentViewControllerTest, AZoomCompletionRunsAtOnceWhenZoomedOutAndAfterTheZoomOtherwise) {
    // Pages 2048 wide in a window 1024 wide have to shrink to fit. The zoomed-out scale is then
    // below 1, and setting the scale to 1 later counts as zoomed in.
    open({false, true, false, {{4}}, {2048, 700}}, {1024, 768});
    vc->p_updateScrollViewAndZoomSettingsForSize({1024, 768});
    ASSERT_LT(vc->zoomedOutViewScale(), 1);
    vc->zoomOutAnimated(false);
    int ran = 0;
    // Already zoomed out, no zoom follows whose end could trigger the completion, so it has to run
    // inside the call or it would be lost.
    vc->zoomOutIfNecessaryAnimated_completion(false, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    vc->interactiveCanvasController()->setViewScale(1);
    // This time a zoom does happen, but without animation, so it ends within the call. The
    // completion must have run by then and must not be kept for a later zoom, where it would run a
    // second time.
    vc->zoomOutIfNecessaryAnimated_completion(false, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(vc->hasCanvasDidZoomCompletion());
    EXPECT_NEAR(vc->currentViewScale(), vc->zoomedOutViewScale(), 1e-9);
}

TEST_F(HXDocumentViewControllerTest, TheFirstUnitIsCurrentAndItsVisiblePagesAreShown) {
    // The first chapter has two lessons of 3 and 2 pages and the second has one page. That makes 6
    // pages in all, and the second chapter starts at absolute index 5.
    open({false, true, false, {{3, 2}, {1}}, {512, 700}});
    ASSERT_TRUE(vc->currentNavigationUnit());
    EXPECT_EQ(vc->currentChapter(), 0u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 0u);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u);
    const OBRange shown = vc->visibleRelativePageRange();
    EXPECT_EQ(shown.location, 0u);
    EXPECT_GE(shown.length, 1u);
    EXPECT_FALSE(vc->interactiveCanvasController()->infosToDisplay().empty());
    EXPECT_FALSE(vc->firstLoad());
    // The displayed number counts from 1, while the page indexes above count from 0.
    EXPECT_EQ(vc->displayedPageNumber(), 1u);
    EXPECT_EQ(vc->displayedPageCount(), 6u);
    // Another chapter, at its page: the canvas shows it and the numbers follow.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 0, false);
    EXPECT_EQ(vc->currentChapter(), 1u);
    EXPECT_TRUE(vc->p_isSinglePageChapter());
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 5u);
    // Past the chapter or none: nothing moves.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 7, false);
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), OBNotFound, false);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 5u);
    EXPECT_EQ(vc->navigationUnitForChapterIndex(9), nullptr);
    EXPECT_FALSE(vc->isSinglePageChapterForChapterIndex(OBNotFound));
}

TEST_F(HXDocumentViewControllerTest, ReleasedWhileShowingPagesItsRepsGiveTheirHostsBackFirst) {
    // A book freed without its close: the page hosts the canvas's reps hold are handed back, none left.
    open({false, true, false, {{3, 2}}, {512, 700}});
    ASSERT_FALSE(vc->interactiveCanvasController()->infosToDisplay().empty());
    // The window gives up the controller first, and the drain lets queued work finish, so that
    // clearing vc below is what frees it.
    window->setRootViewController(nullptr);
    OBTestPump::drain();
    // Created after the drain, so that it collects what is reported while the controller is being
    // freed. Every report collected becomes a test failure.
    OBAssertionCapture reports;
    vc = nullptr;
    for (const auto& report : reports.reports()) ADD_FAILURE() << report.message;
}

TEST_F(HXDocumentViewControllerTest, AJumpIntoALongLessonLandsOnItsPage) {
    // A lesson of 400 pages stands wider than the largest layout: its pages still go where they belong.
    struct {
        uint64_t length, page;
    } jumps[] = {{2, 2}, {400, 2}, {400, 302}};
    for (const auto& j : jumps) {
        SCOPED_TRACE(testing::Message() << j.length << " pages, to page " << j.page);
        if (vc) vc->teardown();
        open({false, true, false, {{2, j.length}}, {512, 700}});
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(0), j.page, false);
        EXPECT_EQ(vc->currentRelativePageIndex(), j.page);
        EXPECT_EQ(vc->currentAbsolutePageIndex(), j.page);
        const OBRange shown = vc->visibleRelativePageRange();
        // The shown range is half open: its end, location + length, is the first page that is not
        // shown.
        EXPECT_TRUE(shown.location <= j.page && j.page < shown.location + shown.length);
        const GFRect page = vc->activeSectionController()->canvasRectForRelativePageIndex(j.page);
        // It is not enough that the page index is right. The canvas content has to reach over the
        // page's whole rectangle, or the page would be current without being drawn.
        EXPECT_TRUE(GFRectContainsRect(vc->interactiveCanvasController()->canvas()->unscaledContentBounds(), page))
            << "the canvas reaches the page";
        // And a margin tap turns on from there.
        dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController())->pageRight();
        // Lets the page turn run to its end, since the index is to be read after the canvas has
        // come to rest on the next page.
        OBTestPump::runFor(1);
        EXPECT_EQ(vc->currentRelativePageIndex(), j.page + 1);
    }
}

TEST_F(HXDocumentViewControllerTest, TheSameVisibleRangeRequestsNoInfosUnlessForced) {
    open({false, true, false, {{4}}, {512, 700}});
    // Empties the list behind the controller's back while the visible range stays the same. If it
    // is still empty after the unforced update, nothing was requested.
    vc->interactiveCanvasController()->setInfosToDisplay({});
    vc->p_updateVisibleInfosWithPaddingOptions_force(vc->p_activePagePaddingOptions(), false);
    EXPECT_TRUE(vc->interactiveCanvasController()->infosToDisplay().empty()) << "same range: nothing re-requested";
    vc->p_updateVisibleInfosWithPaddingOptions_force(vc->p_activePagePaddingOptions(), true);
    EXPECT_FALSE(vc->interactiveCanvasController()->infosToDisplay().empty());
    // While updates are held, the displayed range stays.
    const OBRange before = vc->visibleRelativePageRange();
    vc->setPreventVisibleInfoUpdates(true);
    // Other padding options together with force would normally bring a fresh range, so an
    // unchanged range shows that the hold wins even over force.
    vc->p_updateVisibleInfosWithPaddingOptions_force(0, true);
    EXPECT_EQ(vc->visibleRelativePageRange(), before);
}

TEST_F(HXDocumentViewControllerTest, TwoUpPageRectsTakeTheirHalf) {
    bookView->portrait = true;
    open({false, true, false, {{4}, {1}}, {512, 700}}, {1366, 1024});
    vc->updateTwoUpForSize({1366, 1024});
    ASSERT_TRUE(vc->isTwoUp());
    const GFRect f = vc->canvasScrollView()->frame();
    // In two-up, a page that has another after it opens the spread on the left half. With four
    // pages, indexes 0 to 2 do so, and index 3, the last, takes the right half.
    for (uint64_t page = 0; page < 3; ++page) EXPECT_EQ(vc->rectForRelativePageIndex_chapterIndex(page, 0).origin.x, f.origin.x);
    EXPECT_EQ(vc->rectForRelativePageIndex_chapterIndex(3, 0).origin.x, f.origin.x + f.size.width / 2);
    // A single page is half the frame wide, so centring it leaves a quarter on either side: in a
    // frame 1000 wide it starts at 250.
    EXPECT_EQ(vc->rectForRelativePageIndex_chapterIndex(0, 1).origin.x, f.origin.x + f.size.width / 4) << "a one-page chapter is centred";
    EXPECT_TRUE(vc->isLastPageInChapterForRelativePageIndex_chapterIndex(3, 0));
    EXPECT_EQ(vc->currentRelativePageIndexRange().length, 2u);
}

TEST_F(HXDocumentViewControllerTest, FlowPageNumbersRefreshAtMostEveryTwoSecondsUnlessForced) {
    open({false, true, true, {{3}, {2}}, {512, 700}});
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    vc->p_updatePageNumberingForce(false);  // a timed refresh
    const uint64_t first = vc->displayedPageNumber();
    vc->p_updatePageNumberingForce(false);
    EXPECT_EQ(vc->displayedPageNumber(), first);
    // 2.5 seconds is past the two-second limit, so the next unforced call may work the numbers out
    // again. The call before it came with no time passed and had to leave the number alone.
    OBClock::shared().advance(2.5);
    vc->p_updatePageNumberingForce(false);
    EXPECT_NE(vc->displayedPageCount(), OBNotFound);
}

TEST_F(HXDocumentViewControllerTest, WhileAReflowableBookPaginatesThereIsNoPageNumber) {
    open({true, true, true});
    ASSERT_TRUE(vc->reflowablePaginationController());
    // A precondition of the test: once pagination was complete, real page numbers would be right
    // and the checks below would mean nothing.
    ASSERT_FALSE(vc->reflowablePaginationController()->paginationComplete()) << "the nodes have no text to paginate yet";
    {
        EXPECT_EQ(vc->currentAbsolutePageIndex(), OBNotFound);
        // Even a forced refresh must not show a number from a half-paginated book. OBNotFound
        // stands for "no number yet", both for the page and for the count.
        vc->p_updatePageNumberingForce(true);
        EXPECT_EQ(vc->displayedPageNumber(), OBNotFound);
        EXPECT_EQ(vc->displayedPageCount(), OBNotFound);
    }
}

TEST_F(HXDocumentViewControllerTest, OverscrollPastAChaptersEndsMovesBetweenChapters) {
    open({false, true, true, {{3}, {2}, {2}}, {512, 700}});
    OBObject* c = vc->interactiveCanvasController();
    auto settle = [] {  // the slide into the chapter, its landing and the fade of the transition view
        OBTestPump::runFor(1.5);
        commit();
    };
    // Paginated: left and right, once the finger lifts or the motion ends; while scrolling only the anchor goes.
    vc->setLastStorageAnchor(book->root.get());
    // As the checks show, state 0 is a scroll still under way, 2 the lift of the finger and 3 the
    // end of the motion. The anchor planted above makes it visible that state 0 drops it without
    // changing the chapter.
    EXPECT_FALSE(vc->interactiveCanvasController_didOverscrollRight_state(c, 80, 0));
    EXPECT_FALSE(vc->hasLastStorageAnchor());
    EXPECT_EQ(vc->currentChapter(), 0u);
    EXPECT_TRUE(vc->interactiveCanvasController_didOverscrollRight_state(c, 80, 2));
    // The chapter change is animated, so the current chapter and page are read after it has
    // settled.
    settle();
    EXPECT_EQ(vc->currentChapter(), 1u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 0u);
    EXPECT_TRUE(vc->interactiveCanvasController_didOverscrollLeft_state(c, 80, 3));
    settle();
    EXPECT_EQ(vc->currentChapter(), 0u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 2u) << "the previous chapter opens at its last page";
    EXPECT_FALSE(vc->interactiveCanvasController_didOverscrollLeft_state(c, 80, 2)) << "nothing before the first chapter";
    EXPECT_FALSE(vc->interactiveCanvasController_didOverscrollBottom_state(c, 200, 2)) << "vertical only in flow";
    // Flow: top and bottom, past 128 points in the regular size class, when the finger lifts.
    vc->toggleFlowPresentation();
    settle();
    ASSERT_TRUE(vc->inFlowMode());
    // One row at a time: 100 is short of 128 points, 129 is far enough but comes in state 0 or 3,
    // not a number never counts as far enough, and 129 in state 2 moves. Unlike pages, flow
    // ignores the end of the motion.
    struct {
        double distance;
        int64_t state;
        bool moves;
    } pulls[] = {{100, 2, false}, {129, 0, false}, {129, 3, false}, {NAN, 2, false}, {129, 2, true}};
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.distance);
        const uint64_t before = vc->currentChapter();
        EXPECT_EQ(vc->interactiveCanvasController_didOverscrollBottom_state(c, p.distance, p.state), p.moves);
        settle();
        EXPECT_EQ(vc->currentChapter(), before + (p.moves ? 1 : 0));
    }
    // The last pull moved to the second chapter, so a pull at the top has a chapter to go back to.
    EXPECT_TRUE(vc->interactiveCanvasController_didOverscrollTop_state(c, 200, 2));
    settle();
    EXPECT_EQ(vc->currentChapter(), 0u);
}

TEST_F(HXDocumentViewControllerTest, AScrollEndingWhereItBeganIsACancelledVantageChange) {
    open({false, true, false, {{4}}, {512, 700}});
    OBObject* c = vc->interactiveCanvasController();
    vc->setLastStorageAnchor(book->root.get());
    // Both the anchor and this flag are planted so that the test can tell them apart: a scroll
    // that goes nowhere clears the flag but keeps the anchor.
    vc->setJustUpdatedPresentationType(true);
    vc->interactiveCanvasControllerWillScroll(c);
    vc->interactiveCanvasControllerDidStopScrolling(c);
    // The offset did not change between the two calls, so the change is reported as cancelled
    // rather than done.
    EXPECT_EQ(bookView->cancels, std::vector<std::string>{"HXVantageChangeReasonScrolling"});
    EXPECT_TRUE(vc->hasLastStorageAnchor());
    EXPECT_FALSE(vc->justUpdatedPresentationType());
    vc->interactiveCanvasControllerWillScroll(c);
    // One scroll view width to the side is a real move, so the same pair of calls now ends in a
    // did notice.
    vc->interactiveCanvasController()->setContentOffset({vc->canvasScrollView()->bounds().size.width, 0});
    vc->interactiveCanvasControllerDidStopScrolling(c);
    EXPECT_EQ(bookView->dids.back(), "HXVantageChangeReasonScrolling");
    EXPECT_FALSE(vc->hasLastStorageAnchor()) << "the reader moved: the kept text position goes";
}

TEST_F(HXDocumentViewControllerTest, MarginTapsPageOnlyWhereAPageLies) {
    bookView->portrait = true;
    open({false, true, false, {{4}}, {512, 700}}, {1366, 1024});
    vc->updateTwoUpForSize({1366, 1024});
    vc->p_updateScrollViewAndZoomSettingsForSize({1366, 1024});
    OBObject* c = vc->interactiveCanvasController();
    ASSERT_TRUE(vc->canvasScrollView()->isPagingEnabled());
    EXPECT_FALSE(vc->interactiveCanvasControllerShouldPageLeftOnMarginTap(c)) << "on the first page";
    EXPECT_TRUE(vc->interactiveCanvasControllerShouldPageRightOnMarginTap(c));
    // Page 2 of 4 in two-up shows indexes 2 and 3 together, so there is nothing further right
    // although the current page is not the last one.
    vc->p_setUnscaledCanvasRect(vc->activeSectionController()->canvasRectForRelativePageIndex(2));
    ASSERT_EQ(vc->currentAbsolutePageIndex(), 2u);
    EXPECT_FALSE(vc->interactiveCanvasControllerShouldPageRightOnMarginTap(c)) << "two-up on the second-to-last page";
    EXPECT_TRUE(vc->interactiveCanvasControllerShouldPageLeftOnMarginTap(c));
    // Where the margins lie, in the controller's view.
    const double width = vc->view()->bounds().size.width, margin = vc->p_pageMarginWidth();
    // The margin checks take unscaled canvas points, while the margins are laid out in the
    // controller's view. A point therefore goes from the view to the canvas view and is then freed
    // of the zoom.
    auto canvasPoint = [&](GFPoint viewPoint) {
        RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
        return icc->convertBoundsToUnscaledPoint(vc->view()->convertPoint_toView(viewPoint, icc->canvasView()));
    };
    // The points lie 5 on either side of the margin's edge, which pins the edge down without
    // depending on how a point exactly on it is treated.
    EXPECT_TRUE(vc->interactiveCanvasController_pointIsInLeftMargin(c, canvasPoint({margin - 5, 500})));
    EXPECT_FALSE(vc->interactiveCanvasController_pointIsInLeftMargin(c, canvasPoint({margin + 5, 500})));
    EXPECT_TRUE(vc->interactiveCanvasController_pointIsInRightMargin(c, canvasPoint({width - margin + 5, 500})));
    EXPECT_FALSE(vc->interactiveCanvasController_pointIsInRightMargin(c, canvasPoint({width / 2, 500})));
}

TEST_F(HXDocumentViewControllerTest, ANarrowColumnStillHasAHitAreaToZoomTo) {
    open({false, true, false, {{2}}, {512, 700}});
    OBObject* c = vc->interactiveCanvasController();
    const double s = vc->currentViewScale();
    // Dividing by the scale makes the column 30 points wide on screen at whatever zoom the view
    // stands. Its middle is then 15 points in from its left edge.
    const GFRect column{{100, 100}, {30 / s, 300 / s}};
    const double mid = 100 + 15 / s;
    // The column ends 15 points from its middle, yet a tap 20 points away still hits and one 25
    // points away misses. The hit area is wider than a narrow column and is measured on screen,
    // not in canvas units.
    EXPECT_TRUE(vc->interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint(c, nullptr, column, {mid + 20 / s, 150}));
    EXPECT_FALSE(vc->interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint(c, nullptr, column, {mid + 25 / s, 150}));
    EXPECT_FALSE(vc->interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint(c, nullptr, {{NAN, 0}, {NAN, 1}}, {0, 0}));
    EXPECT_FALSE(vc->interactiveCanvasControllerShouldAllowZoomToColumn(c)) << "the regular size class";
}

// A flow book of three long lessons, shown in flow, and a finger to hold or drag its text.
class HXDocumentViewControllerFlowTest : public HXDocumentViewControllerTest {
protected:
    // The flow preference is stored before the open, so the book comes up in flow without a
    // toggle. The canvas controller and the touch driver are fetched after it, as they belong to
    // the opened view and its window.
    void SetUp() override {
        HXDocumentViewControllerTest::SetUp();
        OBUserDefaults::standardUserDefaults()->setInteger(2, HXEpubLayoutDefaultsKey);
        open({false, true, true, {{400, 400, 400}}, {512, 700}});
        icc = vc->interactiveCanvasController();
        touch = UXTouchDriver::driverForWindow(window.get());
        bounds = vc->view()->bounds();
        settle();
    }
    // Moves the clock and commits in small steps rather than one leap, so that layout caused by
    // one step can be taken up by the next. The defaults come to 10 * 0.1 = 1 second.
    void settle(int steps = 10, double step = 0.1) {
        for (int i = 0; i < steps; ++i) {
            OBClock::shared().advance(step);
            commit();
        }
    }
    // The first body character at the top of the view.
    uint64_t topCharacter() {
        // Asks for the text in a strip 10 high at the reading offset and answers where its range
        // starts, or OBNotFound if no body text lies there. Callers rule OBNotFound out before
        // they use the value as a starting place.
        Ref<HXModelStorageAnchor> anchor =
            vc->flowSectionController()->bodyAnchorForCanvasRect({vc->p_unscaledReadingOffset(), {bounds.size.width, 10}});
        return anchor ? anchor->range().location : OBNotFound;
    }
    // A finger holds the scroll view while it jumps far down, past chunks still at their estimated heights, and
    // the layouts that follow run: answers the finger, still down.
    size_t holdAndJumpDown() {
        const double x = bounds.size.width / 2;
        const size_t finger = touch->touchDown({x, 500});
        // Two short moves, of 20 and then 10 points, turn the touch into a drag, so the scroll
        // view counts as scrolling before the offset jumps. The caller has to lift the returned
        // finger.
        touch->touchMove(finger, {x, 480});
        touch->touchMove(finger, {x, 470});
        icc->setContentOffset({0, icc->contentOffset().y + 20000});
        // Read back from the canvas instead of computed, so that later checks compare with the
        // offset actually taken. The layouts run after this, for 5 * 0.05 = 0.25 seconds.
        jumpedTo = icc->contentOffset().y;
        settle(5, 0.05);
        return finger;
    }
    // A move of the canvas shows in three places: the controller's offset, the scroll view's inset
    // and the layer's transform. At rest all three must be clear together, or text would be drawn
    // away from where the scroll view thinks it is.
    bool canvasAtRest() const {
        return vc->canvasYOffset() == 0 && vc->canvasScrollView()->contentInset().top == 0 &&
               GFAffineTransformIsIdentity(icc->canvasView()->canvasLayer()->affineTransform());
    }

    // A plain pointer taken from the controller that the fixture opened; a test that opened
    // another book would have to fetch it again.
    RVAInteractiveCanvasController* icc = nullptr;
    Ref<UXTouchDriver> touch;
    GFRect bounds{};
    double jumpedTo = 0;  // the offset the jump went to
};

// The positions are unsigned, so a plain 3 - 5 would wrap to a huge number. Larger minus smaller
// gives 2 in either order.
static uint64_t distance(uint64_t a, uint64_t b) { return std::max(a, b) - std::min(a, b); }

// A flow book: its pages show their text, a drag scrolls them, and the text at the top of the view stays there
// while the content is laid out again.
TEST_F(HXDocumentViewControllerFlowTest, AFlowBookShowsItsTextScrollsAndKeepsItsPlace) {
    ASSERT_TRUE(vc->inFlowMode());
    icc->layoutIfNeeded();
    RVDScrollView* scroll = vc->canvasScrollView();
    EXPECT_GT(scroll->contentSize().height, 2 * scroll->bounds().size.height) << "the flow pages stand one below the other";
    EXPECT_GT(textRepCount(icc), 0u) << "the flow chunks show their text";
    // The finger goes from near the bottom of the view to near its top, which moves the text up
    // and the offset down the book.
    touch->pan({bounds.size.width / 2, bounds.size.height - 100}, {bounds.size.width / 2, 100}, 0.3, 10);
    settle();
    EXPECT_GT(icc->contentOffset().y, bounds.size.height / 2) << "a drag up scrolls the text";
    EXPECT_TRUE(canvasAtRest());
    EXPECT_FALSE(vc->hasLayoutAnchor());
    // Laid out afresh, the same text stays at the top.
    const uint64_t before = topCharacter();
    ASSERT_NE(before, OBNotFound);
    icc->recreateAllLayoutsAndReps();
    settle();
    // The strip at the top may begin at a slightly different character after a new layout, so the
    // place counts as kept within 80 characters. Should no text be found, OBNotFound makes the
    // distance huge and the check fails.
    EXPECT_LT(distance(before, topCharacter()), 80u);
    EXPECT_TRUE(canvasAtRest());
}

// While the reader's finger holds the text, a layout that changes the height above moves only the canvas layer
// (the scroll view's inset follows); once the scroll view rests the move becomes the offset, the text still in place.
TEST_F(HXDocumentViewControllerFlowTest, WhileScrollingTheFlowCanvasMovesInsteadOfTheOffset) {
    const size_t finger = holdAndJumpDown();
    // Without a scroll under way, the correction would go into the offset and the checks below
    // would test nothing.
    ASSERT_TRUE(icc->currentlyScrolling());
    EXPECT_EQ(icc->contentOffset().y, jumpedTo) << "the scroll view is left alone while it scrolls";
    EXPECT_NE(vc->canvasYOffset(), 0) << "the content above was laid out to its real height";
    EXPECT_EQ(icc->canvasView()->canvasLayer()->affineTransform().ty, vc->canvasYOffset());
    // The inset takes the opposite sign of the move: a canvas moved by -300 gets a top inset of
    // 300, so the scroll range still fits the text as it is drawn.
    EXPECT_EQ(vc->canvasScrollView()->contentInset().top, -vc->canvasYOffset());
    // Read while the finger is still down and the canvas stands moved. The same text must be on
    // top after the lift, when the move has been turned into offset.
    const uint64_t held = topCharacter();
    ASSERT_NE(held, OBNotFound);
    touch->touchUp(finger);
    settle();
    EXPECT_TRUE(canvasAtRest()) << "at rest the move is in the offset";
    EXPECT_LT(distance(held, topCharacter()), 80u);
}

// An animated scroll in flow lays its destination out first and keeps the flow pass off until it ends.
TEST_F(HXDocumentViewControllerFlowTest, AnAnimatedFlowScrollLaysOutItsDestinationFirst) {
    // Opening the book may have sent notices of its own. Clearing them lets the check below ask
    // for exactly one.
    bookView->wills.clear();
    icc->setContentOffset_animated({0, 6000}, true);
    EXPECT_FALSE(GFRectIsNull(vc->scrollTargetRect())) << "the flow pass waits for the scroll's end";
    // The offset is in scaled points and the target in unscaled canvas points, so 6000 is divided
    // by the view scale; at a scale of 2 it would be 3000.
    EXPECT_NEAR(vc->scrollTargetRect().origin.y, 6000 / icc->viewScale(), 1);
    EXPECT_EQ(bookView->wills, std::vector<std::string>{"HXVantageChangeReasonScrolling"});
    settle();
    EXPECT_TRUE(GFRectIsNull(vc->scrollTargetRect()));
    EXPECT_TRUE(canvasAtRest());
    // A loose bound on purpose: once the scroll ends, the flow pass may correct the offset as
    // heights change, so exactly 6000 is not asked for.
    EXPECT_GT(icc->contentOffset().y, 3000) << "the scroll went down";
    EXPECT_GT(textRepCount(icc), 0u);
}

// Leaving flow mid-drag stops the scroll and puts the canvas's move into the offset before the pages come.
TEST_F(HXDocumentViewControllerFlowTest, LeavingFlowMidDragLeavesNoMoveBehind) {
    const size_t finger = holdAndJumpDown();
    // The canvas must really stand moved before the switch, or the check that no move is left
    // would pass without proving anything.
    ASSERT_NE(vc->canvasYOffset(), 0);
    vc->toggleFlowPresentation();
    EXPECT_TRUE(vc->inPaginatedMode());
    EXPECT_FALSE(icc->currentlyScrolling());
    EXPECT_TRUE(canvasAtRest());
    // The finger lifts after the switch, when the scroll it began is already over. The late lift
    // must not bring the scroll or the flow view back.
    touch->touchUp(finger);
    settle(5);
    EXPECT_TRUE(vc->inPaginatedMode());
}

// Switching to pages and back, with nothing scrolled between, returns to the same text.
TEST_F(HXDocumentViewControllerFlowTest, SwitchingToPagesAndBackReturnsToTheText) {
    touch->pan({bounds.size.width / 2, bounds.size.height - 100}, {bounds.size.width / 2, 100}, 0.3, 10);
    settle();
    const uint64_t before = topCharacter();
    ASSERT_NE(before, OBNotFound);
    // At character 0 a return to the top of the lesson could not be told from a return to the kept
    // place, which is why the test scrolls first.
    ASSERT_GT(before, 0u);
    EXPECT_FALSE(vc->hasOrientationAnchor());
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inPaginatedMode());
    EXPECT_TRUE(vc->hasOrientationAnchor()) << "the place is kept for the way back";
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    settle();
    EXPECT_LT(distance(before, topCharacter()), 120u) << "within a few lines (without the kept place: the lesson's top)";
    // Going elsewhere drops the kept place.
    vc->p_setUnscaledCanvasRect(vc->activeSectionController()->canvasRectForRelativePageIndex(0));
    // The kept place holds for a direct way back. After a move to another page it would take the
    // reader to text already left behind.
    EXPECT_FALSE(vc->hasOrientationAnchor());
}

// While the finger holds the text and the canvas layer stands moved, a gesture lands on the text shown under it,
// for the engine's dispatcher and reps as for the textbook canvas's own taps.
TEST_F(HXDocumentViewControllerFlowTest, WhileTheCanvasStandsMovedAGestureLandsOnTheTextUnderTheFinger) {
    const size_t finger = holdAndJumpDown();
    const GFAffineTransform move = icc->canvasView()->canvasLayer()->affineTransform();
    ASSERT_NE(move.ty, 0);
    auto* hicc = dynamic_cast<HXInteractiveCanvasController*>(icc);
    ASSERT_TRUE(hicc);
    // The middle of what the reader sees is taken with the canvas's move counted in, so the point
    // lies on text that is really on screen.
    const GFRect seen = hicc->readerVisibleUnscaledRect();
    const GFPoint shown{GFRectGetMidX(seen), GFRectGetMidY(seen)};
    RVDRep* under = hicc->hitRep_allowsAllReps(shown, false);
    ASSERT_TRUE(dynamic_cast<RVWPRep*>(under)) << "text shows in the middle of the view";
    // This local point hides the fixture's rectangle of the same name for the rest of the test.
    const GFPoint bounds = icc->convertUnscaledToBoundsPoint(shown);
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVDShortTap));
    // The gesture is placed where the finger would be, at the point's normal position plus the
    // layer's move. With a move of 300, a point at 1000 is touched at 1300, and the gesture has to
    // answer 1000 again.
    tap->setBoundsLocation({bounds.x + move.tx, bounds.y + move.ty});
    const GFPoint landed = tap->unscaledLocationForICC(icc);
    EXPECT_NEAR(landed.x, shown.x, 0.5);
    EXPECT_NEAR(landed.y, shown.y, 0.5);
    // The dispatcher's own hit test must find the very same rep, compared by address, that the
    // textbook canvas found for the point shown.
    EXPECT_EQ(icc->canvas()->hitRep_withGesture_passingTest(landed, tap.get(), nullptr), under) << "the dispatcher's hit";
    EXPECT_FALSE(hicc->canHandleGesture(tap.get())) << "a short tap on text is the text's";
    touch->touchUp(finger);
    settle();
}
