/*
 * Drives an HXDocumentViewController through chapter jumps, resizes, pagination progress and
 * presentation switches, then checks both its own state and what its collaborators were told. The
 * collaborators are small runtime objects that record calls in public fields; they are registered
 * by selector because the controller sends to them by selector, after asking whether they respond.
 * A test opens a book from page counts, attaches the objects it needs, acts, and reads the
 * records. Deferred work moves only when the test says so, through commit(), layoutIfNeeded() or
 * the shared clock.
 */
#include "HXDocumentViewController.h"

#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDEditorController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// The document navigator another part of the reader builds: the node it reads and what it was told.
class TNavigator : public OBObject {
public:
    OBObject* currentContentNode() const { return node; }
    void setVisitedPagesAfterOpening(bool on) { visited = on; }
    void setVisibleAbsolutePhysicalPageIndex(uint64_t index) { shown.push_back(index); }
    // Not owned: tests point it at nodes held by the opened book. Null plays a navigator with
    // nothing open.
    OBObject* node = nullptr;
    bool visited = false;
    // Keeps every index in order of arrival, so a test can tell one return from two and can see
    // that none was asked for.
    std::vector<uint64_t> shown;
};

// A text editor on the canvas's stack, with a pop-over open.
class TTextEditor : public OBObject {
public:
    // No test sends text; the method is here so that the editor answers insertText: at all.
    void insertText(std::string) {}
    void dismissActivePopovers() { ++dismissed; }
    int dismissed = 0;
};

// Answers setupLoadSpinner as the test chooses: true says a spinner was put up, false that none
// was. The two counters then show whether a hide follows only a successful set-up.
class TSpinners : public OBObject {
public:
    bool setupLoadSpinner() {
        ++setUps;
        return answer;
    }
    void hideLoadSpinner() { ++hides; }
    bool answer = true;
    int setUps = 0, hides = 0;
};

// A toolbar delegate that knows just these two selectors. Others the controller may send, such as
// userWillInteractInToolbar, are dropped by its respondsToSelector check.
class TToolbar : public OBObject {
public:
    bool isToolbarHidden() const { return hidden; }
    void setCenterTitle(std::string title) { titles.push_back(std::move(title)); }
    bool hidden = false;
    std::vector<std::string> titles;
};

// Without an entry here a guarded send finds no such selector and skips the method silently,
// leaving the records empty. A method added to one of the classes above needs its selector added
// too.
void registerPagesTestClasses() {
    // SetUp calls this before every test, but a static's initializer runs once per process, so
    // each class name is defined a single time.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TNavigator, OBObject>("THXDocViewPagesNavigator")
            .exposed("currentContentNode", &TNavigator::currentContentNode)
            .exposed("setVisitedPagesAfterOpening:", &TNavigator::setVisitedPagesAfterOpening)
            .exposed("setVisibleAbsolutePhysicalPageIndex:", &TNavigator::setVisibleAbsolutePhysicalPageIndex);
        r.def<TTextEditor, OBObject>("THXDocViewPagesTextEditor")
            .exposed("insertText:", &TTextEditor::insertText)
            .exposed("dismissActivePopovers", &TTextEditor::dismissActivePopovers);
        r.def<TSpinners, OBObject>("THXDocViewPagesSpinners")
            .exposed("setupLoadSpinner", &TSpinners::setupLoadSpinner)
            .exposed("hideLoadSpinner", &TSpinners::hideLoadSpinner);
        r.def<TToolbar, OBObject>("THXDocViewPagesToolbar")
            .exposed("isToolbarHidden", &TToolbar::isToolbarHidden)
            .exposed("setCenterTitle:", &TToolbar::setCenterTitle);
        return true;
    }();
    (void)once;
}

class HXDocumentViewControllerPagesTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        registerPagesTestClasses();
    }
    // New for each test, as gtest builds a new fixture object. It has no effect until a test
    // passes it to setDocumentNavigator.
    Ref<TNavigator> navigator = adopt(new TNavigator());
};

}  // namespace

