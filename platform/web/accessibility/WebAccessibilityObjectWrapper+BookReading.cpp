/*
 * Answers a screen reader's questions about a page by turning text markers into character
 * positions, and those into DOM ranges, rectangles or a selection. The functions take a receiver
 * and a selector and are hung on four runtime classes at registration. The web view and the
 * document view hand out the document's wrapper through documentWrapperIn, which also records the
 * document view as that wrapper's container. frameOf later follows that container back to a frame,
 * so selecting by markers needs the container to have been set first.
 */
#include "platform/web/accessibility/WebAccessibilityObjectWrapper+BookReading.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/accessibility/WebTextIterator.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"

namespace {

using W = WebAccessibilityObjectWrapper;

// The address is the association key, so the value never matters; setter and getter must use this
// same object.
const char wordContextKey = 0;

template <class S>
OBValue boxed(const S& s) {
    return OBValue::structure(OBStructEncoding<S>::value, &s, sizeof s);
}

// A document node has no ownerDocument in the DOM, so it stands for itself here; without that case
// a marker or range on the document would seem to belong to none.
DOMDocument* documentOf(DOMNode* node) {
    if (!node) return nullptr;
    return node->nodeType() == DOM_DOCUMENT_NODE ? static_cast<DOMDocument*>(node) : node->ownerDocument();
}

// The range between two markers; none when either is gone, they are in two documents or out of order.
Ref<DOMRange> rangeForMarkers(const std::vector<Ref<OBObject>>& markers) {
    if (markers.size() != 2) return {};
    auto* start = dynamic_cast<WebAccessibilityTextMarker*>(markers[0].get());
    auto* end = dynamic_cast<WebAccessibilityTextMarker*>(markers[1].get());
    // Positions count characters within a document, so two of them compare meaningfully only
    // inside one; the document check further down completes the order check.
    const int64_t a = WebTextIterator::positionForMarker(start);
    const int64_t b = WebTextIterator::positionForMarker(end);
    // Markers at 10 and 15 give the range {10, 5}; equal positions pass and give an empty one.
    // start and end are dereferenced below this line, after both have yielded a position.
    if (a == int64_t(OBNotFound) || b == int64_t(OBNotFound) || b < a) return {};
    DOMDocument* document = documentOf(start->liveNode().get());
    if (document != documentOf(end->liveNode().get())) return {};
    return WebTextIterator::rangeForCharacters(document, {uint64_t(a), uint64_t(b - a)});
}

void setWordContext(OBObject* self, OBSel, OBDictionary context) {
    obSetAssociatedObject(self, &wordContextKey, OBValue(std::move(context)));
}
OBValue wordContext(OBObject* self, OBSel) { return obGetAssociatedObject(self, &wordContextKey); }

GFRect boundsForMarkers(OBObject*, OBSel, std::vector<Ref<OBObject>> markers) {
    // The union starts from the null rectangle, which adds nothing; starting from a zero one would
    // pull the origin into the result. If no rectangle was added, the null becomes a zero
    // rectangle before it is returned.
    GFRect out = GFRectNull;
    for (const GFRect& r : WebAccessibilityRectsForRange(rangeForMarkers(markers).get())) out = GFRectUnion(out, r);
    return GFRectIsNull(out) ? GFRect{} : out;
}

// The node's border box in the document, whatever a category makes of its frame on the screen.
GFRect elementRect(OBObject* self, OBSel) { return static_cast<W*>(self)->frame(); }

int64_t positionForMarker(OBObject*, OBSel, Ref<OBObject> marker) {
    return WebTextIterator::positionForMarker(dynamic_cast<WebAccessibilityTextMarker*>(marker.get()));
}

// The wrapper of the frame's document, its container the document view that shows it.
Ref<OBObject> documentWrapperIn(WebFrame* frame) {
    if (!frame || !frame->DOMDocument()) return {};
    Ref<W> wrapper = W::wrapperForNode(frame->DOMDocument());
    // wrapperContainer and frameOf read this container back, so it is set anew on each request.
    obSend<void>(wrapper.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(frame->frameView()->documentView()));
    return wrapper;
}

Ref<OBObject> wrapperContainer(OBObject* self, OBSel) {
    auto* wrapper = static_cast<W*>(self);
    Ref<DOMNode> node = wrapper->node();
    // Below the document the container follows the live tree: a moved node answers with its new
    // parent's wrapper, a detached one with null.
    if (node && node->nodeType() != DOM_DOCUMENT_NODE)
        return node->parentNode() ? Ref<OBObject>(W::wrapperForNode(node->parentNode())) : nullptr;
    // The document's container is the stored one, held weakly, so it reads as null once the view
    // is gone. A wrapper whose node is gone ends up here too.
    UXAccessibilityAttributes* a = UXAccessibilityAttributes::find(self);
    return a ? a->container.lock() : nullptr;
}

// Searches depth first, the given frame before its children. The depth limit bounds the recursion,
// and null means that no frame searched shows the document now.
WebFrame* frameShowing(DOMDocument* document, WebFrame* frame, int depth = 0) {
    if (!frame || depth > int(WebFrame::kMaximumFrameDepth)) return nullptr;
    if (frame->DOMDocument() == document) return frame;
    for (const Ref<WebFrame>& child : frame->childFrames())
        if (WebFrame* found = frameShowing(document, child.get(), depth + 1)) return found;
    return nullptr;
}

// The frame of the wrapper's document, found through the document view its web view listed it in.
WebFrame* frameOf(W* wrapper) {
    Ref<DOMNode> node = wrapper->node();
    DOMDocument* document = documentOf(node.get());
    if (!document) return nullptr;
    // Sent to the document's wrapper, whichever node the caller's wrapper stands for, since that
    // is where documentWrapperIn stores the view.
    Ref<OBObject> view = obSend<Ref<OBObject>>(W::wrapperForNode(document).get(), obSel("accessibilityContainer"));
    auto* documentView = dynamic_cast<WebDocumentView*>(view.get());
    WebFrame* frame = documentView ? documentView->webFrame() : nullptr;
    // The stored view may have moved on to another page, so its own frame is not taken as the
    // answer: the search from the main frame finds a frame only if it shows this document at
    // present.
    return frame && frame->webView() ? frameShowing(document, frame->webView()->mainFrame()) : nullptr;
}

bool setSelectedMarkers(OBObject* self, OBSel, std::vector<Ref<OBObject>> markers) {
    Ref<DOMRange> range = rangeForMarkers(markers);
    WebFrame* frame = frameOf(static_cast<W*>(self));
    // Both are worked out before the selection is touched, so a failure leaves the old selection
    // in place.
    if (!range || !frame) return false;
    frame->selection().setRange(range.get());
    return true;
}

// Must agree with viewElementAtIndex and viewElements: one element while the main frame has a
// document, otherwise none.
int64_t viewElementCount(OBObject* self, OBSel) { return static_cast<WebView*>(self)->mainFrame()->DOMDocument() ? 1 : 0; }
Ref<OBObject> viewElementAtIndex(OBObject* self, OBSel, int64_t index) {
    return index == 0 ? documentWrapperIn(static_cast<WebView*>(self)->mainFrame()) : nullptr;
}
std::vector<Ref<OBObject>> viewElements(OBObject* self, OBSel) {
    Ref<OBObject> only = viewElementAtIndex(self, {}, 0);
    return only ? std::vector<Ref<OBObject>>{only} : std::vector<Ref<OBObject>>{};
}

OBDictionary elementAtPoint(OBObject* self, OBSel, GFPoint point) {
    DOMDocument* document = static_cast<WebView*>(self)->mainFrame()->DOMDocument();
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    DOMElement* element = geometry ? geometry->elementAtPoint(point) : nullptr;
    OBDictionary out;
    // The key is present only on a hit; without a document, a geometry or an element at the point
    // the dictionary stays empty.
    if (element) out.set("WebElementDOMNode", OBValue(Ref<DOMNode>(element)));
    return out;
}

Ref<OBObject> textIteratorForRect(OBObject* self, OBSel, GFRect rect) {
    return WebTextIterator::makeForRect(static_cast<WebView*>(self)->mainFrame()->DOMDocument(), rect);
}

std::vector<GFRect> rectsForRange(OBObject*, OBSel, Ref<OBObject> range) {
    // An object of another class becomes null in the cast and gives an empty list.
    return WebAccessibilityRectsForRange(dynamic_cast<DOMRange*>(range.get()));
}
Ref<OBObject> convertRange(OBObject* self, OBSel, OBRange characters) {
    return WebTextIterator::rangeForCharacters(static_cast<WebFrame*>(self)->DOMDocument(), characters);
}
// The word around the selection's caret (or its start), as a new range; none without a selection.
Ref<OBObject> wordRangeAroundCaret(OBObject* self, OBSel) {
    WebFrameSelection& selection = static_cast<WebFrame*>(self)->selection();
    if (!selection.range()) return {};
    // Collapsing and expanding change a range in place, so they work on a copy and the selection
    // stays as it was. With "cccc " selected, the copy shrinks to the point before the first c and
    // grows to "cccc".
    Ref<DOMRange> word = selection.range()->cloneRange();
    word->collapse(true);
    return word->expandToWord() ? word : nullptr;
}

int64_t documentViewElementCount(OBObject* self, OBSel) {
    WebFrame* frame = static_cast<WebDocumentView*>(self)->webFrame();
    return frame && frame->DOMDocument() ? 1 : 0;
}
Ref<OBObject> documentViewElementAtIndex(OBObject* self, OBSel, int64_t index) {
    return index == 0 ? documentWrapperIn(static_cast<WebDocumentView*>(self)->webFrame()) : nullptr;
}
Ref<OBObject> documentViewScroller(OBObject* self, OBSel) {
    // The walk starts at the superview, and the nearest scroll view outwards wins.
    for (UXView* v = static_cast<UXView*>(self)->superview(); v; v = v->superview())
        if (auto* scroller = dynamic_cast<UXScrollView*>(v)) return Ref<OBObject>(scroller);
    return {};
}
Ref<OBObject> focusedOrMainFrame(OBObject* self, OBSel) {
    WebFrame* frame = static_cast<WebDocumentView*>(self)->webFrame();
    // A child frame's document view answers with the main frame too; a frame without a web view
    // answers with itself.
    return frame && frame->webView() ? Ref<OBObject>(frame->webView()->mainFrame()) : Ref<OBObject>(frame);
}

}  // namespace

