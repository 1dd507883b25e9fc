// How the reader marks text: a press and drag highlights word by word (a
// stylus at once), a tap on a highlight opens its menu, the edit menu offers
// the controller's entries by its rules, and a selection becomes a highlight or
// grows and merges the highlights it meets, saved at once.
#include "FLHTMLContentViewController.h"

#include "FLHTMLContentViewControllerDummyAnnotation.h"
#include "FLHighlightRules.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"
#include "app/reader/shell/controls/FLTextHighlightView.h"
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchType.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cctype>

namespace {

const Ref<OBLog>& selectionLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "Highlights");
    return log;
}

using Position = std::pair<Ref<DOMNode>, uint64_t>;

// Null in, null out, so callers test the document once and need no separate test of the web view.
DOMDocument* documentOf(FLWebView* web) { return web ? web->mainFrameDocument() : nullptr; }

// Takes a point in web coordinates and gives the nearest caret as node and offset. The result is
// empty when the view, the document, its geometry or a node is missing. The node is held by
// reference, so a position kept between two moves of a drag does not dangle.
std::optional<Position> positionAt(FLWebView* web, GFPoint webPoint) {
    DOMDocument* document = documentOf(web);
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    auto at = geometry ? geometry->positionAtPoint(webPoint) : std::nullopt;
    if (!at || !at->first) return std::nullopt;
    return Position{Ref(at->first), at->second};
}

// Starts from a collapsed range at the offset and lets the DOM widen it to a word. Null means that
// there was no word to widen to.
Ref<DOMRange> wordAround(DOMDocument* document, DOMNode* node, uint64_t offset) {
    Ref<DOMRange> range = document->createRange();
    range->setStart_offset(node, offset);
    range->setEnd_offset(node, offset);
    return range->expandToWord() ? range : nullptr;
}

// The word under the point: the caret nearest it may stand at the end of that word, where the word
// around the caret is the next one.
Ref<DOMRange> wordRangeAt(FLWebView* web, GFPoint webPoint) {
    std::optional<Position> at = positionAt(web, webPoint);
    if (!at) return nullptr;
    DOMDocument* document = documentOf(web);
    Ref<DOMRange> word = wordAround(document, at->first.get(), at->second);
    // True if the point lies in one of the boxes the range is drawn with; a word broken over two
    // lines has more than one.
    auto holds = [&](DOMRange* r) {
        for (const GFRect& rect : selectionRectsForDOMRange(web, r))
            if (GFRectContainsPoint(rect, webPoint)) return true;
        return false;
    };
    // The caret's own word is kept if it holds the point. It is also kept if no character stands
    // before the caret, or if the node is not text, where an offset counts child nodes and
    // stepping back by one would not mean one character.
    if ((word && holds(word.get())) || at->second == 0 || !dynamic_cast<DOMText*>(at->first.get())) return word;
    // Example: in "sea wind" a press on the right half of the "a" gives caret 3, and the second
    // try at offset 2 finds "sea". If neither word holds the point, the first result stands, so
    // callers can get a word some way off the press.
    Ref<DOMRange> before = wordAround(document, at->first.get(), at->second - 1);
    return before && holds(before.get()) ? before : word;
}

// Negative when a comes first, zero when the two are equal. The drag tests for exactly 1 and -1,
// so the result must keep to those values.
int compare(const Position& a, const Position& b) { return DOMRange::compareBoundary(a.first.get(), a.second, b.first.get(), b.second); }

Position startOf(const DOMRange* r) { return {Ref(r->startContainer()), r->startOffset()}; }
Position endOf(const DOMRange* r) { return {Ref(r->endContainer()), r->endOffset()}; }

// The caller passes from at or before to. By the DOM's rules, an end set ahead of the start pulls
// the start along, and the range comes out collapsed.
Ref<DOMRange> rangeBetween(DOMDocument* document, const Position& from, const Position& to) {
    Ref<DOMRange> range = document->createRange();
    range->setStart_offset(from.first.get(), from.second);
    range->setEnd_offset(to.first.get(), to.second);
    return range;
}

// White space at the front (leading) or back of a text, in bytes.
size_t blankRun(const std::string& s, bool leading) {
    // The cast keeps bytes above 127 from reaching isspace as negative numbers, which is
    // undefined. A text of nothing but white space gives its full size from either side, and
    // callers that trim both ends have to allow for that.
    size_t n = 0;
    if (leading)
        while (n < s.size() && std::isspace(static_cast<unsigned char>(s[n]))) ++n;
    else
        while (n < s.size() && std::isspace(static_cast<unsigned char>(s[s.size() - 1 - n]))) ++n;
    return n;
}

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLHTMLContentViewController>(), key, "");
}

// The menu's entries, made once a process.
const std::vector<Ref<UXMenuItem>>& menuItems() {
    // Titles are looked up on the first call and kept for the life of the process. The action
    // strings have to match the selectors that canPerformActionHere tests, since that method
    // decides which of these entries are offered.
    static const std::vector<Ref<UXMenuItem>> items = [] {
        const std::pair<const char*, const char*> entries[] = {
            {"Selection_Menu_Copy", "copyContent:"},          {"Selection_Menu_Look_Up", "lookupSelection:"},
            {"Selection_Menu_Highlight", "bookmarkSelection:"}, {"Selection_Menu_Annotate", "annotateSelection:"},
            {"Selection_Menu_Bookmark_Link", "selectBookmarkedLink:"}, {"Selection_Menu_Search", "searchUsingSelection:"},
            {"Selection_Menu_Share", "shareSelection:"}};
        std::vector<Ref<UXMenuItem>> out;
        for (const auto& [key, action] : entries) out.push_back(UXMenuItem::makeWithTitle_action(localized(key), obSel(action)));
        return out;
    }();
    return items;
}

}  // namespace

// --- Gestures ---------------------------------------------------------------------------------------

OBObject* FLHTMLContentViewController::highlightGestureRecognizerObject() const { return _highlightGesture.get(); }

// The dummy alone is not enough: a drag creates it before it has found a word, so a highlighting
// counts as under way once there is a range too.
bool FLHTMLContentViewController::currentlyHighlighting() const {
    return _highlightDummyAnnotation && _highlightDummyAnnotation->dummyLocation()->domRange();
}