TEST_F(HXDocumentViewControllerPagesTest, TheCurrentLessonIsTheNavigatorsNodeAmongTheCurrentUnits) {
    // The inner lists are pages per content node: one node of three pages in the first chapter,
    // two nodes of two pages each in the second.
    open({false, true, false, {{3}, {2, 2}}, kPageSize});
    EXPECT_EQ(vc->currentLesson(), OBNotFound) << "no navigator";
    vc->setDocumentNavigator(navigator);
    EXPECT_EQ(vc->currentLesson(), OBNotFound) << "no node";
    navigator->node = book->chapters[0][0].get();
    EXPECT_EQ(vc->currentLesson(), 0u);
    vc->setCurrentNavigationUnit(vc->navigationUnitForChapterIndex(1));
    commit();  // the old unit's pages leave the canvas
    navigator->node = book->chapters[1][1].get();
    // The index counts within the current unit. Counted through the whole book this node would be
    // 2, after chapters[0][0] and chapters[1][0].
    EXPECT_EQ(vc->currentLesson(), 1u);
    EXPECT_EQ(obSend<uint64_t>(vc.get(), OB_SEL("currentTOCLessonIndex")), 1u);
    navigator->node = book->chapters[0][0].get();  // another unit's
    // The answer must be OBNotFound and not 0, which would name the current chapter's first
    // lesson.
    EXPECT_EQ(vc->currentLesson(), OBNotFound);
}

TEST_F(HXDocumentViewControllerPagesTest, AChapterJumpShowsThePageAndNotesPagesVisitedAfterOpening) {
    open({false, true, false, {{3}, {4}}, kPageSize});
    vc->setDocumentNavigator(navigator);
    vc->setCurrentNavigationUnit(vc->navigationUnitForChapterIndex(0));
    EXPECT_FALSE(navigator->visited) << "a unit made current without a page is no jump";
    // The page counts from 0 within the chapter, so 2 is the third of its four pages; counted from
    // the start of the book it would be 5, after the first chapter's three.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 2, false);
    EXPECT_EQ(vc->currentChapter(), 1u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 2u);
    EXPECT_TRUE(navigator->visited);
}

TEST_F(HXDocumentViewControllerPagesTest, AnAuthoredTextbooksToolbarNamesTheChapterMadeCurrent) {
    for (const bool epub : {false, true}) {
        BookSpec spec{epub, true, true, {{3}, {4}}, kPageSize};
        open(spec);
        Ref<TToolbar> toolbar = adopt(new TToolbar());
        vc->setToolbarDelegate(toolbar.get());
        HXNavigationUnit* second = vc->navigationUnitForChapterIndex(1);
        // A title is sent only when the unit changes, so the test must start somewhere other than
        // the second chapter.
        ASSERT_NE(second, vc->currentNavigationUnit());
        vc->setCurrentNavigationUnit(second);
        vc->setCurrentNavigationUnit(second);  // already current: nothing again
        if (epub) {
            EXPECT_TRUE(toolbar->titles.empty()) << "a reflowable book's title is not the chapter's";
        } else {
            ASSERT_EQ(toolbar->titles.size(), 1u);
            // Compared with the model's own string, so the test does not depend on how a chapter
            // title is worded.
            EXPECT_EQ(toolbar->titles[0], vc->hxDocumentRoot()->navigationModel()->titleStringForNavigationUnit(second));
        }
        // Detached while the toolbar is still alive: its Ref ends with this pass of the loop,
        // before the next book is opened.
        vc->setToolbarDelegate(nullptr);
    }
}

