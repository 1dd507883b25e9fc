// Highlights and selection on a real chapter: a press and drag makes a stored
// highlight word by word, the overlay draws it once the chapter is laid out,
// overlapping highlights merge with their notes in one save, and a save that
// fails keeps everything for the next try.
#include "FLEPubContentViewController.h"
#include "FLEpubReaderTesting.h"
#include "FLHTMLContentViewControllerDummyAnnotation.h"
#include "FLHTMLContentViewControllerDummyLocation.h"
#include "FLHighlightRules.h"

#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXMenuController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "platform/ui/UXTouchType.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"

#include <sqlite3.h>

using namespace epubreadertest;

namespace {

// Shared ground for the tests below: showBook puts a written book on screen, textRange and pointOf
// turn character offsets into DOM ranges and window points, hold plays a touch along them, and
// highlights and layersDrawn read back what was stored and what is on the overlay. The three
// coordinate spaces are the usual trap: touches take window points, dragHighlight takes web-view
// points, and hit tests on the chapter take points of its view.
class FLHTMLContentViewControllerMarks : public ReaderFixture {
protected:
    // The cast gives null while no EPUB chapter is the content shown, which the wait after a
    // layout change allows for. Ask again after a jump or a layout change rather than keeping the
    // pointer.
    FLEPubContentViewController* chapter() { return dynamic_cast<FLEPubContentViewController*>(content()); }
    OBManagedObjectContext* moc() { return chapter()->book()->annotationsManagedObjectContext(); }

    // It returns void because gtest's fatal assertions can't be used in a function that returns a
    // value. It comes back only when the visible-rect cache exists, since highlights can't be
    // drawn before that.
    void showBook(const std::string& name) {
        show(writeBook(name, "").get(), {768, 1024});
        ASSERT_NE(chapter(), nullptr);
        // The overlay is made once the chapter's layout is complete.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter()->annotationVisibleRectCache().has_value(); }));
    }

    // Characters [from, to) of the paragraph's text.
    Ref<DOMRange> textRange(const std::string& id, uint64_t from, uint64_t to) {
        // Offsets count within the paragraph's first child, so that child must be a text node
        // holding the whole window. Equal offsets give a collapsed range, which the colour test
        // uses as a plain place.
        DOMElement* p = chapter()->webView()->mainFrameDocument()->getElementById(id);
        Ref<DOMRange> r = chapter()->webView()->mainFrameDocument()->createRange();
        r->setStart_offset(p->firstChild(), from);
        r->setEnd_offset(p->firstChild(), to);
        return r;
    }
    // The middle of the characters in the window.
    GFPoint pointOf(const std::string& id, uint64_t from, uint64_t to) {
        // When the characters wrap over two lines only the first rect is used, so the point lies
        // in the middle of the first line's part and not between the lines, where there may be no
        // text.
        Ref<DOMRange> r = textRange(id, from, to);
        const std::vector<GFRect> rects = adjustedTextRectsForDOMRange(chapter()->webView(), r.get());
        EXPECT_FALSE(rects.empty());
        if (rects.empty()) return {};
        // The rects come in the web view's own terms. They are turned into view terms first, and
        // converting to a null view then gives window coordinates, which is what the touch driver
        // takes.
        const GFRect w = chapter()->highlightEngineView()->convertRect_toView(
            flConvertWebRectToPanekitRect(chapter()->webView(), rects.front()), nullptr);
        return {GFRectGetMidX(w), GFRectGetMidY(w)};
    }
    // A finger pressed, held, moved in steps and lifted; a stylus without the hold.
    void hold(GFPoint from, GFPoint to, UXTouchType type = UXTouchTypeDirect) {
        // The move goes in eight equal steps, so a drag from x 100 to x 180 passes 110, 120 and so
        // on up to 180. A single jump would show the recognisers no words in between. The half
        // second before the first move is the finger's press; a stylus gets 0.02 seconds, so a
        // highlight it makes can't owe anything to a hold.
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
        uxSetTouchDriverTouchType(touch.get(), type);
        const size_t f = touch->touchDown(from);
        touch->wait(type == UXTouchTypeDirect ? 0.5 : 0.02);
        for (int i = 1; i <= 8; ++i) {
            touch->touchMove(f, {from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
            touch->wait(0.02);
        }
        touch->touchUp(f);
        touch->wait(0.05);
        // The type is put back to a finger in case the window hands out the same driver again: the
        // stylus test taps with a finger after its strokes.
        uxSetTouchDriverTouchType(touch.get(), UXTouchTypeDirect);
    }
    // Reads the chapter's fetched annotations, not the store, so a change made through a touch may
    // show a little later and callers wait for it with runUntil. The result is a fresh vector of
    // strong references, which lets a caller delete annotations while looping over it.
    std::vector<Ref<DXAnnotation>> highlights() {
        std::vector<Ref<DXAnnotation>> out;
        for (const Ref<DXAnnotation>& a : chapter()->fetchedAnnotations())
            if (a->annotationType() == DXAnnotationTypeHighlight && !a->isAnnotationDeleted()) out.push_back(a);
        return out;
    }
    // Makes a highlight without any gesture, so neither the dead zone nor merging plays a part.
    // The location is worked out from a live range and needs the chapter on screen. The style and
    // note are set before the save, which leaves the context without changes for tests that check
    // hasChanges afterwards.
    Ref<DXAnnotation> storeHighlight(const std::string& id, uint64_t from, uint64_t to, const std::string& note) {
        Ref<DOMRange> r = textRange(id, from, to);
        Ref<DXAnnotation> a = chapter()->book()->addAnnotation_location_selectedText_representativeText(
            DXAnnotationTypeHighlight, locationForRange_inOrdinal(r.get(), chapter()->ordinal()).get(), r->text(), r->text());
        a->setAnnotationStyle(2);
        a->setAnnotationNote(note);
        EXPECT_TRUE(moc()->save(nullptr));
        return a;
    }
    // Counts the layers that hang in a superlayer. One that the controller lists but has not
    // attached is not on the screen and doesn't count.
    size_t layersDrawn() {
        size_t n = 0;
        for (const Ref<DXHighlightContainerLayer>& l : chapter()->highlightRenderingController()->highlightLayers())
            n += l->superlayer() ? 1 : 0;
        return n;
    }
};

// "Paragraph 0: the keeper climbed the stair …": "keeper" is [17, 23), "climbed" [24, 31), "stair" [36, 41).

TEST_F(FLHTMLContentViewControllerMarks, ADragHighlightsTheWordsPassedWordByWord) {
    // Both cases start and end in the middle of a word, so the whole-word result shows the
    // snapping. Forward, a press in [17, 23) and a lift in [36, 41) give [17, 41); backward, from
    // [36, 41) to [24, 31), the range is turned round into [24, 41).
    showBook("drag");
    struct Case {
        const char* name;
        std::pair<uint64_t, uint64_t> from, to;
        const char* text;  // none: no highlight
    };
    const Case cases[] = {
        {"forward from the middle of a word", {17, 23}, {36, 41}, "keeper climbed the stair"},
        {"backward to the middle of a word", {36, 41}, {24, 31}, "climbed the stair"},
    };
    for (const Case& k : cases) {
        // The words of the two cases overlap, so the first highlight has to go before the second
        // drag, which would otherwise start on it and grow it. The deletion is saved here so that
        // the hasChanges check below speaks for the drag alone.
        for (const Ref<DXAnnotation>& a : highlights()) chapter()->book()->deleteAnnotation(a.get());
        ASSERT_TRUE(moc()->save(nullptr));
        hold(pointOf("p3", k.from.first, k.from.second), pointOf("p3", k.to.first, k.to.second));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !highlights().empty(); })) << k.name;
        ASSERT_EQ(highlights().size(), 1u) << k.name;
        EXPECT_EQ(highlights()[0]->annotationSelectedText(), k.text) << k.name;
        EXPECT_FALSE(chapter()->currentlyHighlighting()) << k.name;
        // The drag must have saved its highlight itself, as nothing in the test saves after it.
        EXPECT_FALSE(moc()->hasChanges()) << k.name;
    }
    // The one drawn in the overlay, and under the point a tap finds it.
    OBTestPump::runFor(0.2);
    ASSERT_EQ(layersDrawn(), 1u);
    // The highlight left over from the last case covers [24, 41), so the middle of "climbed" lies
    // inside it. The point comes in window terms and is converted, as the lookup takes it in the
    // terms of the view passed along.
    const GFPoint inWindow = pointOf("p3", 24, 31);
    EXPECT_EQ(chapter()->annotationUuidIntersectingPoint_inView(chapter()->view()->convertPoint_fromView(inWindow, nullptr), chapter()->view()),
              highlights()[0]->annotationUuid());
}

