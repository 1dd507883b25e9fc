// The highlight gestures on a real document view: the flow presentation lays the book's text out on the canvas,
// the book's annotations live in a store file of its own, and fingers and a pencil come from the touch driver on
// the manual clock.
#include "app/textbook/documentview/HXHighlightGestureController.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/canvas/HXWPHighlightController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizer.h"
#include "app/textbook/documentview/HXTimeoutLongPressGestureRecognizer.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBUndoManager.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTouchType.h"

using namespace hxdocumentviewtest;

namespace {

class HXHighlightGestureControllerTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        BookSpec spec;
        spec.paginated = false;
        open(spec);
        cvc = dynamic_cast<HXVynCanvasViewController*>(vc->canvasViewController());
        ASSERT_TRUE(cvc);
        icc = cvc->hxInteractiveCanvasController();
        gestures = dynamic_cast<HXHighlightGestureController*>(cvc->highlightGestureController());
        ASSERT_TRUE(icc && gestures);
        driver = UXTouchDriver::driverForWindow(window.get());
        rep = textRep();
        ASSERT_TRUE(rep);
        annotations = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(book->root->annotationController().get()));
        ASSERT_TRUE(annotations);
        if (!annotations->undoManager()) annotations->registerWithUndoManager(undo.get());
    }
    void TearDown() override {
        if (annotations && annotations->undoManager() == undo.get()) annotations->unregisterWithUndoManager(undo.get());
        uxSetTouchDriverTouchType(driver.get(), UXTouchTypeDirect);
        DocumentViewTest::TearDown();
    }
    // The first laid-out text rep of the canvas.
    HXWPRep* textRep() const {
        std::vector<RVDRep*> stack;
        for (const Ref<RVDRep>& r : icc->canvas()->topLevelReps()) stack.push_back(r.get());
        while (!stack.empty()) {
            RVDRep* r = stack.back();
            stack.pop_back();
            if (auto* text = dynamic_cast<HXWPRep*>(r); text && text->popoverPresentationRectForRange({0, 4}).size.width > 0) return text;
            for (const Ref<RVDRep>& child : r->childReps()) stack.push_back(child.get());
        }
        return nullptr;
    }
    HXWPHighlightController* highlights() const { return dynamic_cast<HXWPHighlightController*>(rep->highlightController()); }
    // The window point over the left part of a character of the rep's text.
    GFPoint at(uint64_t index, GFFloat dx = 0) const {
        const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(index);
        const GFPoint unscaled = rep->convertNaturalPointToUnscaledCanvas({GFRectGetMinX(m.selectionRect) + 1 + dx, m.baseline - 1});
        return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), window.get());
    }
    std::vector<OBRange> stored() const {
        std::vector<OBRange> out;
        Ref<HXAnnotationCache> cache = annotations->cachedAnnotationsForContentNode(dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get()));
        HXAnnotationCache::SharedList list = cache ? cache->annotationsForStorage(rep->storage()) : nullptr;
        if (list)
            for (const auto& a : *list) out.push_back(a->annotationStorageRange());
        return out;
    }
    RVDRep* loupeTarget() const { return RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->target(); }
    void finish() {
        OBTestPump::drain();
        window->layoutIfNeeded();
    }

    HXVynCanvasViewController* cvc = nullptr;
    HXInteractiveCanvasController* icc = nullptr;
    HXHighlightGestureController* gestures = nullptr;
    HXWPRep* rep = nullptr;
    Ref<HXAnnotationController> annotations;
    Ref<OBUndoManager> undo = OBUndoManager::make();  // the book's edits join it as the window's would
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(HXHighlightGestureControllerTest, TheCanvasViewControllerSetsUpFourRecognizersOnTheCanvas) {
    HXTimeoutDragGestureRecognizer* finger = gestures->highlightGestureRecognizer();
    HXTimeoutDragGestureRecognizer* stylus = gestures->stylusHighlightGestureRecognizer();
    HXTimeoutLongPressGestureRecognizer* likely = gestures->likelyHighlightGestureRecognizer();
    UXLongPressGestureRecognizer* notes = gestures->marginNotesGestureRecognizer();
    ASSERT_TRUE(finger && stylus && likely && notes);
    EXPECT_EQ(gestures->interactiveCanvasController(), icc);
    for (UXGestureRecognizer* r : std::initializer_list<UXGestureRecognizer*>{finger, stylus, likely, notes})
        EXPECT_EQ(r->view(), icc->canvasView());
    EXPECT_EQ(finger->minimumPressDuration(), 0.25);
    EXPECT_EQ(finger->maximumPressDuration(), 0.6);
    EXPECT_EQ(finger->allowableMovement(), 8);
    EXPECT_TRUE(stylus->isStylus());
    EXPECT_FALSE(finger->isStylus());
    EXPECT_EQ(stylus->maximumPressDuration(), 1.6);
    EXPECT_EQ(likely->maximumPressDuration(), 1.6);
    EXPECT_EQ(finger->dependentGestureRecognizer(), likely);
    EXPECT_EQ(stylus->dependentGestureRecognizer(), likely);
    EXPECT_EQ(notes->minimumPressDuration(), 0);
    EXPECT_FALSE(gestures->handlingGesture());

    // A size transition turns off all but the pencil's.
    gestures->setEnabled(false);
    EXPECT_FALSE(finger->isEnabled() || likely->isEnabled() || notes->isEnabled());
    EXPECT_TRUE(stylus->isEnabled());
    gestures->setEnabled(true);
    EXPECT_TRUE(finger->isEnabled() && likely->isEnabled() && notes->isEnabled());
}

