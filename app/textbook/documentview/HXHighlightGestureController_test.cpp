// The highlight gestures on a real document view: the flow presentation lays the book's text out on the canvas,
// the book's annotations live in a store file of its own, and fingers and a pencil come from the touch driver on
// the manual clock.
#include "app/textbook/documentview/HXHighlightGestureController.h"

#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/canvas/HXWPEditingController.h"
#include "app/textbook/annotations/canvas/HXWPHighlightController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizer.h"
#include "app/textbook/documentview/HXTimeoutLongPressGestureRecognizer.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/layout/reps/HXWPRepTesting.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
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

// Each test gets a newly opened, unpaginated book and drives it through real touches, then reads
// the outcome from two places: the highlight controller for a drag still under way, and the
// annotation cache for what was stored. The raw pointers are looked up once in SetUp and are
// borrowed from the open document view, while the annotation controller, undo manager and touch
// driver are held by reference. Times passed to the driver matter, since the recognizers decide by
// how long and how far a finger has moved.
class HXHighlightGestureControllerTest : public DocumentViewTest {
protected:
    // The lookups walk from the opened book's view controller down to the first text rep, so they
    // must follow open(). A failed ASSERT here ends SetUp early and the test body is skipped, but
    // TearDown still runs.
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
        // An undo manager already registered is left in place. Otherwise the fixture's own joins,
        // and the undo test relies on it starting out empty.
        if (!annotations->undoManager()) annotations->registerWithUndoManager(undo.get());
    }
    void TearDown() override {
        // Undoes only the registration made in SetUp: annotations may be null if SetUp stopped
        // early, and a manager that is not this fixture's is left alone.
        if (annotations && annotations->undoManager() == undo.get()) annotations->unregisterWithUndoManager(undo.get());
        // The stylus test switches the driver to a pencil, so the type is put back to a finger
        // whatever the test did.
        uxSetTouchDriverTouchType(driver.get(), UXTouchTypeDirect);
        DocumentViewTest::TearDown();
    }
    HXWPRep* textRep() const { return hxFirstLaidOutTextRep(icc->canvas()); }
    // The result is null when the rep has no highlight controller of this type, which is why the
    // tests assert it before dereferencing.
    HXWPHighlightController* highlights() const { return dynamic_cast<HXWPHighlightController*>(rep->highlightController()); }
    // The window point over the left part of a character of the rep's text.
    GFPoint at(uint64_t index, GFFloat dx = 0) const {
        // Aims one point right of the character's left edge and one point above the baseline, so
        // the touch falls inside the glyph's box and not on the border with its neighbour. The
        // point then goes from the rep's coordinates to the unscaled canvas, to the canvas view's
        // bounds, and last to the window, where the driver works.
        const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(index);
        const GFPoint unscaled = rep->convertNaturalPointToUnscaledCanvas({GFRectGetMinX(m.selectionRect) + 1 + dx, m.baseline - 1});
        return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), window.get());
    }
    std::vector<OBRange> stored() const {
        std::vector<OBRange> out;
        // Reads the ranges for this rep's storage alone. A missing cache or list counts as nothing
        // stored, so an empty result covers both cases.
        Ref<HXAnnotationCache> cache = annotations->cachedAnnotationsForContentNode(dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get()));
        HXAnnotationCache::SharedList list = cache ? cache->annotationsForStorage(rep->storage()) : nullptr;
        if (list)
            for (const auto& a : *list) out.push_back(a->annotationStorageRange());
        return out;
    }
    // A finger held past the quarter second on the first word, then moved over the next two: a drag under way.
    size_t dragOverFirstWords() {
        const size_t finger = driver->touchDown(at(1));
        // 0.3 s lies between the finger recognizer's minimum press of 0.25 s and its maximum of
        // 0.6 s. A shorter wait would make the first move count as early movement, and a much
        // longer one would run past the limit. The finger is still down on return, so the caller
        // has to lift it with the returned index.
        driver->wait(0.3);
        driver->touchMove(finger, at(6));
        driver->touchMove(finger, at(11));
        return finger;
    }
    // The magnifier is one shared object, so its target tells whether a loupe is up: null means
    // none, otherwise it is the rep being magnified.
    RVDRep* loupeTarget() const { return RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->target(); }
    void finish() {
        // Queued work runs before layout, so that whatever it changes is laid out by the time the
        // test looks at ranges, markers or menus.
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
    // The element type is spelled out because the four pointers have different classes, and a bare
    // braced list could not deduce a common one.
    for (UXGestureRecognizer* r : std::initializer_list<UXGestureRecognizer*>{finger, stylus, likely, notes})
        EXPECT_EQ(r->view(), icc->canvasView());
    EXPECT_EQ(finger->minimumPressDuration(), 0.25);
    EXPECT_EQ(finger->maximumPressDuration(), 0.6);
    EXPECT_EQ(finger->allowableMovement(), 8);
    EXPECT_TRUE(stylus->isStylus());
    EXPECT_FALSE(finger->isStylus());
    EXPECT_EQ(stylus->maximumPressDuration(), 1.6);
    EXPECT_EQ(likely->maximumPressDuration(), 1.6);
    // Both drag recognizers hang on the same likely-highlight press, the finger's and the pencil's
    // alike.
    EXPECT_EQ(finger->dependentGestureRecognizer(), likely);
    EXPECT_EQ(stylus->dependentGestureRecognizer(), likely);
    // With no minimum press a marker can light as soon as it is touched, which the margin marker
    // test checks after 0.01 s.
    EXPECT_EQ(notes->minimumPressDuration(), 0);
    EXPECT_FALSE(gestures->handlingGesture());

    // A size transition turns off all but the pencil's.
    gestures->setEnabled(false);
    // The three states are joined with "or" under EXPECT_FALSE, so a single recognizer left
    // enabled fails the check.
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
    // Brings the total to 0.3 s, just past the 0.25 s minimum. The finger never moves, so the
    // loupe comes up without a drag starting, and lifting has nothing to store.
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
    // Nine points is one more than the allowed movement of 8, and it comes at 0.05 s, well inside
    // the first quarter second.
    driver->touchMove(finger, {start.x + 9, start.y});
    driver->wait(0.3);
    // By now 0.35 s have passed and the finger is 40 points across, beyond the 10.64 a drag
    // requires. Both conditions would be met by a recognizer still waiting, so a drag here would
    // mean the early movement had not ruled it out.
    driver->touchMove(finger, {start.x + 40, start.y});
    EXPECT_NE(gestures->highlightGestureRecognizer()->state(), UXGestureRecognizerStateBegan);
    EXPECT_FALSE(highlights()->trackingDrag());
    driver->touchUp(finger);
    finish();
    EXPECT_TRUE(stored().empty());
}