TEST_F(FLHTMLContentViewControllerMarks, APressShowsTheLensOverTheWindowAndItFollowsTheFinger) {
    showBook("lens");
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const GFPoint from = pointOf("p3", 17, 23), to = pointOf("p3", 36, 41);
    // The touch is driven by hand instead of through hold, because the lens has to be looked at
    // while the finger is still down.
    const size_t f = touch->touchDown(from);
    touch->wait(0.5);
    FLLoupeView* lens = chapter()->loupe();
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(lens->superview(), nullptr);
    // Placed in the root view, the lens can reach past the chapter's edges, while the view it
    // magnifies is still the web view.
    EXPECT_EQ(lens->superview(), window->rootViewController()->view()) << "over everything in the window";
    EXPECT_EQ(lens->targetView(), chapter()->webView());
    EXPECT_FALSE(lens->isVertical());
    const GFFloat startX = lens->frame().origin.x;
    for (int i = 1; i <= 8; ++i) {
        // Only x changes, so the lens can be checked for sideways movement alone. The height check
        // below uses the end point's y, which holds because both words stand on one line.
        touch->touchMove(f, {from.x + (to.x - from.x) * i / 8, from.y});
        touch->wait(0.02);
    }
    EXPECT_GT(lens->frame().origin.x, startX) << "it follows the finger";
    // The finger's point goes from the window into the web view and on to the lens's superview, so
    // that both sides of the comparison are in the same coordinates. The lens's bottom edge must
    // be higher up than the finger, which would cover it otherwise.
    EXPECT_LT(lens->frame().origin.y + lens->frame().size.height, chapter()->webView()->convertPoint_toView(
                  chapter()->webView()->convertPoint_fromView(to, nullptr), lens->superview()).y) << "above the finger";
    touch->touchUp(f);
    touch->wait(0.05);
    // The lens object is still there after the press and has only left its superview, so the call
    // on it is valid.
    EXPECT_EQ(chapter()->loupe()->superview(), nullptr) << "gone when the press ends";
}

TEST_F(FLHTMLContentViewControllerMarks, ReleasingTheViewsLetsTheRecognisersGoDelegatesFirst) {
    showBook("release");
    FLEPubContentViewController* c = chapter();
    // These references keep the recognisers alive after the controller lets go of them, so that
    // their state can still be read. A recogniser that outlives the controller's views must not
    // keep calling back into it, hence the checks for a null delegate and a null view.
    Ref<UXGestureRecognizer> kept[] = {Ref<UXGestureRecognizer>(c->highlightGestureRecognizer()),
                                       Ref<UXGestureRecognizer>(c->selectionSuppressionGesture()),
                                       Ref<UXGestureRecognizer>(c->tapGesture()), Ref<UXGestureRecognizer>(c->doubleTapGesture()),
                                       Ref<UXGestureRecognizer>(c->indirectHighlightRecognizer())};
    // Each must exist beforehand, or the null checks after the release would prove nothing.
    for (const Ref<UXGestureRecognizer>& r : kept) ASSERT_TRUE(r);
    c->releaseViews();
    for (const Ref<UXGestureRecognizer>& r : kept) {
        EXPECT_EQ(r->delegate(), nullptr);
        EXPECT_EQ(r->view(), nullptr);
    }
    // None is kept: the next web view gets recognisers of its own.
    EXPECT_EQ(c->highlightGestureRecognizer(), nullptr);
    EXPECT_EQ(c->selectionSuppressionGesture(), nullptr);
    EXPECT_EQ(c->loupe(), nullptr);
}