void FLHTMLContentViewController::setupHighlightGestures() {
    // While the press recogniser exists, a further call adds nothing; without this test a second
    // call would attach a second set and handle a press twice.
    if (!_webView || _highlightGesture) return;
    auto add = [&](UXGestureRecognizer* r) {
        // Being the delegate is what brings the touch, begin and prevention questions to the
        // methods below.
        r->setDelegate(this);
        _webView->addGestureRecognizer(r);
    };
    // Shared by the highlighting press and the suppressing one, so that both recognise after the
    // same wait.
    constexpr double pressDuration = 0.35;
    _highlightGesture = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, OB_SEL("handleLongPress:"));
    _highlightGesture->setMinimumPressDuration(pressDuration);
    // Fingers and stylus are kept apart by touch type, so one touch is not taken up by both the
    // waiting press and the stylus recognisers, although these share handleLongPress as their
    // action.
    uxSetAllowedTouchTypes(_highlightGesture.get(), {UXTouchTypeDirect});
    add(_highlightGesture.get());
    // No action: recognising is all it does, so the engine's own selection press never starts.
    _selectionSuppressionGesture = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(nullptr, {});
    _selectionSuppressionGesture->setMinimumPressDuration(pressDuration);
    add(_selectionSuppressionGesture.get());
    _indirectImmediateHighlightRecognizer =
        UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, OB_SEL("handleLongPress:"));
    // With no waiting time a stylus press begins on contact. On an existing highlight this
    // recogniser is refused the touch, and the stylus pan set up next handles the drag instead.
    _indirectImmediateHighlightRecognizer->setMinimumPressDuration(0);
    uxSetAllowedTouchTypes(_indirectImmediateHighlightRecognizer.get(), {UXTouchTypeStylus});
    add(_indirectImmediateHighlightRecognizer.get());
    _indirectHighlightRecognizer = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, OB_SEL("handleLongPress:"));
    uxSetAllowedTouchTypes(_indirectHighlightRecognizer.get(), {UXTouchTypeStylus});
    add(_indirectHighlightRecognizer.get());
    _doubleTapGesture = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handleDoubleTap:"));
    _doubleTapGesture->setNumberOfTapsRequired(2);
    add(_doubleTapGesture.get());
    _tapGesture = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("handleTap:"));
    // Without this wait the first tap of a double tap would already open the menu.
    _tapGesture->requireGestureRecognizerToFail(_doubleTapGesture.get());
    add(_tapGesture.get());
    // Asking for the view could load it, hence the test. The returned context is kept because the
    // preview callback compares it with the one it is given.
    if (isViewLoaded()) _highlightOrbPreviewing = registerForPreviewingWithDelegate_sourceView(this, view());
}

// The point is in the web view's coordinates. A touch passes if no highlighting is running, it is
// not beside the page, and it falls on or close to a word or an image.
bool FLHTMLContentViewController::shouldHighlightReceiveTouchAt(GFPoint p) {
    if (!_webView) return false;
    // A highlighting under way, by finger or stylus, takes no second one.
    for (UXGestureRecognizer* r : {static_cast<UXGestureRecognizer*>(_highlightGesture.get()),
                                   static_cast<UXGestureRecognizer*>(_indirectImmediateHighlightRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_indirectHighlightRecognizer.get())})
        if (r && r->state() != UXGestureRecognizerStatePossible) return false;
    const GFRect b = _webView->bounds();
    // An object that does not answer for its layout is treated as layout 1, which skips both edge
    // tests. Layout 2 is tested across x and layout 3 along y.
    const uint64_t layout = obRespondsToSelector(this, OB_SEL("layout")) ? obSend<uint64_t>(this, OB_SEL("layout")) : 1;
    if (layout == 2 && FLHighlightRules::isBesideScrollingPage(p.x, GFRectGetMinX(b), GFRectGetMaxX(b))) return false;
    if (layout == 3 && FLHighlightRules::isBesideScrollingPage(p.y, GFRectGetMinY(b), GFRectGetMaxY(b))) return false;
    const GFPoint web = webLocationForPoint(p);
    Ref<DOMRange> word = wordRangeAt(_webView.get(), web);
    if (!word) {
        // A press on an image may still start one.
        DOMDocument* document = documentOf(_webView.get());
        DOMElement* element = document && document->geometry() ? document->geometry()->elementAtPoint(web) : nullptr;
        // Both element names are accepted because HTML and SVG call their image elements
        // differently. Selecting the node gives the image a range, so the distance test below
        // works for it as for a word.
        if (!element || !(element->localName() == "img" || element->localName() == "image")) return false;
        word = document->createRange();
        word->selectNode(element);
    }
    // The lookup can return the nearest word even for a press on blank page, so the distance
    // decides here. A negative inset widens each box by the slack on all four sides.
    for (const GFRect& r : selectionRectsForDOMRange(_webView.get(), word.get()))
        if (GFRectContainsPoint(GFRectInset(r, -FLHighlightRules::kWordSlack, -FLHighlightRules::kWordSlack), web)) return true;
    return false;
}

bool FLHTMLContentViewController::gestureRecognizer_shouldReceiveTouchHere(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // With no touch or no web view there is nothing to judge by, and the recogniser is let
    // through.
    if (!touch || !_webView) return true;
    // Two coordinate systems are in play: highlights are looked up in the root view's, words and
    // preview elements in the web view's.
    const GFPoint inRoot = touch->locationInView(view());
    // A stylus press on a highlight leaves it to the stylus drag, which grows that highlight.
    if (recognizer == _indirectImmediateHighlightRecognizer.get() && !annotationUuidIntersectingPoint_inView(inRoot, view()).empty())
        return false;
    if (recognizer == _highlightGesture.get() || recognizer == _indirectImmediateHighlightRecognizer.get() ||
        recognizer == _indirectHighlightRecognizer.get())
        return shouldHighlightReceiveTouchAt(touch->locationInView(_webView.get()));
    // The suppressing press takes the touch wherever it lands, so the engine's selection is held
    // off between words as well.
    if (recognizer == _selectionSuppressionGesture.get()) return true;
    // A double tap may also open a preview, so it is let through on a previewable element even
    // where there is no highlight.
    if (recognizer == _doubleTapGesture.get() && supportsContentPreview() && _previewElementAtPoint(touch->locationInView(_webView.get())))
        return true;
    if (dynamic_cast<FLTextHighlightView*>(touch->view())) return true;
    // What remains, the taps among it, gets a touch only on a highlight; elsewhere the touch is
    // left to the page.
    return !annotationUuidIntersectingPoint_inView(inRoot, view()).empty();
}

bool FLHTMLContentViewController::gestureRecognizerShouldBeginHere(UXGestureRecognizer* recognizer) {
    // More than a question: the preflight also records the target rectangle and the owner that
    // handleTap reads afterwards, so a tap that begins has its target ready.
    if (recognizer == _tapGesture.get()) return preflightTap(recognizer);
    // A press of the reader's waits while the page's engine is in a scroll or link press of its own.
    if (recognizer == _highlightGesture.get() || recognizer == _selectionSuppressionGesture.get())
        return !(_webView && _webView->isInInteraction());
    return true;
}

bool FLHTMLContentViewController::gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                      UXGestureRecognizer* other) {
    // Our two presses hold out against another long press, so one belonging to the web view cannot
    // cancel them.
    const bool pressOfOurs = recognizer == _highlightGesture.get() || recognizer == _selectionSuppressionGesture.get();
    if (pressOfOurs && dynamic_cast<UXLongPressGestureRecognizer*>(other)) return false;
    // From here on prevention matters only where content can be previewed; elsewhere the answer is
    // no for our taps too.
    if (!supportsContentPreview()) return false;
    auto* tap = dynamic_cast<UXTapGestureRecognizer*>(other);
    if (recognizer == _tapGesture.get() && tap) return false;
    // The double tap gives way to other recognisers, except to another double tap made with one
    // finger. The single tap above gives way to whatever is not a tap.
    if (recognizer == _doubleTapGesture.get()) return !(tap && tap->numberOfTapsRequired() == 2 && tap->numberOfTouchesRequired() == 1);
    return true;
}