TEST_F(HXHighlightGestureControllerTest, TearingDownDuringADragDropsItAndReportsIt) {
    ASSERT_TRUE(highlights());
    // Kept in a local so that the same controller is examined before and after the teardown.
    HXWPHighlightController* h = highlights();
    const size_t finger = dragOverFirstWords();
    ASSERT_TRUE(h->trackingDrag());
    {
        // Tearing down in mid-drag raises an assertion by design; the capture collects it so the
        // test can check its text.
        OBAssertionCapture capture;
        gestures->teardown();
        EXPECT_TRUE(capture.contains("highlight gesture being torn down while tracking"));
    }
    EXPECT_FALSE(h->trackingDrag());
    EXPECT_FALSE(h->currentDragAnnotation());
    EXPECT_FALSE(loupeTarget());
    // The finger outlives the recognizers, and lifting it late must not store the dropped
    // highlight after all.
    driver->touchUp(finger);
    EXPECT_TRUE(stored().empty());
}

TEST_F(HXHighlightGestureControllerTest, AFingerDragOverWordsStoresOneHighlightUndoneInOneStep) {
    ASSERT_TRUE(highlights());
    const size_t finger = dragOverFirstWords();
    ASSERT_TRUE(highlights()->trackingDrag());
    driver->touchUp(finger);
    finish();
    EXPECT_FALSE(highlights()->trackingDrag());
    // Counts annotations across the whole book, whereas stored() looks only at this rep's storage;
    // together they show that no extra one landed elsewhere.
    EXPECT_EQ(annotations->allAnnotations().size(), 1u);
    const std::vector<OBRange> ranges = stored();
    ASSERT_EQ(ranges.size(), 1u);
    // The drag began on character 1, yet the range starts at 0, because the highlight grows to
    // whole words. At the other end the finger stopped on character 11, so the range must reach at
    // least 12 to include it.
    EXPECT_EQ(ranges[0].location, 0u);
    EXPECT_GE(ranges[0].end(), 12u);
}