TEST_F(FLHTMLContentViewControllerMarks, TheDeadZoneKeepsAPressThatComesBackFromMakingAHighlight) {
    showBook("deadzone");
    struct Case {
        double by;
        bool highlights;
    };
    // The two distances sit on either side of the limit: at 10 points the press is still in the
    // dead zone, at 11 it has left it and highlighting starts.
    for (const Case k : {Case{10, false}, Case{11, true}}) {
        const GFPoint start = pointOf("p3", 17, 23);
        // A stylus draws at once: straight to the controller, in web-view points.
        UXView* web = chapter()->webView();
        // The dead zone is measured in the units of the points passed in, so the window point is
        // converted before the 10 or 11 is added.
        const GFPoint p = web->convertPoint_fromView(start, nullptr);
        // The last argument asks for the dead zone. The states are sent in the order a recogniser
        // would send them: began, any number of changes, then ended.
        chapter()->dragHighlight(UXGestureRecognizerStateBegan, p, true);
        chapter()->dragHighlight(UXGestureRecognizerStateChanged, {p.x + k.by, p.y}, true);
        EXPECT_EQ(chapter()->currentlyHighlighting(), k.highlights) << k.by;
        // Coming back to the starting point calls the highlight off, even for the 11-point case
        // that had already begun one. Ending there must store nothing.
        chapter()->dragHighlight(UXGestureRecognizerStateChanged, p, true);
        EXPECT_FALSE(chapter()->currentlyHighlighting()) << k.by;
        chapter()->dragHighlight(UXGestureRecognizerStateEnded, p, true);
        EXPECT_TRUE(highlights().empty()) << k.by;
        // Never out of the dead zone, the press selects its word; back from a drag it selects nothing.
        Ref<DOMRange> selected = selectedDOMRange(chapter()->webView());
        // The two cases part here. After 10 points the press never became a drag and leaves
        // "keeper" selected; after 11 it did, and going back leaves no selection. A missing range
        // and a collapsed one both read as an empty string.
        EXPECT_EQ(selected && !selected->collapsed() ? selected->text() : std::string(), k.highlights ? "" : "keeper") << k.by;
        // The first case leaves a word selected, which has to be gone before the second case looks
        // at the selection.
        clearSelection(chapter()->webView());
    }
    // Without the dead zone (a stylus) the press highlights its word at once.
    const GFPoint p = chapter()->webView()->convertPoint_fromView(pointOf("p3", 24, 31), nullptr);
    chapter()->dragHighlight(UXGestureRecognizerStateBegan, p, false);
    // The change is at the same point as the start, so no movement at all is needed once the dead
    // zone is off.
    chapter()->dragHighlight(UXGestureRecognizerStateChanged, p, false);
    ASSERT_TRUE(chapter()->currentlyHighlighting());
    // While the drag runs, its range is read from the dummy annotation's location. The stored
    // highlight is looked for after the ended state, and it is there as soon as that call returns,
    // without a wait.
    EXPECT_EQ(chapter()->highlightDummyAnnotation()->dummyLocation()->domRange()->text(), "climbed");
    chapter()->dragHighlight(UXGestureRecognizerStateEnded, p, false);
    ASSERT_EQ(highlights().size(), 1u);
    EXPECT_EQ(highlights()[0]->annotationSelectedText(), "climbed");
}

TEST_F(FLHTMLContentViewControllerMarks, AStylusHighlightsAtOnceAndGrowsAHighlightItStartsOn) {
    showBook("stylus");
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // The strokes go through hold, which shortens the press to 0.02 seconds for a stylus. A finger
    // moving like this would not have been held long enough.
    auto stroke = [&](GFPoint from, GFPoint to) { hold(from, to, UXTouchTypeStylus); };
    // Moved 5 points, within a finger's dead zone, without a pause: a stylus has highlighted its word.
    const GFPoint climbed = pointOf("p3", 24, 31);
    // Eight steps over 5 points are 0.625 points each, so the whole stroke stays below the 10
    // points the dead zone takes and inside the word.
    stroke(climbed, {climbed.x + 5, climbed.y});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !highlights().empty(); }));
    EXPECT_EQ(highlights()[0]->annotationSelectedText(), "climbed");
    OBTestPump::runFor(0.2);
    // Started on the highlight, the stylus drag grows it rather than making another.
    stroke(climbed, pointOf("p3", 36, 41));
    // There is one highlight before the stroke as well, so waiting for the count alone would pass
    // at once. The changed text is what tells that the stroke has been taken in: [24, 31) has
    // become [24, 41).
    ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == 1 && highlights()[0]->annotationSelectedText() != "climbed"; }));
    EXPECT_EQ(highlights()[0]->annotationSelectedText(), "climbed the stair");
    // A finger's quick press takes nothing from the stylus recognisers, and a double tap on the highlight selects its text.
    OBTestPump::runFor(0.2);
    // The tap lands on "stair", which the first stroke did not cover, yet the whole grown
    // highlight must be selected.
    touch->tap(pointOf("p3", 36, 41), 2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter()->hasTextSelectedHere(); }));
    EXPECT_EQ(selectedDOMRange(chapter()->webView())->text(), "climbed the stair");
    EXPECT_EQ(highlights().size(), 1u);
}

TEST_F(FLHTMLContentViewControllerMarks, WhichRecogniserMayPreventWhich) {
    showBook("arbitration");
    FLEPubContentViewController* c = chapter();
    // These recognisers have no target and are not put on a view. The delegate methods are asked
    // directly, and what matters to them is the class of the other recogniser and the number of
    // taps it needs.
    Ref<UXLongPressGestureRecognizer> press = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(nullptr, {});
    Ref<UXTapGestureRecognizer> tap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    Ref<UXTapGestureRecognizer> doubleTap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    doubleTap->setNumberOfTapsRequired(2);
    Ref<FLSwipeGestureRecognizer> swipe = UXGestureRecognizer::makeWithTarget_action<FLSwipeGestureRecognizer>(nullptr, {});
    Ref<UXPanGestureRecognizer> pan = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(nullptr, {});
    struct Case {
        const char* name;
        UXGestureRecognizer* recognizer;
        UXGestureRecognizer* other;
        bool preventable;
    };
    // Each row asks whether the chapter's own recogniser may be stopped by the other one. A
    // recogniser of the same kind may not stop it, one of a different kind may. The number of taps
    // counts as part of the kind: a double tap is stopped by a single tap but not by another
    // double tap.
    const Case cases[] = {
        {"the highlight press by a long press", c->highlightGestureRecognizer(), press.get(), false},
        {"the suppression by a long press", c->selectionSuppressionGesture(), press.get(), false},
        {"the highlight press by a pan", c->highlightGestureRecognizer(), pan.get(), true},
        {"the tap by a tap", c->tapGesture(), tap.get(), false},
        {"the double tap by a double tap", c->doubleTapGesture(), doubleTap.get(), false},
        {"the double tap by a single tap", c->doubleTapGesture(), tap.get(), true},
        {"a stylus drag by a pan", c->indirectHighlightRecognizer(), pan.get(), true},
    };
    for (const Case& k : cases) {
        ASSERT_NE(k.recognizer, nullptr) << k.name;
        EXPECT_EQ(c->gestureRecognizer_canBePreventedByGestureRecognizer(k.recognizer, k.other), k.preventable) << k.name;
    }
    // Page swipes still turn under a held press; anything else it may stop.
    EXPECT_FALSE(c->gestureRecognizer_canPreventGestureRecognizer(c->selectionSuppressionGesture(), swipe.get()));
    EXPECT_TRUE(c->gestureRecognizer_canPreventGestureRecognizer(c->selectionSuppressionGesture(), pan.get()));
    EXPECT_TRUE(c->gestureRecognizer_canPreventGestureRecognizer(c->highlightGestureRecognizer(), swipe.get()));
    // Without content previews nothing of the page's is prevented.
    c->setSupportsContentPreview(false);
    // Both pairs gave true in the table above, so the change to false comes from the setting
    // alone.
    EXPECT_FALSE(c->gestureRecognizer_canBePreventedByGestureRecognizer(c->doubleTapGesture(), tap.get()));
    EXPECT_FALSE(c->gestureRecognizer_canBePreventedByGestureRecognizer(c->indirectHighlightRecognizer(), pan.get()));
    c->setSupportsContentPreview(true);
    // Finger and stylus each take only their own touches.
    EXPECT_EQ(uxAllowedTouchTypes(c->highlightGestureRecognizer()), std::vector<UXTouchType>{UXTouchTypeDirect});
    EXPECT_EQ(uxAllowedTouchTypes(c->indirectImmediateHighlightRecognizer()), std::vector<UXTouchType>{UXTouchTypeStylus});
    EXPECT_EQ(uxAllowedTouchTypes(c->indirectHighlightRecognizer()), std::vector<UXTouchType>{UXTouchTypeStylus});
}

