// Activation (a link under the reading position, else the word there), the word context, picture-book zoom
// and the bounds of text ranges.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapperInternal.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <cmath>

namespace {
// One value for the whole process: it belongs to whichever wrapper was last asked for text bounds,
// and is a zero rectangle until then.
GFRect lastTextBounds{};
}  // namespace

GFRect BooksAccessibilityLastTextBounds() { return lastTextBounds; }

namespace booksax {
namespace {

// Moves at most this many words: a context range from the screen reader never walks a whole book.
constexpr uint64_t kMaximumWordSteps = 4096;

// True for a value that is not data, for empty data and for data made of zero bytes alone; a
// single other byte makes it a real marker.
bool isTextMarkerNil(OBObject*, OBSel, OBValue marker) {
    if (!marker.isData()) return true;
    const OBData& d = marker.data();
    for (size_t i = 0; i < d.size(); ++i)
        if (d.bytes()[i] != 0) return false;
    return true;
}

// Kept on the wrapper until it is replaced. selectionMarkers reads two entries from it:
// startTextMarker, and contextRange, which counts marker steps from that start.
void setWordContext(OBObject* self, OBSel, OBDictionary context) { _AXSetData(self, "wordContext", OBValue(std::move(context))); }

// The result is null when the markers run out before the steps do. A request for 5000 steps stops
// after 4096 and returns the marker reached.
Ref<WebAccessibilityTextMarker> forward(WebAccessibilityObjectWrapper* w, Ref<WebAccessibilityTextMarker> m, uint64_t steps) {
    for (uint64_t i = 0; i < std::min(steps, kMaximumWordSteps) && m; ++i) m = w->nextMarkerForMarker(m.get());
    return m;
}

// The marker at the top-left corner of what the document view shows.
OBData topLeftMarkerData(OBObject* self) {
    const GFRect visible = visibleDocumentBounds(self);
    Ref<WebAccessibilityTextMarker> m = static_cast<WebAccessibilityObjectWrapper*>(self)->markerForPoint(visible.origin);
    return m ? m->data() : OBData();
}

// The start and the end of the word the screen reader handed over; none without a context.
std::vector<Ref<OBObject>> selectionMarkers(OBObject* self, OBSel) {
    OBValue context = _AXGetData(self, "wordContext");
    if (!context.isDictionary()) return {};
    const OBValue& given = context["startTextMarker"];
    // A context without a start marker begins at the top-left corner of the visible page.
    const OBData data = given.isData() ? given.data() : topLeftMarkerData(self);
    auto* wrapper = static_cast<WebAccessibilityObjectWrapper*>(self);
    Ref<WebAccessibilityTextMarker> start = WebAccessibilityTextMarker::makeWithData(data, self);
    if (!start) return {};
    // With location 3 and length 2, the start moves three steps and the end lies two steps beyond
    // the moved start. Length 0 gives the same marker twice.
    const OBRange range = context["contextRange"].structAs<OBRange>();
    // OBNotFound means no offset was given. The walk can leave start null, which is why callers
    // test the first marker as well as the vector.
    if (range.location != 0 && range.location != OBNotFound) start = forward(wrapper, start, range.location);
    Ref<WebAccessibilityTextMarker> end = start && range.length > 0 ? forward(wrapper, start, range.length) : start;
    return {start, end};
}

void postSelectedWord(OBObject*, OBSel, std::string text) {
    if (text.empty()) return;
    FLAccessibilityPerformSafeBlock([&] {
        Ref<UXAccessibilityAttributedString> word = UXAccessibilityAttributedString::make(text);
        // The attribute covers the whole text, measured by the attributed string's own length and
        // not by the bytes of the std::string.
        word->setAttribute(OBValue(true), std::string(UXAccessibilityTokenPoliteAnnouncement), {0, uint64_t(word->length())});
        post(UXAccessibilityAnnouncementNotification, OBValue(word));
    });
}

void showSelectionCommands(OBObject* documentView) {
    // The view that shows the commands hangs on a different key from release Q on. If neither path
    // yields one that responds, nothing is shown and the selection stays.
    Ref<OBObject> view = VXAccessibilityIsReleaseQOrLater()
                             ? vxaxValueForKey(vxaxValueForKey(documentView, "_textSelectionAssistant").objectPointer(), "_selectionView").object()
                             : vxaxValueForKey(documentView, "_textSelectionView").object();
    static const OBSel show = obSel("showSelectionCommands");
    if (view && obRespondsToSelector(view.get(), show)) obSend<void>(view.get(), show);
}

// YES when the word could not be selected.
bool selectWord(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> markers = selectionMarkers(self, {});
    // Nothing to select also returns false. accessibilityActivate has handled this case by the
    // time it sends the selector.
    if (markers.empty() || !markers[0]) return false;
    Ref<OBObject> documentView = booksax::documentView(self);
    UXWebView* view = nearestWebView(self);
    Ref<OBObject> frame = documentView ? vxaxValueForKey(documentView.get(), "_focusedOrMainFrame").object() : nullptr;
    if (!frame || !view) return true;
    static const OBSel position = obSel("positionForTextMarker:");
    const int64_t a = obSend<int64_t>(self, position, markers[0]);
    const int64_t b = obSend<int64_t>(self, position, markers[1]);
    // Both markers need a position and must be in order. Equal positions are accepted and give an
    // empty range, a caret.
    if (a == int64_t(OBNotFound) || b == int64_t(OBNotFound) || b < a) return true;
    // The range is a start and a length: positions 10 and 15 become {10, 5}.
    Ref<OBObject> range = obSend<Ref<OBObject>>(frame.get(), obSel("convertOBRangeToDOMRange:"), OBRange{uint64_t(a), uint64_t(b - a)});
    auto* dom = dynamic_cast<DOMRange*>(range.get());
    if (!dom) return true;
    // The selection has to be set before the next question, because the word is looked for around
    // the current caret. If one is found, it replaces this first selection.
    view->browserView()->setSelectedDOMRange_affinity(dom, 1);
    Ref<OBObject> word = obSend<Ref<OBObject>>(frame.get(), obSel("wordRangeContainingCaretSelection"));
    auto* wordRange = dynamic_cast<DOMRange*>(word.get());
    if (wordRange) view->browserView()->setSelectedDOMRange_affinity(wordRange, 1);
    showSelectionCommands(documentView.get());
    const std::string text = wordRange ? wordRange->text() : dom->text();
    // Keeps the wrapper alive until the delayed block has run; the text is copied into the block
    // for the same reason.
    Ref<OBObject> kept(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay([kept, text] { obSend<void>(kept.get(), obSel("_postSelectedWord:"), text); }, 0.25);
    return false;
}

// Tries three things in order: super when there is no word context, the link at the reading
// position, then selecting the word there.
bool accessibilityActivate(OBObject* self, OBSel sel) {
    std::vector<Ref<OBObject>> markers = selectionMarkers(self, {});
    if (markers.empty() || !markers[0]) return super<bool>(self, sel);
    auto* wrapper = static_cast<WebAccessibilityObjectWrapper*>(self);
    // The object is looked up one marker past the start. If there is none, no link is found and
    // the word is tried.
    Ref<WebAccessibilityTextMarker> next = wrapper->nextMarkerForMarker(static_cast<WebAccessibilityTextMarker*>(markers[0].get()));
    // Raised just for the lookup and lowered before the object is used.
    setActivationLookup(true);
    Ref<OBObject> object = next ? wrapper->objectForTextMarker(next.get()) : nullptr;
    setActivationLookup(false);
    // A link follows through the page's own click, so the reader's link path decides where it goes.
    if (object && (obSend<uint64_t>(object.get(), obSel("accessibilityTraits")) & UXAccessibilityTraitLink)) {
        obSend<bool>(object.get(), obSel("_accessibilityActivate"));
        return true;
    }
    static const OBSel select = obSel("_accessibilitySelectWord");
    // The selector returns true on failure, so a failed first try is made once more and its result
    // inverted. Activation reports false when both tries fail.
    if (obSend<bool>(self, select)) return !obSend<bool>(self, select);
    return true;
}

void performZoom(OBObject* self, OBSel, GFPoint, bool zoomIn) {
    auto* scroller = dynamic_cast<UXScrollView*>(ancestorOfKind(self, "FLZoomingScrollView").get());
    if (!scroller) return;
    const double minimum = scroller->minimumZoomScale();
    // Twenty steps lead from the minimum scale to 3: a minimum of 1 gives steps of 0.1. With a
    // minimum of 3 or more there is no step, and nothing is changed or spoken.
    const double step = (3 - minimum) / 20;
    if (step <= 0) return;
    scroller->setZoomScale(scroller->zoomScale() + (zoomIn ? step : -step));
    // Read back from the scroller, so the level spoken is that of the scale it really has. The
    // minimum is level 1. The small addition offsets rounding: (1.2 - 1) / 0.1 comes out just
    // below 2 and would otherwise give level 2 instead of 3.
    const int level = int(std::floor((scroller->zoomScale() - minimum) / step + 1e-9)) + 1;
    post(UXAccessibilityAnnouncementNotification, OBValue(obStringWithFormat(FLAXLocString("zoom.level"), level)));
}

// Outside a picture book the gesture does nothing.
void zoom(OBObject* self, GFPoint point, bool in) {
    if (isInPictureBook(self)) obSend<void>(self, obSel("_accessibilityPerformZoom:zoomIn:"), point, in);
}
void zoomIn(OBObject* self, OBSel, GFPoint point) { zoom(self, point, true); }
void zoomOut(OBObject* self, OBSel, GFPoint point) { zoom(self, point, false); }

GFRect boundsForTextMarkers(OBObject* self, OBSel sel, std::vector<Ref<OBObject>> markers) {
    const GFRect bounds = super<GFRect>(self, sel, markers);
    // The platform's rectangle is in the document's coordinates: into the paginated view's.
    UXWebView* paginated = paginatedWebView(self);
    auto* document = dynamic_cast<UXView*>(documentView(self).get());
    // Just the stored copy is converted; the caller gets the platform's rectangle unchanged. If
    // either view is missing, the unconverted rectangle is stored.
    lastTextBounds = paginated && document ? document->convertRect_toView(bounds, paginated) : bounds;
    return bounds;
}

GFRect lastAXBounds(OBObject*, OBSel) { return lastTextBounds; }

}  // namespace

void addActivationMethods(VXAccessibilitySafeCategoryDefinition& d) {
    // Some of these selectors are also sent by name from the functions above, such as
    // _accessibilitySelectWord and _postSelectedWord:, so a rename has to be made in both places.
    d.method("_accessibilityIsTextMarkerNil:", &isTextMarkerNil)
        .method("_retrieveSelectionMarkersForStart:andEnd:", &selectionMarkers)
        .method("_accessibilitySelectWord", &selectWord)
        .method("_postSelectedWord:", &postSelectedWord)
        .method("accessibilityActivate", &accessibilityActivate)
        .method("_accessibilitySetCurrentWordInPageContext:", &setWordContext)
        .method("_accessibilityPerformZoom:zoomIn:", &performZoom)
        .method("accessibilityZoomInAtPoint:", &zoomIn)
        .method("accessibilityZoomOutAtPoint:", &zoomOut)
        .method("_accessibilityLastAXBounds", &lastAXBounds)
        .method("accessibilityBoundsForTextMarkers:", &boundsForTextMarkers);
}

}  // namespace booksax