TEST_F(HXHighlightGestureControllerTest, AFingerRestingOnAWordShowsTheLoupeAndLiftingStoresNothing) {
    ASSERT_TRUE(highlights());
    const size_t finger = driver->touchDown(at(1));
    driver->wait(0.1);
    EXPECT_FALSE(loupeTarget()) << "not before a quarter second";
    driver->wait(0.2);
    EXPECT_EQ(loupeTarget(), rep);
    EXPECT_EQ(gestures->trackingRep(), rep);
    driver->touchUp(finger);
    finish();
    EXPECT_FALSE(loupeTarget());
    EXPECT_FALSE(gestures->trackingRep());
    EXPECT_TRUE(stored().empty());
}

TEST_F(HXHighlightGestureControllerTest, AFingerMovingEightPointsInItsFirstQuarterSecondIsNoHighlight) {
    ASSERT_TRUE(highlights());
    const GFPoint start = at(1);
    const size_t finger = driver->touchDown(start);
    driver->wait(0.05);
    driver->touchMove(finger, {start.x + 9, start.y});
    driver->wait(0.3);
    driver->touchMove(finger, {start.x + 40, start.y});
    EXPECT_NE(gestures->highlightGestureRecognizer()->state(), UXGestureRecognizerStateBegan);
    EXPECT_FALSE(highlights()->trackingDrag());
    driver->touchUp(finger);
    finish();
    EXPECT_TRUE(stored().empty());
}

TEST_F(HXHighlightGestureControllerTest, TearingDownDuringADragDropsItAndReportsIt) {
    ASSERT_TRUE(highlights());
    HXWPHighlightController* h = highlights();
    const size_t finger = driver->touchDown(at(1));
    driver->wait(0.3);
    driver->touchMove(finger, at(6));
    driver->touchMove(finger, at(11));
    ASSERT_TRUE(h->trackingDrag());
    {
        OBAssertionCapture capture;
        gestures->teardown();
        EXPECT_TRUE(capture.contains("highlight gesture being torn down while tracking"));
    }
    EXPECT_FALSE(h->trackingDrag());
    EXPECT_FALSE(h->currentDragAnnotation());
    EXPECT_FALSE(loupeTarget());
    driver->touchUp(finger);
    EXPECT_TRUE(stored().empty());
}