TEST_F(FLHTMLContentViewControllerMarks, ASelectionOverTwoNotedHighlightsMergesThemInOneSave) {
    showBook("merge");
    Ref<DXAnnotation> older = storeHighlight("p3", 13, 23, "first thought");   // "the keeper"
    // The clock is moved on five seconds between the two so that their dates differ and it is
    // settled which one is newer. It has to be handed back afterwards, as the override is not tied
    // to this test.
    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(5));
    Ref<DXAnnotation> newer = storeHighlight("p3", 32, 41, "second thought");  // "the stair"
    OBDate::setNowForTesting(std::nullopt);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == 2; }));
    // The selection [20, 34) starts inside "keeper" and ends inside the second "the", so it
    // touches both highlights without covering either. The merged range is the union of all three:
    // [13, 23), [20, 34) and [32, 41) make [13, 41).
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 20, 34).get());
    Ref<DXAnnotation> kept = chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false);
    // The newer highlight is the one that lives on, as the same object and not as a copy, so
    // references to it held elsewhere stay good.
    ASSERT_EQ(kept, newer);
    EXPECT_FALSE(moc()->hasChanges());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == 1; }));
    EXPECT_EQ(highlights()[0], newer);
    // The survivor's own note comes first, then an empty line, then the older note. The order
    // follows age and not the place in the text, where the older highlight stands first.
    EXPECT_EQ(newer->annotationNote(), "second thought\n\nfirst thought");
    EXPECT_EQ(newer->annotationSelectedText(), "the keeper climbed the stair");
    EXPECT_EQ(newer->annotationStyle(), 2);
    // A selection inside a highlight changes nothing.
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 24, 31).get());
    // [24, 31) lies within the merged [13, 41), so the union is no larger. The call answers with
    // the highlight already there, and a caller must not take the result for a new one.
    EXPECT_EQ(chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false), newer);
    EXPECT_EQ(newer->annotationSelectedText(), "the keeper climbed the stair");
    EXPECT_EQ(highlights().size(), 1u);
}

TEST_F(FLHTMLContentViewControllerMarks, AFailedSaveLosesNoNoteAndIsTriedAgain) {
    showBook("locked");
    storeHighlight("p3", 13, 23, "first thought");
    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(5));
    Ref<DXAnnotation> newer = storeHighlight("p3", 32, 41, "second thought");
    OBDate::setNowForTesting(std::nullopt);
    // Another process holds the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((db.root.path() + "/db/annotations.sqlite").c_str(), &other), SQLITE_OK);
    // A second connection takes SQLite's exclusive lock, so the context's save can't write while
    // this transaction is open. sqlite3_open by itself locks nothing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 20, 34).get());
    chapter()->_bookmarkSelectionAndAnnotate_showColorEditor(false, false);
    // The merge stays in memory when the save fails: the context still has its changes, the joined
    // note is on the newer highlight, and the chapter remembers that a save is owed. Rolling the
    // context back here would lose the older note.
    EXPECT_TRUE(chapter()->hasUnsavedAnnotations());
    EXPECT_TRUE(moc()->hasChanges());
    EXPECT_EQ(newer->annotationNote(), "second thought\n\nfirst thought");
    // The lock has to go before the retry, which would fail in the same way otherwise.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    chapter()->retryAnnotationSave();
    EXPECT_FALSE(chapter()->hasUnsavedAnnotations());
    EXPECT_FALSE(moc()->hasChanges());
    // Read back from the store itself.
    sqlite3* check = nullptr;
    // A fresh connection sees what has been committed, whereas the context could answer from its
    // own memory.
    ASSERT_EQ(sqlite3_open((db.root.path() + "/db/annotations.sqlite").c_str(), &check), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT count(*) FROM \"DXAnnotation\" WHERE \"annotationNote\" = ?", -1, &st, nullptr),
              SQLITE_OK);
    // SQLite numbers its parameters from 1. The -1 makes it take the text up to its terminating
    // zero, and SQLITE_TRANSIENT makes it keep a copy of its own.
    sqlite3_bind_text(st, 1, "second thought\n\nfirst thought", -1, SQLITE_TRANSIENT);
    // A count gives one row even when nothing matches, so this step only shows that the query ran.
    // The value read next is the real check.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // The statement goes before the connection, because sqlite3_close refuses to close one that
    // still has open statements.
    sqlite3_finalize(st);
    sqlite3_close(check);
}