OBDictionary WebAccessibilityWordContext(WebAccessibilityTextMarker* marker, OBRange contextRange) {
    OBDictionary context;
    // A null marker leaves the key out, while contextRange is set either way.
    if (marker) context.set("startTextMarker", OBValue(marker->data()));
    context.set("contextRange", boxed(contextRange));
    return context;
}

std::vector<GFRect> WebAccessibilityRectsForRange(DOMRange* range) {
    DOMDocument* document = range ? documentOf(range->startContainer()) : nullptr;
    return document && document->geometry() ? document->geometry()->selectionRects(range) : std::vector<GFRect>{};
}

// Each function takes as many arguments after receiver and selector as its selector has colons;
// keep the two in step when adding one.
void webRegisterBookReadingAccessibility(OBRegistry& r) {
    r.extend<W>()
        .function("_accessibilitySetCurrentWordInPageContext:", setWordContext)
        .function("_accessibilityCurrentWordInPageContext", wordContext)
        .function("accessibilityBoundsForTextMarkers:", boundsForMarkers)
        .function("positionForTextMarker:", positionForMarker)
        .function("accessibilityElementRect", elementRect)
        .function("_accessibilitySetSelectedTextMarkers:", setSelectedMarkers)
        .function("accessibilityContainer", wrapperContainer);
    r.extend<WebView>()
        .function("accessibilityElementCount", viewElementCount)
        .function("accessibilityElementAtIndex:", viewElementAtIndex)
        .function("accessibilityElements", viewElements)
        .function("elementAtPoint:", elementAtPoint)
        .function("_accessibilityTextIteratorForRect:", textIteratorForRect);
    r.extend<WebFrame>()
        .function("_rectsForRange:", rectsForRange)
        .function("convertOBRangeToDOMRange:", convertRange)
        .function("wordRangeContainingCaretSelection", wordRangeAroundCaret);
    r.extend<WebDocumentView>()
        .function("accessibilityElementCount", documentViewElementCount)
        .function("accessibilityElementAtIndex:", documentViewElementAtIndex)
        .function("_scroller", documentViewScroller)
        .function("_focusedOrMainFrame", focusedOrMainFrame);
}
