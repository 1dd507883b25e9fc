/*
 * Checks a text rep on a live canvas: the boxes of words, the find highlight, the selection's
 * knobs, scrolling to a selection, and the lookups by line and point. Expected values follow from
 * the fixture's text, 17 characters with words starting at 0, 6 and 12, each character 4 points
 * wide. Tests set state through the rep, the controller or a posted notification, and run
 * layoutIfNeeded before they look at layers or knobs. The selected range and the highlighted
 * ranges are read straight from the rep.
 */
#include "RVWPRep.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDKnobTracker.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/canvas/RVWPTextBoxTesting.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXBasicAnimation.h"

#include <algorithm>
#include <cmath>

namespace {

// The text box on the engine's own controller.
class RVWPRepTest : public RVWPTextBoxTest<RVDInteractiveCanvasController> {
protected:
    // The storage matters as much as the range: a rep takes a reference by its storage, so the
    // same range on another storage must not show.
    Ref<OBObject> reference(RVWPStorage* s, OBRange range) {
        return RVWPSearchReference::makeWithStorage_selection(s, RVWPSelection::makeWithRange(range));
    }
    // The notification carries no sender object, so the user info alone tells a rep what to
    // highlight. Layout follows so that showsFindHighlight can look at the canvas's sublayers.
    void post(OBArray references) {
        OBDictionary info;
        info.set(std::string(RVKSearchReferencesToHighlightKey), OBValue(std::move(references)));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(RVKFindUIStateChangedNotification, nullptr,
                                                                                    std::move(info));
        icc->layoutIfNeeded();
    }
    // The rep keeps its highlight layer private, so it is recognised from outside by the animation
    // key. Only direct sublayers of the canvas layer are searched, and a layer without the running
    // pulse does not count.
    bool showsFindHighlight() const {
        const auto& layers = icc->canvas()->canvasLayer()->sublayers();
        return std::any_of(layers.begin(), layers.end(), [](const Ref<UXLayer>& l) { return l->animationForKey("findPulse"); });
    }
};

}  // namespace

// Index 0 starts a word and 8 lies inside one. Index 11 is the space after "world" and 17 is the
// text's end, so both answer with the word before them. Index 99 is past the text and finds none.
TEST_F(RVWPRepTest, WordMetricsBoxTheWordOnItsLine) {
    struct Case { uint64_t index; bool found; uint64_t from, length; };
    for (const Case& c : {Case{0, true, 0, 5}, Case{8, true, 6, 5}, Case{11, true, 6, 5}, Case{17, true, 12, 5},
                          Case{99, false, 0, 0}}) {
        const RVWPWordMetrics m = rep->wordMetricsAtCharIndex(c.index);
        EXPECT_EQ(m.found, c.found) << c.index;
        if (!m.found) {
            // A missing word has the null rect, and the checks on its range and box are skipped.
            EXPECT_TRUE(GFRectIsNull(m.rect));
            continue;
        }
        EXPECT_EQ(m.wordRange.location, c.from) << c.index;
        EXPECT_EQ(m.wordRange.length, c.length) << c.index;
        // A five-letter word is 20 points wide, and its left edge is where the caret stands before
        // its first character: x 48 for "again" at index 12.
        EXPECT_NEAR(m.rect.size.width, 4.0 * c.length, 0.01) << c.index;
        EXPECT_NEAR(m.rect.origin.x, rep->caretRectForCharIndex_caretAffinity(c.from, 0).origin.x, 0.01) << c.index;
        // y grows downward, so the baseline lies below the box's top and at most at its bottom.
        EXPECT_GT(m.baseline, GFRectGetMinY(m.rect));
        EXPECT_LE(m.baseline, GFRectGetMaxY(m.rect));
    }
}