TEST_F(FLHTMLContentViewControllerMarks, TheOverlayDrawsOnlyAfterLayoutAndOnlyThePagesShown) {
    showBook("overlay");
    Ref<DXAnnotation> here = storeHighlight("p3", 13, 23, "");
    // A paragraph on a later page.
    DOMNode* far = DOMNodeForURLFragment(chapter()->webView(), "p60");
    const int64_t farPage = int64_t(chapter()->webView()->pageRangeForDOMNode(far).location);
    // The two highlights must be on different pages. With both on the first page, the count of one
    // layer below would mean nothing.
    ASSERT_GT(farPage, 0);
    Ref<DXAnnotation> later = storeHighlight("p60", 13, 23, "");
    chapter()->prepareContentBasedOverlayCache();
    // The refresh comes a tenth of a second after the layout's drawing stops.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(layersDrawn(), 1u);
    DXHighlightRenderingController* renderer = chapter()->highlightRenderingController();
    EXPECT_NE(renderer->highlightWithData(here->annotationUuid()), nullptr);
    // The later highlight is stored and fetched like the other one, but the renderer has no entry
    // for it while its page is not shown.
    EXPECT_EQ(renderer->highlightWithData(later->annotationUuid()), nullptr);
    // Another page shows the other one.
    chapter()->setPageOffset(farPage);
    OBTestPump::runFor(0.2);
    ASSERT_NE(renderer->highlightWithData(later->annotationUuid()), nullptr);
    EXPECT_EQ(renderer->highlightWithData(here->annotationUuid()), nullptr);
    // Without the overlay (a restyle) nothing is drawn.
    chapter()->invalidateContentBasedOverlayCache();
    // What was drawn before is cleared first, so that a count of zero shows that
    // highlightAnnotations added nothing, though it was handed both highlights.
    chapter()->clearHighlights();
    chapter()->highlightAnnotations({here, later});
    EXPECT_EQ(layersDrawn(), 0u);
    // A synced highlight that names no node of this document gets none.
    const OBArray noPath{OBValue(OBDictionary{{"tagName", OBValue(std::string("P"))}, {"index", OBValue(int64_t(999))}})};
    setLocation(here.get(), FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(0, noPath, 0, noPath, 1).get());
    chapter()->prepareContentBasedOverlayCache();
    // Back to the page where this highlight was drawn earlier, so that its absence is due to the
    // location and not to the page.
    chapter()->setPageOffset(0);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(renderer->highlightWithData(here->annotationUuid()), nullptr);
}

TEST_F(FLHTMLContentViewControllerMarks, SelectionViewsAndVerticalAnchors) {
    showBook("views");
    // Two lines' rects of 19 points get thinner margins than one.
    const std::vector<Ref<UXView>> views = chapter()->_highlightRects_withHighlightType_owner(
        {GFRectMake(10, 10, 100, 19), GFRectMake(10, 40, 100, 19)}, 1, nullptr);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(chapter()->highlightViews().size(), 2u);
    chapter()->clearSelection();
    EXPECT_TRUE(chapter()->highlightViews().empty());
    EXPECT_FALSE(chapter()->locationIsVertical(FLAnchorLocation::makeWithOrdinal_anchor(0, "p3").get()));
    EXPECT_FALSE(chapter()->locationIsVertical(FLAnchorLocation::makeWithOrdinal_anchor(0, "").get()));
    // The search hit's view is owned by the location and gives the menu its target.
    setSelectedDOMRange(chapter()->webView(), textRange("p3", 17, 23).get());
    // The dummy annotation takes its text from the selection and carries a fixed UUID instead of
    // one of its own, so two of them can't be told apart by it.
    Ref<FLHTMLContentViewControllerDummyAnnotation> dummy = chapter()->dummyAnnotationForSelection();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->annotationSelectedText(), "keeper");
    EXPECT_EQ(dummy->annotationUuid(), "FLHTMLContentViewControllerDummyAnnotationUUID");
    EXPECT_FALSE(dummy->cfi().empty());
}

// The page colour behind a reading position, as the reader asks it by name for a preview's background.
TEST_F(FLHTMLContentViewControllerMarks, TheColourBehindAPlaceIsTheNearestElementsOwn) {
    showBook("colours");
    DOMDocument* document = chapter()->webView()->mainFrameDocument();
    // The channels are chosen to give round fractions: 51, 102 and 153 of 255 are 0.2, 0.4 and
    // 0.6. The tolerance of 0.01 below is wider than one step of 1/255, about 0.004.
    document->getElementById("p0")->setAttribute_value("style", "background-color: rgb(51, 102, 153)");
    document->getElementById("p1")->setAttribute_value("style", "background-color: rgba(51, 102, 153, 0.5)");
    document->body()->setAttribute_value("style", "background-color: transparent");
    auto colourAt = [&](const std::string& id, uint64_t from, uint64_t to) {
        Ref<FLHTMLContentViewControllerDummyLocation> at = FLHTMLContentViewControllerDummyLocation::make(chapter()->ordinal());
        at->setDomRange(textRange(id, from, to).get());
        // The call goes by selector name, as the reader makes it, so a renamed or unregistered
        // method shows up here and not at compile time. The cast passes the argument as the base
        // location type.
        return obSend<Ref<UXColor>>(chapter(), obSel("backgroundColorForLocation:"), static_cast<FLLocation*>(at.get()));
    };
    // Equal offsets make a collapsed range, which counts as a place. The last check uses [5, 9) on
    // the same paragraph and gets no colour.
    Ref<UXColor> own = colourAt("p0", 5, 5);
    ASSERT_NE(own, nullptr);
    GFFloat r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(own->getRed_green_blue_alpha(&r, &g, &b, &a));
    EXPECT_NEAR(r, 0.2, 0.01);
    EXPECT_NEAR(g, 0.4, 0.01);
    EXPECT_NEAR(b, 0.6, 0.01);
    EXPECT_EQ(a, 1);
    Ref<UXColor> seeThrough = colourAt("p1", 5, 5);
    ASSERT_NE(seeThrough, nullptr);
    ASSERT_TRUE(seeThrough->getRed_green_blue_alpha(&r, &g, &b, &a));
    // Half transparent is not passed on as such: an alpha of 0.5 comes back as 0, while a null
    // colour is kept for the case where no element gives one.
    EXPECT_EQ(a, 0) << "a see-through colour gives the clear colour";
    EXPECT_EQ(colourAt("p2", 5, 5), nullptr) << "nothing but the body around it";
    EXPECT_EQ(colourAt("p0", 5, 9), nullptr) << "a selection is no place";
}

}  // namespace