bool FLHTMLContentViewController::gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other) {
    // The reader's page swipes still turn while a press waits.
    return !(recognizer == _selectionSuppressionGesture.get() && dynamic_cast<FLSwipeGestureRecognizer*>(other));
}

void FLHTMLContentViewController::handleLongPress(UXGestureRecognizer* recognizer) {
    // The last argument marks a finger press. The lens, the dead zone and the timeout depend on
    // it, so a stylus gets none of them.
    if (recognizer && _webView)
        dragHighlight(recognizer->state(), recognizer->locationInView(_webView.get()), recognizer == _highlightGesture.get());
}

void FLHTMLContentViewController::longPressTimedOut() {
    // Reached when a finger has rested in the dead zone for the whole delay. Clearing cancels the
    // recogniser, which ends the press through the same path as a system cancel.
    clearCurrentHighlighting();
    _loupeTimeoutTimer = nullptr;
}

// --- The lens ------------------------------------------------------------------------------------------

void FLHTMLContentViewController::showLoupeAt(GFPoint inWebView) {
    UXWindow* window = _webView ? _webView->window() : nullptr;
    UXViewController* root = window ? window->rootViewController() : nullptr;
    // A view outside a window, or a root view that is not loaded, gets no lens; the highlighting
    // itself goes on without one.
    if (!root || !root->isViewLoaded()) return;
    // One lens a controller, reused press after press, over everything in the window's root view.
    if (!_loupe) _loupe = FLLoupeView::makeWithTargetView(_webView.get());
    // Added on each press because hideLoupe takes the lens out of the tree.
    root->view()->addSubview(_loupe.get());
    // Direction and colours are set anew each time, since the lens outlives a press and the
    // document or theme may have changed in between. Without a theme colour the page counts as
    // white.
    _loupe->setIsVertical(isVerticalDocument(_webView.get()));
    VXTheme* t = theme();
    _loupe->setPageColor(t && t->contentBackgroundColor() ? t->contentBackgroundColor().get() : UXColor::whiteColor().get());
    _loupe->setShouldInvertContent(t && t->shouldInvertContent());
    _loupe->presentAtPoint_animated(inWebView, true);
}

void FLHTMLContentViewController::moveLoupeTo(GFPoint inWebView) {
    // The lens stays allocated after it is hidden, so being in a view tree is the test for being
    // shown.
    if (_loupe && _loupe->superview()) _loupe->moveToPoint(inWebView);
}

void FLHTMLContentViewController::hideLoupe() {
    // Ending a stylus drag comes here as well, with no lens on screen, and must pass without
    // effect.
    if (!_loupe || !_loupe->superview()) return;
    _loupe->dismissAnimated(false);
    _loupe->removeFromSuperview();
}

// Drops the state that belongs to one drag: views, anchor word, last position and dummy. The
// cancelled flag and the start point are left alone, because a drag that returns to its start sets
// the flag just before calling this and reads it when the finger lifts.
void FLHTMLContentViewController::removeDummyHighlight() {
    for (const Ref<UXView>& v : _dummyHighlightViews) v->removeFromSuperview();
    _dummyHighlightViews.clear();
    _highlightWordStart.reset();
    _highlightWordEnd.reset();
    _highlightLastPos.reset();
    _highlightDummyAnnotation = nullptr;
}

void FLHTMLContentViewController::drawDummyHighlight() {
    // Redrawn from nothing on each change: the old views go first, so a range that has become
    // empty leaves nothing behind.
    for (const Ref<UXView>& v : _dummyHighlightViews) v->removeFromSuperview();
    _dummyHighlightViews.clear();
    DOMRange* range = _highlightDummyAnnotation ? _highlightDummyAnnotation->dummyLocation()->domRange() : nullptr;
    if (!range || !isViewLoaded()) return;
    UXView* container = highlightContainer();
    const std::vector<GFRect> rects = visibleRectsFromRects(adjustedTextRectsForDOMRange(_webView.get(), range));
    UXView* engine = highlightEngineView();
    // A box goes through two conversions, from web coordinates to the engine's view and from there
    // to the container that holds the highlights. The number of boxes is passed along because the
    // frame rule takes it into account.
    for (const GFRect& r : rects) {
        const GFRect inView = engine->convertRect_toView(flConvertWebRectToPanekitRect(_webView.get(), r), container);
        const FLHighlightRules::ViewFrame f = FLHighlightRules::highlightViewFrame(inView, rects.size());
        Ref<FLTextHighlightView> v = FLTextHighlightView::make(f.frame);
        v->setHighlightType(_highlightDummyAnnotation->annotationStyle());
        v->setOwner(_highlightDummyAnnotation.get());
        v->setContentInsets(f.insets);
        container->addSubview(v.get());
        _dummyHighlightViews.push_back(v);
    }
}