TEST_F(RVWPRepTest, FoundTextIsHighlightedAndPulsesOnceThenGoes) {
    Ref<RVWPStorage> other = storage("elsewhere");
    post({OBValue(reference(text.get(), {6, 5})), OBValue(reference(other.get(), {0, 4}))});
    ASSERT_EQ(rep->findHighlightRanges().size(), 1u);  // only its own storage's
    EXPECT_EQ(rep->findHighlightRanges()[0].location, 6u);
    EXPECT_TRUE(showsFindHighlight());

    // Another pulse's end (not the find highlight's animation) leaves it.
    Ref<UXBasicAnimation> otherPulse = UXBasicAnimation::animationWithKeyPath("opacity");
    // The delegate method is private in the rep, so it is reached through the runtime by its
    // selector, as an animation would reach it.
    obSend<void>(static_cast<OBObject*>(rep), obSel("animationDidStop:finished:"), static_cast<UXAnimation*>(otherPulse.get()), true);
    EXPECT_EQ(rep->findHighlightRanges().size(), 1u);
    // The pulse's end, as the animation tells its delegate, takes the highlight away.
    obSend<void>(static_cast<OBObject*>(rep), obSel("animationDidStop:finished:"), static_cast<UXAnimation*>(nullptr), true);
    icc->layoutIfNeeded();
    // The null animation sent above counts as the find pulse's end, while the opacity animation
    // before it did not.
    EXPECT_TRUE(rep->findHighlightRanges().empty());
    EXPECT_FALSE(showsFindHighlight());

    // References for other text only, or none, leave nothing shown.
    post({OBValue(reference(text.get(), {0, 5}))});
    // A highlight must be showing here, so that the next post proves it is taken away without any
    // pulse ending.
    EXPECT_TRUE(showsFindHighlight());
    post({OBValue(reference(other.get(), {0, 4}))});
    EXPECT_TRUE(rep->findHighlightRanges().empty());
    EXPECT_FALSE(showsFindHighlight());
}

TEST_F(RVWPRepTest, ASelectionShowsKnobsThatAreHitAndDraggedToMoveItsEnds) {
    EXPECT_TRUE(rep->knobs().empty());
    rep->setSelectedRange({6, 5});  // "world"
    icc->layoutIfNeeded();
    ASSERT_EQ(rep->knobs().size(), 2u);
    auto* end = dynamic_cast<RVDKnob*>(rep->knobForTag(kRVWPSelectionEndKnobTag));
    ASSERT_NE(end, nullptr);
    const auto& layers = icc->canvas()->canvasLayer()->sublayers();
    // The knob's layer is a direct sublayer of the canvas layer, and the rep's own layer still
    // leads back to the rep.
    EXPECT_NE(std::find(layers.begin(), layers.end(), Ref<UXLayer>(end->layer())), layers.end());
    EXPECT_EQ(icc->repForLayer(rep->layer()), rep);

    // A touch near the end knob hits it; one far off hits none.
    const GFPoint at = rep->convertNaturalPointToUnscaledCanvas(end->position());
    // Knob positions are natural points of the rep while hit testing takes canvas points, hence
    // the conversion above.
    RVDRep* hitRep = nullptr;
    EXPECT_EQ(icc->hitKnobAtPoint_returningRep({at.x + 5, at.y - 3}, &hitRep), end);
    EXPECT_EQ(hitRep, rep);
    // hitRep still holds the rep from the hit before, so finding it null afterwards shows that a
    // miss clears it.
    EXPECT_EQ(icc->hitKnobAtPoint_returningRep({at.x + 100, at.y}, &hitRep), nullptr);
    EXPECT_EQ(hitRep, nullptr);

    // Dragging the end to the text's end takes in "world again"; the start cannot pass the end.
    Ref<OBObject> made = rep->newTrackerForKnob(end);
    auto* tracker = dynamic_cast<RVDKnobTracker*>(made.get());
    ASSERT_NE(tracker, nullptr);
    tracker->beginMovingKnob();
    const GFRect last = rep->caretRectForCharIndex_caretAffinity(17, 0);
    // The target is one point right of the caret at index 17, at mid-line height, in the rep's own
    // coordinates.
    tracker->moveKnobToRepPosition({GFRectGetMinX(last) + 1, GFRectGetMidY(last)});
    tracker->endMovingKnob();
    EXPECT_TRUE(tracker->didDrag());
    // The end moves from 11 to 17 while the start stays at 6, so the length is 17 - 6 = 11.
    EXPECT_EQ(rep->selectedRange().location, 6u);
    EXPECT_EQ(rep->selectedRange().length, 11u);
    Ref<OBObject> startTracker = rep->newTrackerForKnob(rep->knobForTag(kRVWPSelectionStartKnobTag));
    auto* start = dynamic_cast<RVDKnobTracker*>(startTracker.get());
    ASSERT_NE(start, nullptr);
    start->beginMovingKnob();
    // This aims the start 50 points beyond the text's end. It stops one character short of the
    // selection's end, at 16, so the selection never becomes empty.
    start->moveKnobToRepPosition({GFRectGetMaxX(last) + 50, GFRectGetMidY(last)});
    start->endMovingKnob();
    EXPECT_EQ(rep->selectedRange().location, 16u);
    EXPECT_EQ(rep->selectedRange().length, 1u);

    // No selection, no knobs.
    rep->setSelectedRange({UINT64_MAX >> 1, 0});
    icc->layoutIfNeeded();
    EXPECT_TRUE(rep->knobs().empty());
    // The same point hit the end knob earlier. The rep's out pointer may be null.
    EXPECT_EQ(icc->hitKnobAtPoint_returningRep(at, nullptr), nullptr);
}