namespace {

TEST_F(FLHTMLContentViewControllerMarks, NotesGetStickiesInTheMarginInTheStickyOrder) {
    showBook("stickies");
    storeHighlight("p3", 13, 23, "");
    storeHighlight("p3", 32, 41, "about the stair");
    storeHighlight("p4", 13, 23, "about the keeper");
    // A note far from the page shown gets none in pages.
    storeHighlight("p80", 13, 23, "out of sight");
    OBTestPump::runFor(0.2);
    const std::vector<Ref<UXButton>> stickies = reader->stickiesForContent(chapter());
    // Four highlights are stored and two stickies are expected. The one in p80 has a note and is
    // left out because its page is not shown.
    ASSERT_EQ(stickies.size(), 2u);
    for (const Ref<UXButton>& s : stickies) {
        EXPECT_EQ(s->frame().size.width, 44);
        EXPECT_EQ(s->superview(), reader->adornmentContainerViewForContent(chapter()));
    }
    // In the margin beside the text (on a phone, the right one), the earlier line first.
    const GFRect web = chapter()->webView()->convertRect_toView(chapter()->webView()->bounds(), stickies[0]->superview());
    // A sticky is 44 wide and starts 11 before the web view's right edge, so 11 points lie over
    // the page and the other 33 in the margin.
    EXPECT_EQ(stickies[0]->frame().origin.x, GFRectGetMaxX(web) - 11);
    EXPECT_LT(stickies[0]->frame().origin.y, stickies[1]->frame().origin.y);
    // A note written later adds one.
    highlights()[0]->setAnnotationNote("now noted");
    ASSERT_TRUE(moc()->save(nullptr));
    OBTestPump::runFor(0.2);
    EXPECT_EQ(reader->stickiesForContent(chapter()).size(), 3u);
    reader->removeNoteStickies();
    EXPECT_TRUE(reader->stickiesForContent(chapter()).empty());
    // Removing the stickies must also take the buttons out of their view, not only empty the list.
    // The vector from before still holds them, so this can be checked.
    EXPECT_EQ(stickies[0]->superview(), nullptr);
}

}  // namespace

#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "platform/core/OBFileManager.h"

namespace {

// The first two words of the page shown clear of the bars at its top and bottom, in one text node, as a
// range; none when the page has none.
Ref<DOMRange> firstTwoWords(FLEPubContentViewController* c) {
    const GFRect window = c->view()->window()->bounds();
    // Leaves out 100 points at the top and at the bottom: a window 480 high leaves y 100 to 380,
    // one 1024 high leaves 100 to 924.
    const GFRect clear = GFRectMake(0, 100, window.size.width, window.size.height - 200);
    DOMDocument* document = c->webView()->mainFrameDocument();
    const GFRect visible = rectForVisibleContent(c->webView());
    for (DOMNode* n = document ? document->body() : nullptr; n; n = n->traverseNext(document->body())) {
        auto* text = dynamic_cast<DOMText*>(n);
        if (!text) continue;
        const std::string& data = text->data();
        const size_t start = data.find_first_not_of(" \t\r\n");
        if (start == std::string::npos) continue;
        Ref<DOMRange> first = document->createRange();
        first->setStart_offset(text, start);
        first->setEnd_offset(text, start);
        // A word can run on into the next node, for example where its last letters are in another
        // element. Its end offset would then belong to that node and be wrong for the search in
        // this one's data.
        if (!first->expandToWord() || first->endContainer() != text) continue;
        // Skips spaces and punctuation between the words. In "One, two" the first word ends at 3,
        // the search lands on 5, and the joined range is [0, 8), comma included.
        const size_t next = data.find_first_not_of(" \t\r\n,.;:()", first->endOffset());
        if (next == std::string::npos) continue;
        Ref<DOMRange> second = document->createRange();
        second->setStart_offset(text, next);
        second->setEnd_offset(text, next);
        if (!second->expandToWord() || second->endContainer() != text) continue;
        Ref<DOMRange> both = document->createRange();
        // The start is taken from the expanded range and not from the first character found, as
        // growing to a word may move it.
        both->setStart_offset(text, first->startOffset());
        both->setEnd_offset(text, second->endOffset());
        const std::vector<GFRect> rects = adjustedTextRectsForDOMRange(c->webView(), both.get());
        if (rects.empty()) continue;
        GFRect line = rects.front();
        for (const GFRect& r : rects) line = GFRectUnion(line, r);
        // On one line, on the page shown.
        if (line.size.height > rects.front().size.height * 1.5 || !GFRectContainsRect(visible, line)) continue;
        const GFRect inWindow = c->highlightEngineView()->convertRect_toView(flConvertWebRectToPanekitRect(c->webView(), line), nullptr);
        if (!GFRectContainsRect(clear, inWindow)) continue;
        return both;
    }
    return nullptr;
}

TEST_F(FLHTMLContentViewControllerMarks, RealBooksKeepADragOverEachChaptersFirstWords) {
    const char* paths[] = {"/usr/share/doc/live-manual/epub/live-manual.en.epub", "/usr/share/doc/live-manual/epub/live-manual.ja.epub",
                           "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"};
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    // The style manager is shared and outlives the test, so the font step is noted here and gone
    // back to at the end of each round.
    const int64_t savedStep = styles->index();
    for (const char* path : paths) {
        // The books come from the system's documentation packages. A machine without them skips
        // the file and doesn't fail.
        if (!OBFileManager::defaultManager()->fileExistsAtPath(path)) {
            std::cout << "skipped: " << path << " is not installed\n";
            continue;
        }
        for (const GFSize size : {GFSize{320, 480}, GFSize{768, 1024}}) {
            const std::string where = std::string(path) + " at " + std::to_string(int(size.width));
            Ref<DXBookInfo> book = db.open(path);
            ASSERT_NE(book, nullptr) << where;
            show(book.get(), size);
            reader->setControlsVisible(false);
            std::vector<std::pair<Ref<DXAnnotation>, std::string>> made;
            // The last size's highlights go, so that the same words make new ones.
            for (const Ref<DXAnnotation>& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(
                     book->assetID(), false, book->annotationsManagedObjectContext()))
                book->deleteAnnotation(a.get());
            ASSERT_TRUE(book->annotationsManagedObjectContext()->save(nullptr));
            // Looks through at most twelve chapters and stops after three highlights. A chapter
            // without two usable words on its first page, such as one that holds just a picture,
            // is passed over.
            for (int64_t ordinal = 0; ordinal < 12 && made.size() < 3; ++ordinal) {
                reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(ordinal, 0).get(), false);
                waitForOrdinal(ordinal);
                ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter()->annotationVisibleRectCache().has_value(); }));
                // The chrome hides, so that the first line is the page's.
                reader->setControlsVisible(false);
                OBTestPump::runFor(0.5);
                FLEPubContentViewController* c = chapter();
                Ref<DOMRange> words = firstTwoWords(c);
                if (!words) continue;
                GFRect line = GFRectNull;
                for (const GFRect& r : adjustedTextRectsForDOMRange(c->webView(), words.get())) line = GFRectIsNull(line) ? r : GFRectUnion(line, r);
                const GFRect w = c->highlightEngineView()->convertRect_toView(flConvertWebRectToPanekitRect(c->webView(), line), nullptr);
                // Two points in from either end, so that the press and the lift fall on the outer
                // letters and not beside them, where they might pick up a neighbouring word.
                const GFPoint from{GFRectGetMinX(w) + 2, GFRectGetMidY(w)}, to{GFRectGetMaxX(w) - 2, GFRectGetMidY(w)};
                // The finger has to travel more than the 10 points of the dead zone, or the drag
                // would end as a selection. Shorter pairs are left out.
                if (to.x - from.x < 12) continue;
                const size_t before = highlights().size();
                // Makes sure the chapter itself is under the finger. If a bar still covered the
                // line the touch would go there, and the message names the view that was hit.
                UXView* hit = window->hitTest_withEvent(from, nullptr);
                EXPECT_TRUE(hit && hit->isDescendantOfView(c->view())) << where << " at " << from.x << "," << from.y << " " << (hit && hit->superview() ? hit->superview()->description() : "none");
                hold(from, to);
                ASSERT_TRUE(OBTestPump::runUntil([&] { return highlights().size() == before + 1; })) << where << " chapter " << ordinal;
                Ref<DXAnnotation> a = highlights().back();
                // The stored location is resolved back to a range in the document, so this checks
                // the whole way from the touch through the location to the text.
                Ref<DOMRange> got = c->DOMRangeForAnnotation(a.get());
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->text(), words->text()) << where << " chapter " << ordinal;
                // The text is kept and not the range, since the range belongs to this chapter's
                // document and other chapters are shown before it is compared again.
                made.push_back({a, words->text()});
            }
            EXPECT_FALSE(made.empty()) << where;
            // A larger size and a scroll layout keep each one over its words, drawn where it is shown.
            styles->increaseFontSize();
            // The larger type has moved the line breaks and the scroll layout has no pages, so a
            // highlight kept as rects would now be in the wrong place. Resolving it again from its
            // location must give the same words.
            for (uint64_t layout : {uint64_t(FLFlowingBookViewController::LayoutPaged), uint64_t(FLFlowingBookViewController::LayoutVerticalScroll)}) {
                reader->setLayout(layout);
                for (const auto& [a, text] : made) {
                    reader->jumpToLocation_animated(location(a.get()).get(), false);
                    waitForOrdinal(ordinal(a.get()));
                    ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter()->annotationVisibleRectCache().has_value(); }));
                    OBTestPump::runFor(0.3);
                    Ref<DOMRange> got = chapter()->DOMRangeForAnnotation(a.get());
                    ASSERT_NE(got, nullptr) << where;
                    EXPECT_EQ(got->text(), text) << where << " layout " << layout;
                    EXPECT_NE(chapter()->highlightRenderingController()->highlightWithData(a->annotationUuid()), nullptr)
                        << where << " layout " << layout;
                }
            }
            // Steps down until the saved index is reached. The limit of 100 ends the loop even if
            // the index should stop falling.
            for (int i = 0; i < 100 && styles->index() > savedStep && styles->canDecreaseFontSize(); ++i) styles->decreaseFontSize();
            reader->setLayout(FLFlowingBookViewController::LayoutPaged);
            // Takes the reader off the window before the next size or book is shown.
            window->setRootViewController(nullptr);
        }
    }
}

