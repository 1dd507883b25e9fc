/*
 * Runs body reps on a live canvas, through a fixture that shows two pages of a four-page chapter
 * as one section. The three bodies shown share one storage, which lets the tests check the search
 * for a character across bodies and the effect of an edit on each rep. Other tests cover hit
 * testing and taps, with the page taking what its bodies leave, and the order of layers under the
 * text. Reps made by hand over a plain layout stand for bodies without columns.
 */
#include "HXBodyRep.h"

#include "HXPageRep.h"

#include "app/textbook/layout/HXLayoutTesting.h"
#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDChangeNotifier.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// A chapter of four pages (one body box, then two, alternately) shown as one section on a canvas.
class HXBodyRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        book.buildChapter(4, false);
        controller = book.controller();
        // Lays out through index 3, the last of the four pages, before the section takes any of
        // them.
        controller->layoutThroughRelativePageIndex_layoutController(3, nullptr);
        section->setPageController(controller.get());
        // The first page has one body and the second has two, so three bodies are on the canvas;
        // the other two pages stay off it.
        section->setPages({book.pages[0], book.pages[1]});
        icc->setInfosToDisplay({section});
        icc->layoutIfNeeded();
    }
    void TearDown() override {
        // The canvas goes first, while the page controller behind its section is still up, and the
        // toolkit's own teardown comes last.
        icc->teardown();
        controller->teardown();
        UXToolkitTest::TearDown();
    }
    HXBodyRep* bodyRep(int page, int box) {
        // Gives null when the body has no rep on the canvas or its rep is of another class, so the
        // tests assert the result before using it.
        return dynamic_cast<HXBodyRep*>(icc->repForInfo(book.pages[size_t(page)]->modelBodyInfos()[size_t(box)].get()));
    }

    hxlayouttest::Book book;
    Ref<HXPaginatedPageController> controller;
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
};

}  // namespace

TEST_F(HXBodyRepTest, BodiesOfASectionFindTheOneHoldingACharacter) {
    HXBodyRep* first = bodyRep(0, 0);
    HXBodyRep* second = bodyRep(1, 0);
    HXBodyRep* third = bodyRep(1, 1);
    ASSERT_TRUE(first && second && third);
    ASSERT_FALSE(first->columns().empty()) << "the body shows its page's lines";
    EXPECT_TRUE(first->storage()) << "its info's body storage";
    const OBRange range = first->range();
    ASSERT_GT(range.length, 0u);
    // Three bodies are shown and the one asked leaves itself out, which makes two.
    EXPECT_EQ(first->siblings().size(), 2u);
    // At the boundary a start belongs to the next body, an end to this one.
    EXPECT_EQ(first->repForCharIndex_isStart(range.end(), true), second);
    EXPECT_EQ(first->repForCharIndex_isStart(range.end(), false), first);
    // One past the start is well inside the third body, so the search has to go beyond the nearest
    // sibling.
    EXPECT_EQ(first->repForCharIndex_isStart(third->range().location + 1, true), third);
    // Ten past the storage's length lies beyond the whole text, so no range can hold it.
    EXPECT_EQ(first->repForCharIndex_isStart(book.storage->length() + 10, true), nullptr) << "a page not on the canvas";

    // The page's margin notes serve its bodies.
    auto* page = dynamic_cast<HXPageRep*>(first->parentRep());
    ASSERT_TRUE(page);
    EXPECT_EQ(first->marginNotesController(), page->marginNotesController());
    EXPECT_EQ(first->marginNotesOwner(), page);
}

TEST_F(HXBodyRepTest, ADeflatedBodyIsNeverHit) {
    HXBodyRep* first = bodyRep(0, 0);
    ASSERT_TRUE(first);
    // The point is given in the rep's own coordinates and converted, since hit testing works in
    // unscaled canvas coordinates.
    const GFPoint inside = first->convertNaturalPointToUnscaledCanvas({20, 10});
    EXPECT_EQ(first->hitRep(inside), first);
    // The first index of the range counts as a start here, but as an end it does not, because an
    // end must lie above the location.
    EXPECT_TRUE(HXBodyRep::p_doesRep_containCharIndex_isStart(first, first->range().location, true));
    EXPECT_FALSE(HXBodyRep::p_doesRep_containCharIndex_isStart(first, first->range().location, false));
    Ref<HXBodyRep> loose = HXBodyRep::make();
    // The info is a real body's, but the layout is a plain one with no parent, so the rep gets
    // neither columns nor a page above it.
    loose->initWithLayout_canvas(RVDLayout::makeWithInfo(book.pages[0]->modelBodyInfos()[0].get()).get(), icc->canvas());
    EXPECT_TRUE(loose->columns().empty());
    EXPECT_EQ(loose->hitRep(inside), nullptr) << "no columns: the tap goes to the page";
    EXPECT_EQ(loose->marginNotesOwner(), nullptr) << "no page rep above it";
}