TEST_F(RVWPRepTest, TheControllerScrollsTheLeastToShowTheSelection) {
    // A small view over a tall page: the text box at (10, 20) and its selection come into view.
    icc->scrollView()->setFrame({{0, 0}, {100, 50}});
    icc->setViewScale_andScrollViewFrame_maintainPosition_animated(4, {{0, 0}, {100, 50}}, false, false);
    icc->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(icc->viewScale(), 4);
    // From the origin the view shows x 0 to 100 in bounds, so the selection used below starts out
    // of sight.
    icc->setContentOffset({0, 0});
    // A selection on this storage shows in its rep; one on another storage clears it.
    Ref<RVWPStorage> other = storage("elsewhere");
    icc->setSelection_onModel_withFlags(RVWPSelection::makeWithRange({0, 3}).get(), other.get(), 0);
    EXPECT_EQ(rep->selectedRange().location, UINT64_MAX >> 1);
    icc->setSelection_onModel_withFlags(RVWPSelection::makeWithRange({12, 5}).get(), text.get(), 0x10);
    EXPECT_EQ(rep->selectedRange().location, 12u);  // "again", at x 48..68 of the box, so 232..312 in bounds
    EXPECT_EQ(icc->selectionFlags(), 0x10u);
    icc->layoutIfNeeded();
    icc->scrollToPrimarySelection();
    const GFRect visible = icc->visibleBoundsRect();
    // The box's x of 10 turns 48..68 into 58..78 on the canvas, and the scale of 4 makes that
    // 232..312.
    const GFRect target = icc->convertUnscaledToBoundsRect(rep->convertNaturalRectToUnscaledCanvas(
        rep->rectForSelection(RVWPSelection::makeWithRange({12, 5}).get())));
    EXPECT_LE(GFRectGetMinX(visible), GFRectGetMinX(target) + 0.01);
    EXPECT_GE(GFRectGetMaxX(visible), GFRectGetMaxX(target) - 0.01);
    // The target is 80 wide and fits the 100-wide view, so scrolling right stops once the right
    // edges meet, with 212..312 in sight.
    EXPECT_NEAR(GFRectGetMaxX(visible), GFRectGetMaxX(target), 0.01);  // the least move
    EXPECT_LE(GFRectGetMinY(visible), GFRectGetMinY(target) + 0.01);
}

TEST_F(RVWPRepTest, LineSelectionsAndMetricsComeFromTheColumns) {
    const std::vector<Ref<RVWPSelection>> lines = rep->lineSelectionsForSelection(RVWPSelection::makeWithRange({6, 5}).get());
    // The range lies on a single line, so it comes back whole.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->range(), (OBRange{6, 5}));
    EXPECT_TRUE(rep->lineSelectionsForSelection(nullptr).empty());
    const RVWPLineMetrics metrics = rep->lineMetricsAtCharIndex(17);  // the text's end
    EXPECT_TRUE(metrics.found);
    EXPECT_GT(metrics.ascent, 0);
    EXPECT_FALSE(rep->lineMetricsAtCharIndex(99).found);
    bool atEnd = false;
    // x 1000 is far right of the 200-wide box, but the baseline's y puts the point on the line, so
    // the answer is the line's end, 17, with the flag set.
    EXPECT_EQ(rep->charIndexFromPoint_allowPastBreak_isAtEndOfLine({1000, metrics.baseline}, false, &atEnd), 17u);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(rep->charIndexFromPoint_allowPastBreak_isAtEndOfLine({NAN, 0}, false, &atEnd), OBNotFound);
    // The layer's space is the natural one both ways.
    const GFPoint p{3, 4};
    EXPECT_EQ(GFPointApplyAffineTransform(p, rep->transformToConvertNaturalToLayerRelative()), p);
}