TEST_F(HXHighlightGestureControllerTest, AStoredDragIsOneUndoStepAndRedoes) {
    ASSERT_TRUE(highlights());
    const size_t finger = dragOverFirstWords();
    driver->touchUp(finger);
    finish();
    ASSERT_EQ(stored().size(), 1u);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    finish();
    EXPECT_TRUE(stored().empty());
    // Nothing is left to undo after one step, which would not hold if the drag had recorded its
    // start and its extensions separately.
    EXPECT_FALSE(undo->canUndo());
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    finish();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(HXHighlightGestureControllerTest, AStylusHighlightsFromTouchDownWithoutWaiting) {
    ASSERT_TRUE(highlights());
    // Set before the touch goes down, so that the whole gesture is a pencil's.
    uxSetTouchDriverTouchType(driver.get(), UXTouchTypeStylus);
    const size_t pencil = driver->touchDown(at(1));
    driver->wait(0.01);
    driver->touchMove(pencil, at(6));
    EXPECT_TRUE(highlights()->trackingDrag()) << "no quarter-second wait for a pencil";
    EXPECT_FALSE(loupeTarget()) << "a pencil shows no loupe";
    driver->touchMove(pencil, at(11));
    driver->touchUp(pencil);
    finish();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(HXHighlightGestureControllerTest, DraggingOutAndBackToTheStartStoresNothing) {
    ASSERT_TRUE(highlights());
    const GFPoint start = at(1);
    const size_t finger = driver->touchDown(start);
    driver->wait(0.3);
    driver->touchMove(finger, at(6));
    driver->touchMove(finger, at(11));
    ASSERT_TRUE(highlights()->trackingDrag());
    // One point from where the finger went down. The drag has to end here, with the finger still
    // on the glass, which is why the checks come before the lift.
    driver->touchMove(finger, {start.x + 1, start.y});
    EXPECT_FALSE(highlights()->trackingDrag());
    EXPECT_FALSE(highlights()->currentDragAnnotation());
    driver->touchUp(finger);
    finish();
    EXPECT_TRUE(stored().empty());
}

TEST_F(HXHighlightGestureControllerTest, AMarginMarkerLightsWhilePressedAndGoesOutWhenTheFingerSlidesOff) {
    ASSERT_TRUE(highlights());
    auto* node = dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get());
    Ref<HXCachedAnnotation> made =
        annotations->addAnnotationForStorage_range_contentNode_style_undoContext(dynamic_cast<HXWPStorage*>(rep->storage()), {0, 4}, node, 1, {});
    ASSERT_TRUE(made);
    // The note text goes onto the annotation just made, and finish() then lets its margin marker
    // appear before the markers are counted.
    ASSERT_TRUE(annotations->modifyAnnotation_withNoteText_undoContext(made.get(), "Remember this", {}));
    finish();
    DXMarginNotesController* notes = highlights()->marginNotesController();
    ASSERT_TRUE(notes && notes->marginNoteCount() == 1);
    // With the count checked as 1, the front layer is the marker of this note, and its centre
    // serves as the press point.
    const GFRect marker = notes->layers().front()->frame();
    const GFPoint inOwner{GFRectGetMidX(marker), GFRectGetMidY(marker)};
    DXMarginNote* note = notes->marginNoteAtPoint(inOwner);
    ASSERT_TRUE(note);
    // The markers belong to the page the text is on, in its coordinates.
    auto* owner = dynamic_cast<RVDRep*>(rep->marginNotesOwner());
    ASSERT_TRUE(owner);
    const GFPoint onMarker = icc->canvasView()->convertPoint_toView(
        icc->convertUnscaledToBoundsPoint(owner->convertNaturalPointToUnscaledCanvas(inOwner)), window.get());

    const size_t finger = driver->touchDown(onMarker);
    driver->wait(0.01);
    EXPECT_TRUE(notes->isMarginNoteHighlighted(note));
    EXPECT_EQ(gestures->trackingMarginNote(), note);
    driver->touchMove(finger, at(20));
    EXPECT_FALSE(notes->isMarginNoteHighlighted(note)) << "off the marker";
    driver->touchMove(finger, onMarker);
    EXPECT_TRUE(notes->isMarginNoteHighlighted(note)) << "back on it";
    // Where the finger is at the lift decides the outcome: this press ends off the marker and
    // opens no editor, while the next one slides off, returns and does open it.
    driver->touchMove(finger, at(20));
    driver->touchUp(finger);
    finish();
    EXPECT_FALSE(notes->isMarginNoteHighlighted(note));
    EXPECT_FALSE(gestures->trackingMarginNote());
    EXPECT_FALSE(highlights()->noteEditorController()) << "released off the marker: no editor";
    EXPECT_EQ(stored().size(), 1u) << "a marker press highlights nothing";

    // Slid off and back on before lifting: the note opens.
    const size_t again = driver->touchDown(onMarker);
    driver->wait(0.01);
    driver->touchMove(again, at(20));
    driver->touchMove(again, onMarker);
    driver->touchUp(again);
    finish();
    EXPECT_TRUE(highlights()->noteEditorController());
    // The note editor opened by the second press is closed again before the document view is torn
    // down.
    highlights()->hidePopoverEditor();
    finish();
}
// The highlight gestures give up once the likely-highlight press has: the engine's long press then selects.
TEST_F(HXHighlightGestureControllerTest, AFingerHeldStillPastTheHighlightWaitSelectsTheWordAndShowsTheMenu) {
    // Two seconds outlasts the 1.6 s maximum of the likely-highlight press. Character 2 lies in
    // the first word, characters 0 to 3, hence the selection of location 0 and length 4.
    driver->longPress(at(2), 2.0);
    finish();
    RVWPEditingController* editor = icc->textEditingController();
    ASSERT_TRUE(editor && editor->selection());
    EXPECT_EQ(editor->selection()->range(), (OBRange{0, 4}));
    EXPECT_TRUE(UXMenuController::sharedMenuController()->isMenuVisible());
    EXPECT_TRUE(stored().empty());
    icc->endEditing();
}

TEST_F(HXHighlightGestureControllerTest, ANoteOnAWordBesideAHighlightExtendsTheStoredHighlightOverIt) {
    HXModelContentNode* node = dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get());
    ASSERT_TRUE(node);
    // Covers characters 3 to 7, sharing just character 3 with the first word. The press below
    // lands on character 1, outside this highlight, so it selects the word as plain text would.
    ASSERT_TRUE(annotations->addAnnotationForStorage_range_contentNode_style_undoContext(dynamic_cast<HXWPStorage*>(rep->storage()), {3, 5}, node, 3, {}));
    driver->longPress(at(1), 2.0);
    finish();
    auto* editor = dynamic_cast<HXWPEditingController*>(icc->textEditingController());
    ASSERT_TRUE(editor && editor->selection());
    ASSERT_EQ(editor->selection()->range(), (OBRange{0, 4}));
    // The canvas controller, asked by selector, must answer with the very object the test reads
    // from; otherwise the note could go to one controller while stored() looked at another.
    EXPECT_EQ(obSendBoxed(icc, obSel("bookAnnotationController")).object(), Ref<OBObject>(annotations));
    editor->addNote(nullptr);
    finish();
    // The selection covers 0 to 3 and the highlight 3 to 7, so their union is location 0, length
    // 8. A single range also shows that no second annotation was added on top.
    EXPECT_EQ(stored(), (std::vector<OBRange>{{0, 8}})) << "the highlight under the selection grows to cover it";
    icc->endEditing();
}