// One state machine for finger and stylus. Began resets, Changed grows the range word by word,
// Ended stores it or selects a word, Cancelled and Failed just tidy up. The point comes in web
// view coordinates and is converted to web coordinates before the DOM is asked.
void FLHTMLContentViewController::dragHighlight(int64_t state, GFPoint inWebView, bool direct) {
    if (!_webView) return;
    // Shared by the three final states, so that views, lens and pending timeout go together
    // however the press ends.
    auto endSteps = [&] {
        removeDummyHighlight();
        hideLoupe();
        if (_loupeTimeoutTimer) obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("longPressTimedOut"), OBValue());
        _loupeTimeoutTimer = nullptr;
    };
    // Seconds that a finger may rest before the press is given up, a little shorter in a scrolling
    // layout.
    const double timeout = isScrollLayout() ? 1.4 : 1.6;
    auto restartTimer = [&] {
        // The pending call is cancelled first, so there is at most one timeout waiting.
        obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("longPressTimedOut"), OBValue());
        performSelectorProxy()->performSelector_withObject_afterDelay(OB_SEL("longPressTimedOut"), OBValue(), timeout);
        // Not a timer of its own: the proxy is stored as a sign that a timeout is pending, which
        // the end steps test.
        _loupeTimeoutTimer = Ref<OBObject>(performSelectorProxy());
    };
    if (state == UXGestureRecognizerStateEnded) {
        if (_highlightDummyAnnotation && _highlightDummyAnnotation->dummyLocation()->domRange()) {
            // Holds its own reference, because the end steps drop the dummy that owns the range.
            Ref<DOMRange> range(_highlightDummyAnnotation->dummyLocation()->domRange());
            for (const Ref<UXView>& v : _dummyHighlightViews) v->removeFromSuperview();
            _dummyHighlightViews.clear();
            // The dragged range has to become the selection first, since the call below takes its
            // target from there. Both flags are false: a drag opens neither the note editor nor
            // the colour menu.
            setSelectedDOMRange(_webView.get(), range.get());
            _bookmarkSelectionAndAnnotate_showColorEditor(false, false);
        } else if (!_highlightCancelled) {
            // A press without a drag selects the word.
            if (Ref<DOMRange> word = wordRangeAt(_webView.get(), _highlightStartPoint)) setSelectedDOMRange(_webView.get(), word.get());
        }
        return endSteps();
    }
    if (state == UXGestureRecognizerStateCancelled || state == UXGestureRecognizerStateFailed) return endSteps();
    if (state != UXGestureRecognizerStateBegan && state != UXGestureRecognizerStateChanged) return;
    const GFPoint p = webLocationForPoint(inWebView);
    if (state == UXGestureRecognizerStateBegan) {
        if (direct) restartTimer();
        if (direct) showLoupeAt(inWebView);
        // Each press starts afresh: the flag of the last one, the page's selection and leftover
        // drag state would otherwise mix into this one.
        _highlightCancelled = false;
        _highlightStartPoint = p;
        ::clearSelection(_webView.get());
        removeDummyHighlight();
    }
    if (direct && state == UXGestureRecognizerStateChanged) moveLoupeTo(inWebView);
    // A finger trembles, so small movement around the start counts as no drag. The stylus skips
    // this test and begins marking with its first event.
    if (direct && FLHighlightRules::isInDeadZone(_highlightStartPoint, p)) {
        // Back where it started: the drag's highlight goes, and lifting selects nothing.
        if (_highlightDummyAnnotation) {
            // Set so that lifting now does not fall into the branch that selects a word. Moving
            // out again builds a new dummy, and once that has a range the drag is stored in spite
            // of the flag.
            _highlightCancelled = true;
            removeDummyHighlight();
            restartTimer();
        }
        return;
    }
    if (!_highlightDummyAnnotation) {
        _highlightDummyAnnotation = FLHTMLContentViewControllerDummyAnnotation::make();
        _highlightDummyAnnotation->dummyLocation()->setOrdinal(ordinal());
        // The first point past the dead zone, not the start of the press, decides whether the drag
        // grows an existing highlight.
        const GFPoint inRoot = _webView->convertPoint_toView(inWebView, view());
        const std::string owner = annotationUuidIntersectingPoint_inView(inRoot, view());
        Ref<DXAnnotation> existing;
        for (const Ref<DXAnnotation>& a : fetchedAnnotations())
            if (!owner.empty() && a->annotationUuid() == owner) existing = a;
        if (existing) {
            // Style and underline are copied from the highlight being grown, so the preview looks
            // like it. Its range is kept as the base that the steps below extend.
            _highlightDummyAnnotation->setAnnotationStyle(existing->annotationStyle());
            _highlightDummyAnnotation->setAnnotationIsUnderline(existing->annotationIsUnderline());
            _highlightDummyAnnotation->setExistingAnnotationDOMRange(DOMRangeForAnnotation(existing.get()).get());
        } else {
            OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
            // A default of zero or less, which is also what a key that was not set reads as,
            // leaves the dummy's own style in place.
            if (const int64_t style = defaults->integerForKey("FLDefaultHighlightColor"); style > 0)
                _highlightDummyAnnotation->setAnnotationStyle(int32_t(style));
            _highlightDummyAnnotation->setAnnotationIsUnderline(defaults->boolForKey("FLDefaultUnderlineState"));
        }
    }
    // A finger that has left the dead zone is marking text and may rest as long as it likes.
    if (direct) {
        obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("longPressTimedOut"), OBValue());
        _loupeTimeoutTimer = nullptr;
    }
    // The anchor word is looked up once, at the start point. If there is none, the method returns
    // and the next move tries again.
    if (!_highlightWordStart) {
        Ref<DOMRange> word = wordRangeAt(_webView.get(), _highlightStartPoint);
        if (!word) return;
        _highlightWordStart = startOf(word.get());
        _highlightWordEnd = endOf(word.get());
    }
    std::optional<Position> q = positionAt(_webView.get(), p);
    if (!q) return;
    // -1 means that the drag runs forward past the anchor word, 1 that it lies before its end, 0
    // that it stands exactly at the end. With the anchor at 4 to 9, a caret at 12 gives -1.
    int t = compare(*_highlightWordEnd, *q);
    // A caret before the end may still be inside the anchor. With the anchor at 4 to 9, caret 6 is
    // turned into -1, and its word's end at 9 leaves just the anchor marked; caret 2 stays at 1
    // and runs backward.
    if (t == 1) t = compare(*_highlightWordStart, *q) <= 0 ? -1 : 1;
    std::optional<Position> r;
    if (t != 0) {
        Ref<DOMRange> word = wordRangeAt(_webView.get(), p);
        // The range snaps to the far edge of the word under the finger: its end going forward, its
        // start going backward. Where there is no word, the bare caret serves.
        r = word ? (t == -1 ? endOf(word.get()) : startOf(word.get())) : *q;
    }
    // Moving within one word gives the same edge again, and the redraw is skipped.
    if (r && _highlightLastPos && compare(*r, *_highlightLastPos) == 0) return;
    // The same test for a caret at the anchor's end, where r is empty and the word's end was
    // stored in its place. A range must exist already, or the first drawing would be skipped.
    if (!r && _highlightLastPos && compare(*_highlightWordEnd, *_highlightLastPos) == 0 && currentlyHighlighting()) return;
    _highlightLastPos = r ? *r : *_highlightWordEnd;
    DOMDocument* document = documentOf(_webView.get());
    Ref<DOMRange> range;
    if (DOMRange* x = _highlightDummyAnnotation->existingAnnotationDOMRange()) {
        // A clone, because the highlight's own range is the base for the next move too. With a
        // highlight at 10 to 40, an edge at 50 gives 10 to 50, an edge at 5 gives 5 to 40, and an
        // edge at 20 leaves it as it was: a drag grows a highlight but does not shrink it.
        range = x->cloneRange();
        if (r && compare(*r, startOf(x)) < 0) range = rangeBetween(document, *r, endOf(x));
        else if (r && compare(*r, endOf(x)) > 0) range = rangeBetween(document, startOf(x), *r);
    } else if (t == -1) {
        // Forward from the anchor's start to the new edge: with the anchor at 4 to 9 and a word at
        // 10 to 14 under the finger, 4 to 14. The edge is set here, since t is not zero.
        range = rangeBetween(document, *_highlightWordStart, *r);
    } else if (t == 1) {
        // Backward the anchor's end stays fixed, so the word first pressed remains inside: an edge
        // at 0 gives 0 to 9.
        range = rangeBetween(document, *r, *_highlightWordEnd);
    } else {
        range = rangeBetween(document, *_highlightWordStart, *_highlightWordEnd);
    }
    // Stored before drawing, because the drawing reads the range back from the dummy.
    _highlightDummyAnnotation->dummyLocation()->setDomRange(range.get());
    drawDummyHighlight();
}

// --- Taps -------------------------------------------------------------------------------------------

bool FLHTMLContentViewController::preflightTap(UXGestureRecognizer* recognizer) {
    return recognizer && isViewLoaded() && preflightTapAt(recognizer->locationInView(view()));
}