TEST_F(HXBodyRepTest, APageBackgroundLiesUnderTheTextItsBodiesDraw) {
    HXBodyRep* first = bodyRep(0, 0);
    ASSERT_TRUE(first);
    auto* page = dynamic_cast<HXPageRep*>(first->parentRep());
    ASSERT_TRUE(page);
    // Only an opaque page layer would hide the text, which is why the order checked below matters.
    ASSERT_TRUE(page->layer()->isOpaque());
    // The text is drawn into the canvas's tiles; the page's opaque layer must come before every tile.
    const std::vector<Ref<UXLayer>>& layers = icc->canvas()->canvasLayer()->sublayers();
    // Finds a layer's position among the canvas's sublayers. The positions come from one vector,
    // so they can be compared, and a lower one lies further back.
    const auto at = [&](UXLayer* l) { return std::find_if(layers.begin(), layers.end(), [&](const Ref<UXLayer>& x) { return x.get() == l; }); };
    const auto pageAt = at(page->layer());
    // A missing layer would give the end position, so it is ruled out before the comparison.
    ASSERT_NE(pageAt, layers.end());
    // A tile is recognised by its delegate, which is the canvas layer itself.
    const auto firstTile = std::find_if(layers.begin(), layers.end(), [&](const Ref<UXLayer>& l) {
        return l->delegate() == icc->canvas()->canvasLayer();
    });
    ASSERT_NE(firstTile, layers.end()) << "the text has tiles";
    EXPECT_LT(pageAt, firstTile);
    ASSERT_TRUE(page->bookmarkLayer());
    EXPECT_GT(at(page->bookmarkLayer()), firstTile) << "the ribbon stays over the text";
}

TEST_F(HXBodyRepTest, AnEditOfItsStorageRemakesTheSelectionKnobs) {
    HXBodyRep* first = bodyRep(0, 0);
    HXBodyRep* third = bodyRep(1, 1);
    ASSERT_TRUE(first && third);
    RVDChangeNotifier* notifier = RVDChangeNotifier::notifierForCanvas(icc->canvas());
    ASSERT_TRUE(notifier);
    EXPECT_EQ(notifier->observerCountForChangeSource(book.storage.get()), 3u) << "every body shown, from its making";

    // The selection has to be set before the knobs are asked for, since the test needs knobs on
    // show to compare with those after the edit.
    first->setSelectedRange({first->range().location + 1, 3});
    first->invalidateKnobs();
    ASSERT_TRUE(first->knobsAreShowing());
    const Ref<OBObject> before = first->knobs().front();  // held, so its address is not reused
    // The third body gets a selection of its own, to show that an edit in the first body's text
    // reaches the reps of the other page too.
    third->setSelectedRange({third->range().location, 2});
    third->invalidateKnobs();
    const Ref<OBObject> otherBefore = third->knobs().front();

    // A range of length 0 replaces nothing, so this inserts one character at the start of the
    // first body.
    book.storage->replaceCharactersInRange_withString({first->range().location, 0}, "A");
    ASSERT_TRUE(first->knobsAreShowing());
    // The knobs are compared by address: a different object means they were made again and not
    // just moved.
    EXPECT_NE(first->knobs().front().get(), before.get()) << "the edit reached the rep";
    EXPECT_NE(third->knobs().front().get(), otherBefore.get()) << "every body of the storage hears it";

    // A rep taken off the canvas leaves the notifier.
    section->setPages({book.pages[0]});
    // With nothing left to display, the layout pass removes all three reps, and the observer count
    // falls from 3 to 0.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    EXPECT_EQ(notifier->observerCountForChangeSource(book.storage.get()), 0u);
}