TEST_F(FLHTMLContentViewControllerMarks, TheEditorsKeepStickiesMenuAndPlace) {
    showBook("editors");
    Ref<DXAnnotation> noted = storeHighlight("p3", 32, 41, "about the stair");
    OBTestPump::runFor(0.2);
    ASSERT_EQ(reader->stickiesForContent(chapter()).size(), 1u);
    Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
    editor->setAnnotation(noted.get());
    // A note written meanwhile gets its sticky as the editor hides.
    Ref<DXAnnotation> plain = storeHighlight("p4", 13, 23, "");
    // The note is set but not saved, so the sticky that appears can't have come from a save.
    // Hiding the editor has to bring the stickies up to date by itself.
    plain->setAnnotationNote("now noted");
    reader->didHideAnnotationEditor(editor.get());
    EXPECT_EQ(reader->stickiesForContent(chapter()).size(), 2u);
    // The menu over a highlight selects its text and points at it.
    reader->editorController_showEditMenuForAnnotation(nullptr, noted.get());
    EXPECT_EQ(selectedDOMRange(chapter()->webView())->text(), "the stair");
    EXPECT_TRUE(UXMenuController::sharedMenuController()->isMenuVisible());
    // The menu controller is shared, so the menu is closed here and doesn't stay open for what
    // follows.
    UXMenuController::sharedMenuController()->setMenuVisible_animated(false, false);
    chapter()->clearSelection();
    // Deleted, its sticky goes at once.
    reader->editorController_deleteAnnotation(nullptr, plain.get());
    // No time is given to the run loop before this check: the sticky must be gone when the delete
    // call returns.
    EXPECT_EQ(reader->stickiesForContent(chapter()).size(), 1u);
    // Hidden while the reader is on the screen, nothing is kept; off it, the place is.
    reader->willHideAnnotationEditor(editor.get());
    EXPECT_EQ(reader->modalRestoreLocation(), nullptr);
    // Taking the reader off the window is what makes the difference between the two calls. The
    // place kept is that of the annotation the editor was given, not of the page that was showing.
    window->setRootViewController(nullptr);
    reader->willHideAnnotationEditor(editor.get());
    ASSERT_NE(reader->modalRestoreLocation(), nullptr);
    EXPECT_TRUE(reader->modalRestoreLocation()->isEqual(::location(noted.get()).get()));
    window->setRootViewController(reader.get());
}