// Finds what a tap at a point in the root view would act on, and leaves the result in
// _tapTargetRect and _tempOwnerID. Taps and previews both depend on it having run first.
bool FLHTMLContentViewController::preflightTapAt(GFPoint inRoot) {
    // Cleared up front, so that a refused tap cannot leave an older rectangle for handleTap.
    _tapTargetRect.reset();
    // While the menu is showing, a tap does not open another one.
    if (UXMenuController::sharedMenuController()->isMenuVisible() || !isViewLoaded()) return false;
    if (FLTextHighlightView* h = highlightViewAtPoint(inRoot)) {
        Ref<OBObject> owner = h->owner();
        // A highlight view owned by something other than a location is refused here, without
        // trying the annotations.
        if (!dynamic_cast<FLLocation*>(owner.get())) return false;
        _tapTargetRect = h->convertRect_toView(h->bounds(), view());
        // The owner has two forms: a location object here, an annotation's uuid string below.
        // Later methods tell the cases apart by that type.
        _tempOwnerID = OBValue(owner);
        return true;
    }
    const std::string uuid = annotationUuidIntersectingPoint_inView(inRoot, view());
    if (uuid.empty()) return false;
    // Must come before selectedAnnotation, which looks the annotation up by this value.
    _tempOwnerID = OBValue(uuid);
    Ref<DXAnnotation> selected = selectedAnnotation();
    const GFRect web = visibleRectForDOMRange(selected ? DOMRangeForAnnotation(selected.get()).get() : nullptr);
    UXView* engine = highlightEngineView();
    // If no part of the highlight can be placed, a box of one point at the tap gives the menu
    // something to point at.
    _tapTargetRect = GFRectIsNull(web) ? GFRectMake(inRoot.x, inRoot.y, 1, 1)
                                       : engine->convertRect_toView(flConvertWebRectToPanekitRect(_webView.get(), web), view());
    return true;
}

Ref<UXViewController> FLHTMLContentViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                              GFPoint location) {
    if (!OB_CHECK(isViewLoaded(), "-[FLHTMLContentViewController previewingContext:viewControllerForLocation:]",
                  "Previewing only should happen if the view has loaded."))
        return nullptr;
    const int64_t pressState = _highlightGesture ? _highlightGesture->state() : UXGestureRecognizerStatePossible;
    // A highlighting press that has begun keeps the touch; no preview starts over it.
    if (pressState == UXGestureRecognizerStateBegan || pressState == UXGestureRecognizerStateChanged) return nullptr;
    // The preflight comes last in this test because it has side effects: it sets the owner that
    // the next line reads and the rectangle used for the source rect.
    if (!context || context != _highlightOrbPreviewing.get() || !preflightTapAt(location)) return nullptr;
    Ref<DXAnnotation> annotation = selectedAnnotation();
    // The locked delegate is held to the end of the method, so it cannot go away between the
    // question and the send.
    auto held = weakDelegate().lock();
    if (!annotation || !held || !obRespondsToSelector(held.object.get(), OB_SEL("fullScreenNoteEditorForAnnotation:"))) return nullptr;
    Ref<UXViewController> editor = obSend<Ref<UXViewController>>(held.object.get(), OB_SEL("fullScreenNoteEditorForAnnotation:"), annotation.get());
    if (auto* note = dynamic_cast<DXNoteFullscreenEditorController*>(editor.get())) note->setPreviewMode(true);
    if (_tapTargetRect) context->setSourceRect(*_tapTargetRect);
    // The press that opened the preview may also be on its way to a highlight, so it is cancelled.
    if (editor) clearCurrentHighlighting();
    return editor;
}

void FLHTMLContentViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    if (!controller) return;
    // Leaves preview mode before the editor is presented, since the same controller was made with
    // that mode on.
    if (auto* note = dynamic_cast<DXNoteFullscreenEditorController*>(controller)) note->setPreviewMode(false);
    presentViewController_animated_completion(controller, false, {});
}

// Works in the root view's coordinates and returns the first match as a borrowed pointer. Views
// without an owner are passed over, since a tap on them would have nothing to act on.
FLTextHighlightView* FLHTMLContentViewController::highlightViewAtPoint(GFPoint inRoot) {
    // Highlight views take no touches: the one under the point is found by its frame.
    for (const Ref<UXView>& v : highlightViews())
        if (auto* h = dynamic_cast<FLTextHighlightView*>(v.get()); h && h->owner() && GFRectContainsPoint(h->convertRect_toView(h->bounds(), view()), inRoot))
            return h;
    return nullptr;
}

void FLHTMLContentViewController::handleDoubleTap(UXGestureRecognizer* recognizer) {
    if (!recognizer || !_webView || !isViewLoaded()) return;
    const GFPoint inRoot = recognizer->locationInView(view());
    // A preview goes before a highlight: if one opens, the double tap is used up.
    if (supportsContentPreview() && previewElementForDoubleTapAtPoint(view()->convertPoint_toView(inRoot, _webView.get()))) return;
    OBValue owner;
    if (FLTextHighlightView* h = highlightViewAtPoint(inRoot)) owner = OBValue(h->owner());
    else if (std::string uuid = annotationUuidIntersectingPoint_inView(inRoot, view()); !uuid.empty()) owner = OBValue(uuid);
    // A highlight view's owner arrives as an object, an annotation as a string. The handler acts
    // on strings, so a double tap on a location's highlight ends there.
    if (!owner.isNull()) _handleHighlightDoubleTap(owner);
}

void FLHTMLContentViewController::handleTap(UXGestureRecognizer*) {
    // The rectangle comes from the preflight that let the tap begin. It is copied and reset, so
    // one preflight serves one menu.
    if (!_tapTargetRect) return;
    const GFRect rect = *_tapTargetRect;
    _tapTargetRect.reset();
    // The edit menu puts its questions to the first responder, so this has to happen before the
    // menu is shown.
    becomeFirstResponder();
    if (Ref<DXAnnotation> selected = selectedAnnotation()) showHighlightingMenuForRect_annotation(rect, selected.get());
    else _showMenuForRect(rect);
}

void FLHTMLContentViewController::_handleHighlightDoubleTap(const OBValue& owner) {
    if (!owner.isString()) return;
    // The owner is lent for the time of one call: selectAnnotation finds the annotation by it and
    // selects its text. It is then cleared, so the menu follows the rules for a plain selection
    // and not those for a tapped highlight.
    _tempOwnerID = owner;
    selectAnnotation(nullptr);
    _tempOwnerID = OBValue();
    _showMenuForSelection();
}

Ref<DXAnnotation> FLHTMLContentViewController::selectedAnnotation() {
    // Gives null if nothing was tapped, if the owner is a location, or if the annotation is no
    // longer among those fetched.
    if (!_tempOwnerID.isString()) return nullptr;
    for (const Ref<DXAnnotation>& a : fetchedAnnotations())
        if (a->annotationUuid() == _tempOwnerID.string()) return a;
    return nullptr;
}

// --- The target and its texts -----------------------------------------------------------------------

Ref<DOMRange> FLHTMLContentViewController::_selectedDOMRange() {
    // Order of choice: a live selection with text, then the tapped location, then the tapped
    // annotation. So text the reader has just selected wins over an earlier tap.
    Ref<DOMRange> selected = _webView ? selectedDOMRange(_webView.get()) : nullptr;
    if (selected && !selected->text().empty()) return selected;
    if (auto* location = dynamic_cast<FLLocation*>(_tempOwnerID.objectPointer()))
        if (Ref<DOMRange> r = rangeOfLocation(location)) return r;
    if (_tempOwnerID.isString())
        if (Ref<DXAnnotation> a = selectedAnnotation()) return DOMRangeForAnnotation(a.get());
    // May be null or a collapsed caret; callers that store something test for both.
    return selected;
}