TEST_F(HXDocumentViewControllerPagesTest, PinchToCloseShadowsTheLonePageOfATwoUpChapterElseTheSpread) {
    // Two pages 1024 wide fill the 2048 of the view side by side. The first chapter has a single
    // page and so nothing to pair it with; the second has four.
    open({false, true, false, {{1}, {4}}, {1024, 700}}, {2048, 768});
    vc->updateTwoUpForSize({2048, 768});
    ASSERT_TRUE(vc->isTwoUp());
    // The cast matters: a bare nullptr would be deduced as nullptr_t and not as the object pointer
    // the method takes.
    EXPECT_TRUE(obSend<bool>(vc.get(), OB_SEL("is2UpForCanvasExitTransformDelegate:"), static_cast<OBObject*>(nullptr)));
    const GFRect spread = vc->canvasScrollView()->bounds();
    const GFRect lone = vc->shadowBoundsForCanvasExitTransformDelegate(nullptr);
    EXPECT_LT(lone.size.width, spread.size.width) << "the one page's host, not the spread";
    EXPECT_GT(lone.size.width, 0);
    vc->setCurrentNavigationUnit(vc->navigationUnitForChapterIndex(1));
    commit();
    EXPECT_TRUE(GFRectEqualToRect(vc->shadowBoundsForCanvasExitTransformDelegate(nullptr), vc->canvasScrollView()->bounds()));
    vc->updateTwoUpForSize({700, 1024});
    ASSERT_FALSE(vc->isTwoUp());
    EXPECT_FALSE(vc->is2UpForCanvasExitTransformDelegate(nullptr));
}

TEST_F(HXDocumentViewControllerPagesTest, APaginatedInfoUpdateRunsUnderTheLoadSpinnerAndAFlowOneDoesNot) {
    Ref<TSpinners> spinners = adopt(new TSpinners());
    open({false, true, true, {{3}}, kPageSize});
    ASSERT_TRUE(vc->inPaginatedMode());
    vc->setSpinnerProvider(spinners.get());
    // The second argument forces the update, so it runs even though nothing has changed since the
    // book was opened.
    vc->p_updateVisibleInfosWithPaddingOptions_force(0, true);
    EXPECT_EQ(spinners->setUps, 1);
    EXPECT_EQ(spinners->hides, 1);
    spinners->answer = false;  // none set up: none to hide
    vc->p_updateVisibleInfosWithPaddingOptions_force(0, true);
    EXPECT_EQ(spinners->setUps, 2);
    EXPECT_EQ(spinners->hides, 1);
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    // Read after the toggle, so that any update made by the switch itself is not counted against
    // the flow update below.
    const int before = spinners->setUps;
    vc->p_updateVisibleInfosWithPaddingOptions_force(0, true);
    EXPECT_EQ(spinners->setUps, before);
}

TEST_F(HXDocumentViewControllerPagesTest, TheScrubberShowsWhilePaginatingAndIsUsableHalfASecondAfterTheEnd) {
    Ref<TToolbar> toolbar = adopt(new TToolbar());
    open({true, true, true, {{3}}, kPageSize});
    vc->setToolbarDelegate(toolbar.get());
    FLScrubberControl* scrubber = vc->scrubber();
    ASSERT_TRUE(scrubber);
    // The checks below need a pagination still under way; a book already complete would have its
    // scrubber enabled from the start.
    ASSERT_FALSE(vc->reflowablePaginationController()->paginationComplete());
    EXPECT_FALSE(scrubber->isEnabled()) << "nothing to scrub to yet";
    // A result for the paginated type shows the hidden scrubber; one for another size does not.
    Ref<HXModelContentNodeReflowablePaginationResults> results = HXModelContentNodeReflowablePaginationResults::make();
    results->setPresentationType(book->flow);
    // Hidden by hand, so that if it shows again, only the pagination result can have done it.
    scrubber->setHidden(true);
    vc->paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        nullptr, results.get(), book->all[0].get(), 0.5, false);
    EXPECT_TRUE(scrubber->isHidden());
    results->setPresentationType(Ref<HXPresentationType>(vc->paginatedSectionController()->presentationType()));
    vc->paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        nullptr, results.get(), book->all[0].get(), 0.5, false);
    EXPECT_FALSE(scrubber->isHidden());
    EXPECT_DOUBLE_EQ(vc->paginationProgress(), 0.5);
    // Complete: usable again after half a second, shown as the toolbar is.
    toolbar->hidden = true;
    vc->paginationController_paginationCompleteStateChangedTo(nullptr, true);
    // 0.4 falls short of the half second and the further 0.2 makes 0.6, just past it. The clock is
    // moved by hand, so no real time goes by.
    OBClock::shared().advance(0.4);
    EXPECT_FALSE(scrubber->isEnabled());
    OBClock::shared().advance(0.2);
    EXPECT_TRUE(scrubber->isEnabled());
    // Enabled and hidden together: completion gives the scrubber back its use, while its
    // visibility follows the toolbar, hidden above.
    EXPECT_TRUE(scrubber->isHidden());
    // Gone before the half second: nothing is left to run.
    vc->paginationController_paginationCompleteStateChangedTo(nullptr, true);
    vc->teardown();
    vc = nullptr;
    // No expectation follows. The test passes if this second goes by without a pending block
    // touching the released controller.
    OBClock::shared().advance(1);
}