TEST_F(HXBodyRepTest, AGestureOnTheCanvasTakesThePageTextAndBodyAnswers) {
    HXBodyRep* first = bodyRep(0, 0);
    ASSERT_TRUE(first);
    auto* page = dynamic_cast<HXPageRep*>(first->parentRep());
    ASSERT_TRUE(page);
    RVDCanvas* canvas = icc->canvas();
    const GFRect pageFrame = page->frameInUnscaledCanvas();
    const GFRect bodyFrame = first->frameInUnscaledCanvas();
    // The margin of 100 makes sure that the blank point below, 50 in from the page's right edge,
    // is clear of the body.
    ASSERT_LT(GFRectGetMaxX(bodyFrame) + 100, GFRectGetMaxX(pageFrame)) << "blank space beside the page's one body";
    const GFPoint inText = first->convertNaturalPointToUnscaledCanvas({20, 10});
    const GFPoint blank = {GFRectGetMaxX(pageFrame) - 50, GFRectGetMidY(pageFrame)};
    EXPECT_EQ(canvas->hitRep_withGesture_passingTest(inText, nullptr, nullptr), first);
    EXPECT_EQ(canvas->hitRep_withGesture_passingTest(blank, nullptr, nullptr), page) << "the page takes its blank space";
    // The point is 5000 beyond the page's right edge, far past any slop around it.
    EXPECT_EQ(canvas->hitRep_withGesture_passingTest({GFRectGetMaxX(pageFrame) + 5000, 10}, nullptr, nullptr), nullptr)
        << "no page claims what lies beside it";

    // A margin-note marker on the page: the body's text rep answers for it.
    Ref<DXMarginNote> note = page->marginNoteForAnnotation_inRep_highlightBounds(nullptr, page, {{20, 40}, {60, 10}});
    ASSERT_TRUE(note);
    page->marginNotesController()->addMarginNote(note.get());
    std::optional<GFPoint> marker;
    // The marker's place is not known beforehand, so the page is searched in steps of 2 until a
    // point answers. Both loops test the marker and stop at the first one found.
    for (GFFloat y = 0; y < pageFrame.size.height && !marker; y += 2)
        for (GFFloat x = 0; x < pageFrame.size.width && !marker; x += 2)
            if (page->marginNotesController()->hasMarginNoteAtPoint({x, y})) marker = GFPoint{x, y};
    ASSERT_TRUE(marker) << "the marker lies on the page";
    // The search ran in the page's coordinates, while the canvas's hit test takes unscaled canvas
    // points.
    const GFPoint onMarker = page->convertNaturalPointToUnscaledCanvas(*marker);
    const auto isPage = [](RVDRep* rep) { return dynamic_cast<HXPageRep*>(rep) != nullptr; };
    RVDRep* hit = canvas->hitRep_withGesture_passingTest(onMarker, nullptr, nullptr);
    // The marker lies on the page, yet the hit is the body, which then names the page as the owner
    // of its notes.
    EXPECT_EQ(hit, first) << "the marker's text";
    ASSERT_TRUE(hit);
    EXPECT_EQ(obSend<OBObject*>(hit, obSel("marginNotesOwner")), page);
    // With a test that refuses bodies, the same point falls through to the page.
    EXPECT_EQ(canvas->hitRep_withGesture_passingTest(onMarker, nullptr, isPage), page) << "a test that takes pages alone";

    // A tap on the page's blank space ends the editing of its text; one on the text itself keeps it.
    const auto tapAt = [&](GFPoint unscaled) {
        // The gesture is built already ended, so a single call to the controller handles the whole
        // tap. Its location is in bounds coordinates, hence the conversion.
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(RVDShortTap));
        g->setBoundsLocation(canvas->convertUnscaledToBoundsPoint(unscaled));
        g->setGestureState(RVDGestureStateEnded);
        (void)icc->handleGesture(g.get());
    };
    icc->beginEditingRep(first);
    // The tap on the text comes first, to show that editing survives it; the blank tap then starts
    // from a rep still being edited.
    tapAt(inText);
    EXPECT_EQ(icc->editingRep(), first);
    tapAt(blank);
    EXPECT_EQ(icc->editingRep(), nullptr) << "the page took the tap and did nothing with it";

    // No columns: not hit even within the slop, so the tap falls to the page.
    Ref<HXBodyRep> loose = HXBodyRep::make();
    loose->initWithLayout_canvas(RVDLayout::makeWithInfo(book.pages[0]->modelBodyInfos()[0].get()).get(), canvas);
    // The point is the one that hits the real body above, so only the lack of columns can explain
    // the null.
    EXPECT_EQ(loose->hitRep_withGesture_passingTest(inText, nullptr, nullptr), nullptr);
}