// Gives the sentence around the range as text, and in out the bytes of that text which the range
// itself covers.
std::string FLHTMLContentViewController::_representativeTextForDOMRange_selectedTextRange(DOMRange* range, OBRange* out) {
    // Set before the early return, so that a caller who reads it sees "not found" and not an old
    // value.
    if (out) *out = OBMakeRange(OBNotFound, 0);
    if (!range || !_webView) return {};
    Ref<DOMRange> sentence = range->cloneRange();
    // Cloned again after a failed expansion, so the text falls back to exactly the given range.
    if (!sentence->expandToSentence()) sentence = range->cloneRange();
    DOMDocument* document = documentOf(_webView.get());
    auto textBetween = [&](const Position& a, const Position& b) {
        // If the sentence does not reach beyond the range on one side, that side adds nothing.
        if (compare(a, b) >= 0) return std::string();
        return flSelectableText(rangeBetween(document, a, b).get());
    };
    // The text is put together from three parts, because the length of the first is what places
    // the selection within the whole.
    std::string before = textBetween(startOf(sentence.get()), startOf(range));
    std::string after = textBetween(endOf(range), endOf(sentence.get()));
    const std::string middle = flSelectableText(range);
    // Only the outer ends are trimmed. This must come before the offsets are taken, as it shifts
    // what follows.
    before.erase(0, blankRun(before, true));
    after.erase(after.size() - blankRun(after, false));
    if (out) {
        // Example: before is "The sea " with 8 bytes and middle is " rose " with 6. One blank at
        // either side gives location 9 and length 4, which is "rose".
        const size_t lead = blankRun(middle, true);
        // In a text of blanks the leading run is already the whole; counting the trailing run too
        // would take the unsigned length below zero.
        const size_t trail = lead == middle.size() ? 0 : blankRun(middle, false);
        *out = OBMakeRange(before.size() + lead, middle.size() - lead - trail);
    }
    return before + middle + after;
}

Ref<FLHTMLContentViewControllerDummyAnnotation> FLHTMLContentViewController::dummyAnnotationForSelection() {
    Ref<DOMRange> range = _selectedDOMRange();
    // A caret or no target gives no dummy, so callers must allow for null.
    if (!range || range->collapsed()) return nullptr;
    Ref<FLHTMLContentViewControllerDummyAnnotation> dummy = FLHTMLContentViewControllerDummyAnnotation::make();
    dummy->dummyLocation()->setDomRange(range.get());
    dummy->dummyLocation()->setOrdinal(ordinal());
    if (Ref<FLDocument> chapter = document())
        if (Ref<FLEpubCFILocation> where = locationForDOMRange_inChapter(range.get(), chapter.get())) dummy->setCfi(where->cfi());
    OBRange selected{};
    dummy->setAnnotationRepresentativeText(_representativeTextForDOMRange_selectedTextRange(range.get(), &selected));
    dummy->setAnnotationSelectedTextRange(selected);
    return dummy;
}

// Looks at the live selection alone, not at a tapped owner, and wants it wholly within a single
// highlight; an overlap does not count.
bool FLHTMLContentViewController::_currentSelectionInsideAnAnnotation() {
    Ref<DOMRange> selected = _webView ? selectedDOMRange(_webView.get()) : nullptr;
    if (!selected) return false;
    for (const Ref<DXAnnotation>& a : fetchedAnnotations())
        if (a->annotationType() == DXAnnotationTypeHighlight)
            if (Ref<DOMRange> r = DOMRangeForAnnotation(a.get()); r && containsRange(r.get(), selected.get())) return true;
    return false;
}

// --- The edit menu ----------------------------------------------------------------------------------

void FLHTMLContentViewController::_setupMenu() { UXMenuController::sharedMenuController()->setMenuItems(menuItems()); }

bool FLHTMLContentViewController::canPerformActionHere(OBSel action, OBObject* sender) {
    if (!_webView) return false;
    // A bare caret has no text to act on, so "select:" is the one entry left, which widens it to a
    // word.
    if (isWebTextSelectionStateCaret(_webView.get())) return action == OB_SEL("select:") && hasSelectionHere();
    // The rules below rest on four facts: s is selected text, h is a selection of whatever kind, a
    // is a tapped annotation and l a tapped location.
    const bool s = hasTextSelectedHere(), h = hasSelectionHere(), a = _tempOwnerID.isString();
    const bool l = dynamic_cast<FLLocation*>(_tempOwnerID.objectPointer()) != nullptr;
    const bool notes = supportsNotesAndHighlights();
    // The entries another part of the controller carries are offered only once it answers them.
    auto answered = [&] { return obRespondsToSelector(this, action); };
    if (action == OB_SEL("selectAnnotation:")) return a && !s && notes;
    if (action == OB_SEL("selectBookmarkedLink:")) {
        Ref<DOMRange> selected = selectedDOMRange(_webView.get());
        // The bookmark entry goes by the first link in the selection, and a link without a target
        // does not count.
        DOMHTMLAnchorElement* link = selected ? firstAnchor(selected.get()) : nullptr;
        return link && !link->href().empty() && answered();
    }
    if (action == OB_SEL("annotateSelection:")) {
        Ref<DXAnnotation> selected = a ? selectedAnnotation() : nullptr;
        // A tapped annotation can be given a note here only while it has none.
        return notes && (h || l || (selected && selected->annotationNote().empty()));
    }
    if (action == OB_SEL("bookmarkSelection:")) return (h || l) && notes;
    if (action == OB_SEL("lookupSelection:")) {
        Ref<DOMRange> target = _selectedDOMRange();
        // The rule judges the text that would be looked up, which may come from a tapped location
        // and not from a selection.
        return (s || l) && FLHighlightRules::offersLookUp(target ? flSelectableText(target.get()) : std::string()) && answered();
    }
    if (action == OB_SEL("searchUsingSelection:")) return (s || l) && answered();
    if (action == OB_SEL("select:")) return false;
    if (action == OB_SEL("shareSelection:")) {
        // Sharing is allowed unless the delegate can be asked and says no.
        bool supported = true;
        if (auto held = weakDelegate().lock();
            held && obRespondsToSelector(held.object.get(), OB_SEL("isAnnotationSharingSupportedForContentViewController:")))
            supported = obSend<bool>(held.object.get(), OB_SEL("isAnnotationSharingSupportedForContentViewController:"),
                                     static_cast<FLContentViewController*>(this));
        return (s || l) && supported && answered();
    }
    if (action == OB_SEL("copyContent:")) return answered();
    // Goes to the parent class's implementation; an ordinary send would arrive at this method
    // again.
    return obSendSuper<bool>(this, obClassOf<FLContentViewController>(), OB_SEL("canPerformAction:withSender:"), action, sender);
}

void FLHTMLContentViewController::_showMenuForRect(GFRect rect) {
    if (!isViewLoaded()) return;
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // The rectangle is in the root view's coordinates and is set before the menu appears, so it
    // does not open at an earlier target.
    menu->setTargetRect_inView(rect, view());
    menu->setMenuVisible_animated(true, true);
}

void FLHTMLContentViewController::_showMenuForSelection() { _showMenuForRect(rectForSelection()); }