TEST_F(FLHTMLContentViewControllerMarks, TheReadersPressesWaitForThePagesOwnScroll) {
    showBook("interaction");
    FLEPubContentViewController* c = chapter();
    // These two are the ones that wait for the page's scroller. The double tap is checked
    // separately to show that the rule doesn't reach the others.
    UXGestureRecognizer* presses[] = {c->highlightGestureRecognizer(), c->selectionSuppressionGesture()};
    for (UXGestureRecognizer* r : presses) EXPECT_TRUE(c->gestureRecognizerShouldBeginHere(r));
    UXScrollView* scroller = c->webView()->scroller();
    ASSERT_NE(scroller, nullptr);
    // Fingers down on the page's own scroller: its interaction, not the reader's.
    scroller->fingersDidTouchDown();
    EXPECT_TRUE(c->webView()->isInInteraction());
    for (UXGestureRecognizer* r : presses) EXPECT_FALSE(c->gestureRecognizerShouldBeginHere(r));
    EXPECT_TRUE(c->gestureRecognizerShouldBeginHere(c->doubleTapGesture())) << "the others begin as before";
    scroller->fingersDidLift();
    EXPECT_FALSE(c->webView()->isInInteraction());
    for (UXGestureRecognizer* r : presses) EXPECT_TRUE(c->gestureRecognizerShouldBeginHere(r));
}

TEST_F(FLHTMLContentViewControllerMarks, AFirmPressOnAHighlightPreviewsItsNote) {
    showBook("press");
    storeHighlight("p3", 32, 41, "about the stair");
    OBTestPump::runFor(0.2);
    UXPreviewingContext* context = chapter()->highlightOrbPreviewing();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->sourceView(), chapter()->view());
    // The previewing context takes points of its source view, which is the chapter's view. The
    // parameter hides the fixture's window inside the lambda and is a point in window coordinates.
    auto inRoot = [&](GFPoint window) { return chapter()->view()->convertPoint_fromView(window, nullptr); };
    // Plain text has no preview of its own (the links' press is the web view's).
    EXPECT_FALSE(context->peekAtLocation(inRoot(pointOf("p3", 17, 23))));
    ASSERT_TRUE(context->peekAtLocation(inRoot(pointOf("p3", 36, 41))));
    auto* editor = dynamic_cast<DXNoteFullscreenEditorController*>(context->previewedViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->previewMode());
    EXPECT_EQ(editor->annotation()->annotationNote(), "about the stair");
    // Rising from the highlight, not the whole page.
    EXPECT_LT(context->sourceRect().size.width, chapter()->view()->bounds().size.width / 2);
    // Holds the editor beyond the commit, so it can still be asked about its state even if the
    // context lets go of it.
    Ref<DXNoteFullscreenEditorController> kept(editor);
    context->commit();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return kept->presentingViewController() != nullptr; }));
    // The controller that was shown as a preview is the same one that is then presented, so the
    // commit has to turn its preview mode off.
    EXPECT_FALSE(kept->previewMode());
}

TEST_F(FLHTMLContentViewControllerMarks, InAPaginatedScrollALineSpansItsPage) {
    showBook("pagedscroll");
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter() && chapter()->annotationVisibleRectCache().has_value(); }));
    // Far down the chapter: on a later page once it is paginated.
    Ref<DXAnnotation> a = storeHighlight("p80", 13, 23, "");
    WebView* browser = chapter()->webView()->browserView();
    // The 300 and the 20 add up to 320, the distance from one page to the next that the checks
    // below count in.
    browser->setPagination({1, 300, 20, false, 0});
    // The highlight is placed directly, without waiting for the overlay's refresh, so its lines
    // are worked out with the pagination just set.
    chapter()->_highlightAnnotation(a.get());
    DXHighlight* h = chapter()->highlightRenderingController()->highlightWithData(a->annotationUuid());
    ASSERT_NE(h, nullptr);
    // With no lines the loop would check nothing and the test would pass.
    ASSERT_FALSE(h->lines().empty());
    for (const Ref<DXHighlightLine>& line : h->lines()) {
        const GFRect full = line->fullLineRect(), current = line->currentLineRect();
        // The full line starts at its page's left edge, the last multiple of 320 at or before the
        // text. A line with text at x 650 gets a full line from 640, as 640 is not past 650 and
        // 960 is.
        EXPECT_EQ(std::fmod(full.origin.x, 320), 0) << "x " << full.origin.x;
        EXPECT_LE(full.origin.x, current.origin.x);
        EXPECT_GT(full.origin.x + 320, current.origin.x);
        EXPECT_EQ(full.size.width, chapter()->view()->bounds().size.width);
        // Zero is a multiple of 320 too, so a line wrongly put on the first page would pass the
        // check above without this one.
        EXPECT_GT(full.origin.x, 0) << "not the first page";
    }
}

}  // namespace

// A chapter with more highlights than are drawn places and draws the oldest up to the bound, whether they are
// saved while it shows or are there when its overlay is made.
TEST_F(FLHTMLContentViewControllerMarks, AChaptersHighlightsArePlacedAndDrawnUpToItsBound) {
    showBook("many");
    const size_t bound = FLHighlightRules::kMaximumPerChapter, stored = bound + 20;
    Ref<DOMRange> r = textRange("p3", 17, 23);
    // One location serves every highlight. They all lie on the same word, so each is on the page
    // shown and the bound alone decides how many are drawn.
    Ref<FLLocation> where = locationForRange_inOrdinal(r.get(), chapter()->ordinal());
    for (size_t i = 0; i < stored; ++i)
        chapter()->book()->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, where.get(), r->text(),
                                                                                   r->text())->setAnnotationStyle(2);
    // One save for the whole lot, so the chapter hears of more highlights than it draws in a
    // single change.
    ASSERT_TRUE(moc()->save(nullptr));
    ASSERT_EQ(highlights().size(), stored);
    // The first way in: the overlay exists already and the saved highlights are added to it. The
    // count must settle at the bound exactly, 20 short of what is stored.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return layersDrawn() == bound; }));
    // The second way in: the overlay cache is dropped and made again with the highlights already
    // there. It is ready when the call returns, whereas the layers need the short wait below.
    chapter()->invalidateOverlayCache();
    chapter()->prepareOverlayCache();
    ASSERT_TRUE(chapter()->annotationVisibleRectCache());
    EXPECT_EQ(chapter()->annotationVisibleRectCache()->size(), bound);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(layersDrawn(), bound);
    // The controller's own count must match as well, so that no layers are made for the highlights
    // beyond the bound and left unattached.
    EXPECT_EQ(chapter()->highlightRenderingController()->containerLayerCount(), bound);
}