TEST_F(HXDocumentViewControllerPagesTest, OnlyThePaginatedPresentationHasRepsForPagesOutOfSight) {
    open({false, true, true, {{3}}, kPageSize});
    ASSERT_TRUE(vc->inPaginatedMode());
    RVDCanvas* canvas = vc->interactiveCanvasController()->canvas();
    EXPECT_TRUE(canvas->createRepsForOffscreenLayouts());
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    EXPECT_FALSE(canvas->createRepsForOffscreenLayouts());
    // Switched back as well, so a flag that is only ever cleared would be caught.
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inPaginatedMode());
    EXPECT_TRUE(canvas->createRepsForOffscreenLayouts());
}

TEST_F(HXDocumentViewControllerPagesTest, AResizeClosesEditingAndReturnsToTheNotedPageElseTheCurrentOne) {
    open({false, true, false, {{4}}, kPageSize});
    vc->setDocumentNavigator(navigator);
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    Ref<TTextEditor> editor = adopt(new TTextEditor());
    icc->editorController()->pushEditor(editor.get());
    ASSERT_EQ(icc->textInputEditor(), editor.get());
    // The view's present size is handed back to it, so what the checks see comes from the steps
    // around a resize and not from a new size.
    const GFSize size = vc->view()->frame().size;
    vc->p_resizeViewsForSize_duration_maintainPageIndex(size, 0, false);
    EXPECT_EQ(editor->dismissed, 1);
    // Pop-overs are dismissed before editing ends, since ending it takes the editor off the stack
    // and leaves nobody to send the message to.
    EXPECT_FALSE(icc->textInputEditor());
    EXPECT_TRUE(navigator->shown.empty()) << "the page is not kept";
    vc->setLastAbsolutePageIndex(2);
    vc->p_resizeViewsForSize_duration_maintainPageIndex(size, 0, true);
    vc->p_resizeViewsForSize_duration_maintainPageIndex(size, 0, true);
    // The first call uses the noted page 2 and clears the note, so the second falls back to the
    // current page. This navigator only records indices and turns no page itself.
    EXPECT_EQ(navigator->shown, (std::vector<uint64_t>{2, vc->currentAbsolutePageIndex()}));
    EXPECT_EQ(vc->lastAbsolutePageIndex(), OBNotFound);
}

TEST_F(HXDocumentViewControllerPagesTest, TheScrollContentReachesTheChaptersEndBeforeItsPagesAreLaidOut) {
    open({false, true, false, {{3}, {40}}, kPageSize});
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 0, false);
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    icc->layoutIfNeeded();
    const GFSize preferred = vc->paginatedSectionController()->preferredCanvasSize();
    // Forty pages side by side must be wider than thirty; the loose bound avoids fixing the exact
    // layout width.
    ASSERT_GT(preferred.width, 30 * kPageSize.width);
    EXPECT_TRUE(GFSizeEqualToSize(icc->canvas()->unscaledSize(), preferred));
    // The canvas size is unscaled while the scroll content is in view units, hence the view scale;
    // half a point allows for rounding.
    EXPECT_NEAR(icc->scrollView()->contentSize().width, preferred.width * icc->viewScale(), 0.5);
    // The last page can be reached straight away.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 39, false);
    // Index 39 is the last of forty. Had the content ended at the pages laid out so far, the
    // scroll could not have reached it.
    EXPECT_EQ(vc->currentRelativePageIndex(), 39u);
}