// The delegate shows this menu and is not given the rectangle. Without a delegate that answers the
// selector nothing appears.
void FLHTMLContentViewController::impl_showHighlightingMenuForRect_annotation(GFRect, DXAnnotation* annotation) {
    if (auto held = weakDelegate().lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewController:showHighlightingMenuForAnnotation:")))
        held->contentViewController_showHighlightingMenuForAnnotation(this, annotation);
}

void FLHTMLContentViewController::selectLocationHere(FLLocation* location) {
    // If the location has no range in this page, the present selection stays.
    if (Ref<DOMRange> range = location && _webView ? rangeOfLocation(location) : nullptr) setSelectedDOMRange(_webView.get(), range.get());
}

void FLHTMLContentViewController::selectAnnotation(OBObject*) {
    if (Ref<DXAnnotation> a = selectedAnnotation())
        if (Ref<FLLocation> where = ::location(a.get())) selectLocationHere(where.get());
}

// Both entries ask for the colour menu, but with a note the shared method returns before it gets
// there.
void FLHTMLContentViewController::bookmarkSelection(OBObject*) { _bookmarkSelectionAndAnnotate_showColorEditor(false, true); }

void FLHTMLContentViewController::annotateSelection(OBObject*) { _bookmarkSelectionAndAnnotate_showColorEditor(true, true); }

void FLHTMLContentViewController::select(OBObject* sender) {
    if (!_webView) return;
    if (isWebTextSelectionStateCaret(_webView.get())) {
        // The caret starts a new selection, so the earlier tapped owner is dropped and cannot be
        // taken for the target later.
        _tempOwnerID = OBValue();
        if (Ref<DOMRange> word = wordRangeContainingCaretSelection(_webView.get())) setSelectedDOMRange(_webView.get(), word.get());
        (void)sender;
        return;
    }
    // Without a caret this turns a tapped highlight or location into a real selection of its text.
    if (Ref<DOMRange> target = _selectedDOMRange()) setSelectedDOMRange(_webView.get(), target.get());
}

void FLHTMLContentViewController::clearSelectionHere() {
    clearSelectionHighlights();
    // The leading colons pick the free function that works on the web view over the member of the
    // same name.
    if (_webView) ::clearSelection(_webView.get());
}

void FLHTMLContentViewController::clearCurrentHighlighting() {
    // Disabling a recogniser cancels a press under way.
    for (UXGestureRecognizer* r : {static_cast<UXGestureRecognizer*>(_highlightGesture.get()),
                                   static_cast<UXGestureRecognizer*>(_selectionSuppressionGesture.get())})
        if (r && r->isEnabled()) {
            // Enabled again at once, so the recogniser is ready for the next press.
            r->setEnabled(false);
            r->setEnabled(true);
        }
    // The stylus recognisers are not switched off above, so a drag still under way is ended here
    // directly. The empty point does no harm, since the cancelled state returns before reading it.
    if (currentlyHighlighting()) dragHighlight(UXGestureRecognizerStateCancelled, {}, true);
}

bool FLHTMLContentViewController::hasTextSelectedHere() { return _webView && ::hasTextSelected(_webView.get()); }

bool FLHTMLContentViewController::hasSelectionHere() { return _webView && ::hasSelection(_webView.get()); }

// --- Making a highlight -----------------------------------------------------------------------------

Ref<DXAnnotation> FLHTMLContentViewController::_bookmarkSelectionAndAnnotate_showColorEditor(bool annotate, bool showColorEditor) {
    // Held for the whole method, because reader is a bare pointer into it and is sent to at
    // several points.
    auto held = weakDelegate().lock();
    OBObject* reader = held ? held.object.get() : nullptr;
    if (reader && obRespondsToSelector(reader, OB_SEL("clearSearchResult"))) obSend<void>(reader, OB_SEL("clearSearchResult"));
    Ref<DOMRange> s = _selectedDOMRange();
    // A caret counts as no selection, so no empty highlight is made.
    if (s && s->collapsed()) s = nullptr;
    Ref<DXAnnotation> target;
    DXBookInfo* book = this->book();
    if (s) {
        // Three lists run in parallel: one index means the same highlight in each, and the merge
        // plan answers in these indices. A highlight without a range here is left out before the
        // first push, which keeps them in step.
        std::vector<Ref<DXAnnotation>> highlights;
        std::vector<Ref<DOMRange>> ranges;
        std::vector<FLHighlightRules::Overlap> overlaps;
        for (const Ref<DXAnnotation>& a : fetchedAnnotations()) {
            if (a->annotationType() != DXAnnotationTypeHighlight || a->isAnnotationDeleted()) continue;
            Ref<DOMRange> r = DOMRangeForAnnotation(a.get());
            if (!r) continue;
            highlights.push_back(a);
            ranges.push_back(r);
            overlaps.push_back({intersectsRange(s.get(), r.get()), containsRange(r.get(), s.get())});
        }
        const FLHighlightRules::Merge merge = FLHighlightRules::planMerge(overlaps);
        // The selection lies within an existing highlight, so that one is the result, with its
        // range and note unchanged.
        if (merge.inside) {
            target = highlights[*merge.target];
            clearSelection();
        } else {
            // Grown on a clone, because s is needed at the end to place the colour menu.
            Ref<DOMRange> grown = s->cloneRange();
            std::string note = merge.target ? highlights[*merge.target]->annotationNote() : std::string();
            // With a target at 10 to 20 and an absorbed highlight at 30 to 40, a selection from 15
            // to 35 grows to 10 to 40. The notes are joined as it goes, starting from the
            // target's.
            for (size_t i : merge.absorbed) {
                unionWithRange(grown.get(), ranges[i].get());
                note = FLHighlightRules::joinedNote(note, highlights[i]->annotationNote());
            }
            if (merge.target) unionWithRange(grown.get(), ranges[*merge.target].get());
            Ref<FLEpubLocation> where = locationForRange_inOrdinal(grown.get(), ordinal());
            OBRange selected{};
            std::string representative = _representativeTextForDOMRange_selectedTextRange(grown.get(), &selected);
            // The bounds test covers "not found" and a range beyond the text; both give an empty
            // string where substr could throw.
            std::string selectedText = selected.location != OBNotFound && selected.location + selected.length <= representative.size()
                                           ? representative.substr(selected.location, selected.length)
                                           : std::string();
            // Less than two bytes is too little to show in a list, as with a picture, so its
            // alternative text is used, or a fixed phrase if it has none.
            if (representative.size() < 2) {
                const std::string alt = getAltTextForNodeOrChildren(grown->startContainer()).value_or("");
                // Book text only fills the format's place.
                representative = alt.empty() ? localized("Bookmark_NoText_Alt_Tag_Empty_Description")
                                             : obStringWithFormat(localized("Bookmark_NoText_Alt_Tag"), alt);
            }
            if (merge.target) {
                target = highlights[*merge.target];
                if (reader && obRespondsToSelector(reader, OB_SEL("expandAnnotation:location:selectedText:representativeText:")))
                    obSend<void>(reader, OB_SEL("expandAnnotation:location:selectedText:representativeText:"), target.get(),
                                 static_cast<FLLocation*>(where.get()), selectedText, representative);
                else {
                    // The fallback if the reader cannot expand an annotation itself: the same four
                    // values' worth of change is written directly, and the modification date is
                    // moved on by hand.
                    setLocation(target.get(), where.get());
                    target->setAnnotationSelectedText(selectedText);
                    target->setAnnotationRepresentativeText(representative);
                    target->touchModificationDate();
                }
                // Set after either path, since the expand message carries no note.
                target->setAnnotationNote(note);
                // The merged highlight and the deletions go in one save below.
                for (size_t i : merge.absorbed)
                    if (book) book->deleteAnnotation(highlights[i].get());
            } else if (reader && obRespondsToSelector(reader, OB_SEL("addAnnotation:location:selectedText:representativeText:"))) {
                target = obSend<Ref<DXAnnotation>>(reader, OB_SEL("addAnnotation:location:selectedText:representativeText:"),
                                                   int32_t(DXAnnotationTypeHighlight), static_cast<FLLocation*>(where.get()),
                                                   selectedText, representative);
            } else if (book) {
                target = book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, where.get(),
                                                                                       selectedText, representative);
            }
            // Cleared after texts and location have been taken from the range, so the new
            // highlight is not covered by the selection.
            clearSelection();
        }
    } else {
        // Without a usable range there may still be a tapped annotation, which can take a note.
        target = selectedAnnotation();
    }
    // Still empty if nothing was tapped, or if neither reader nor book could make the highlight.
    if (!target) return nullptr;
    // Saved before the editor opens, so that a merge's deletions and joined note are stored together.
    saveAnnotations();
    if (annotate) {
        if (reader && obRespondsToSelector(reader, OB_SEL("contentViewController:showNoteForAnnotation:")))
            held->contentViewController_showNoteForAnnotation(this, target.get());
        // The note editor takes over here, so neither the colour menu nor the pagination message
        // follows.
        return target;
    }
    if (showColorEditor) showHighlightingMenuForRect_annotation(visibleRectForDOMRange(s.get()), target.get());
    if (reader && obRespondsToSelector(reader, OB_SEL("paginationUpdateRequired"))) obSend<void>(reader, OB_SEL("paginationUpdateRequired"));
    return target;
}

// Returns true if nothing is left unsaved, which includes having no book or no context. False
// means that a retry has been scheduled.
bool FLHTMLContentViewController::saveAnnotations() {
    DXBookInfo* book = this->book();
    OBManagedObjectContext* moc = book ? book->annotationsManagedObjectContext() : nullptr;
    if (!moc || !moc->hasChanges()) {
        _annotationSaveRetries = 0;
        return true;
    }
    Ref<OBError> error;
    if (moc->save(&error)) {
        _annotationSaveRetries = 0;
        return true;
    }
    selectionLog()->error("Error Saving Annotation MOC: %@", error ? error->localizedDescription() : std::string("unknown"));
    // The changes stay in the store's unsaved state and are tried again, later each time.
    ++_annotationSaveRetries;
    // The wait doubles with each failure: 2, 4, 8, 16 and 32 seconds, then 60, as the sixth would
    // be 64. Capping the shift at 6 also keeps a long run of failures from overflowing it.
    const double delay = std::min(60.0, double(1 << std::min(_annotationSaveRetries, 6)));
    // A failure can come from a new highlight while a retry is waiting, so the old one is
    // cancelled and one remains.
    obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("retryAnnotationSave"), OBValue());
    performSelectorProxy()->performSelector_withObject_afterDelay(OB_SEL("retryAnnotationSave"), OBValue(), delay);
    return false;
}

void FLHTMLContentViewController::retryAnnotationSave() {
    // A save that succeeded in the meantime has set the count to zero, and a retry that still
    // fires then does nothing.
    if (_annotationSaveRetries > 0) saveAnnotations();
}

void FLHTMLContentViewController::registerSelection(OBClassBuilder<FLHTMLContentViewController>& b) {
    using C = FLHTMLContentViewController;
    // Binds the methods to their runtime names. The gesture actions, the timeout and the save
    // retry are sent by selector, so these strings must match the ones used above. The dispatched
    // names lead to the methods ending in Here and to impl_showHighlightingMenuForRect_annotation.
    b.ivar("highlightDummyAnnotation", &C::_highlightDummyAnnotation)
        .ivar("highlightGesture", &C::_highlightGesture)
        .ivar("tapGesture", &C::_tapGesture)
        .ivar("doubleTapGesture", &C::_doubleTapGesture)
        .ivar("selectionSuppressionGesture", &C::_selectionSuppressionGesture)
        .ivar("indirectImmediateHighlightRecognizer", &C::_indirectImmediateHighlightRecognizer)
        .ivar("indirectHighlightRecognizer", &C::_indirectHighlightRecognizer)
        .exposed("handleDoubleTap:", &C::handleDoubleTap)
        .adopts("UXViewControllerPreviewingDelegate")
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .ivar("highlightOrbPreviewing", &C::_highlightOrbPreviewing)
        .exposed("gestureRecognizer:canBePreventedByGestureRecognizer:", &C::gestureRecognizer_canBePreventedByGestureRecognizer)
        .exposed("gestureRecognizer:canPreventGestureRecognizer:", &C::gestureRecognizer_canPreventGestureRecognizer)
        .ivar("highlightCancelled", &C::_highlightCancelled)
        .exposed("currentlyHighlighting", &C::currentlyHighlighting)
        .exposed("highlightGestureRecognizer", &C::highlightGestureRecognizerObject)
        .exposed("handleLongPress:", &C::handleLongPress)
        .exposed("longPressTimedOut", &C::longPressTimedOut)
        .exposed("removeDummyHighlight", &C::removeDummyHighlight)
        .exposed("preflightTap:", &C::preflightTap)
        .exposed("handleTap:", &C::handleTap)
        .exposed("selectedAnnotation", &C::selectedAnnotation)
        .exposed("_selectedDOMRange", &C::_selectedDOMRange)
        .exposed("dummyAnnotationForSelection", &C::dummyAnnotationForSelection)
        .exposed("_currentSelectionInsideAnAnnotation", &C::_currentSelectionInsideAnAnnotation)
        .exposed("_setupMenu", &C::_setupMenu)
        .dispatched("canPerformAction:withSender:", &C::canPerformActionHere)
        .exposed("_showMenuForRect:", &C::_showMenuForRect)
        .exposed("_showMenuForSelection", &C::_showMenuForSelection)
        .dispatched("showHighlightingMenuForRect:annotation:", &C::impl_showHighlightingMenuForRect_annotation)
        .dispatched("selectLocation:", &C::selectLocationHere)
        .exposed("selectAnnotation:", &C::selectAnnotation)
        .exposed("bookmarkSelection:", &C::bookmarkSelection)
        .exposed("annotateSelection:", &C::annotateSelection)
        .exposed("select:", &C::select)
        .exposed("_bookmarkSelectionAndAnnotate:showColorEditor:", &C::_bookmarkSelectionAndAnnotate_showColorEditor)
        .exposed("retryAnnotationSave", &C::retryAnnotationSave)
        .dispatched("clearSelection", &C::clearSelectionHere)
        .exposed("clearCurrentHighlighting", &C::clearCurrentHighlighting)
        .dispatched("hasTextSelected", &C::hasTextSelectedHere)
        .dispatched("canBecomeFirstResponder", &C::canBecomeFirstResponderHere);
}
