/*
 * Answers the reader's questions about a web view: what is visible, which page a point is on, what
 * is selected or playing, and which rects a node or range covers. The helpers at the top go from
 * the view through its inner WebView to the main frame, its document and its geometry, and the
 * functions below start from them. View points and rects are converted to the main frame view and
 * then to web coordinates before the geometry sees them, and results for the view go back the
 * other way. Where a link is missing, the usual answer is null, empty or zero.
 */
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/WebView+FoliansUtilityAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebPlugInView.h"
#include "platform/ui/UXLayer.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>

namespace {

// Any missing link on the way gives null, so callers need only one test.
DOMDocument* mainDocument(const UXWebView* view) {
    WebView* inner = view ? view->browserView() : nullptr;
    WebFrame* frame = inner ? inner->mainFrame() : nullptr;
    return frame ? frame->DOMDocument() : nullptr;
}

DOMGeometry* geometryOf(const UXWebView* view) {
    DOMDocument* document = mainDocument(view);
    return document ? document->geometry() : nullptr;
}

WebFrameView* frameViewOf(const UXWebView* view) {
    WebView* inner = view ? view->browserView() : nullptr;
    return inner ? inner->mainFrame()->frameView() : nullptr;
}

// Without an inner view the mode is 0, which the callers below treat as not paginated.
int32_t paginationMode(const UXWebView* view) {
    WebView* inner = view ? view->browserView() : nullptr;
    return inner ? inner->paginationMode() : 0;
}

// Negative numbers, NaN and infinity become page 0, since converting them to an unsigned integer
// is undefined. A fraction is cut off: 2.9 gives 2.
uint64_t pageIndex(double value) { return value > 0 && std::isfinite(value) ? uint64_t(value) : 0; }

Ref<DOMRange> rangeBetween(DOMDocument* document, std::pair<DOMNode*, uint64_t> start, std::pair<DOMNode*, uint64_t> end) {
    Ref<DOMRange> range = document->createRange();
    // Setting a boundary throws when the document does not accept the node or offset; callers get
    // a null range instead of the exception.
    try {
        range->setStart_offset(start.first, start.second);
        range->setEnd_offset(end.first, end.second);
    } catch (const std::exception&) {
        return nullptr;
    }
    return range;
}

// The end of the document: past the last child of its root.
std::pair<DOMNode*, uint64_t> documentEnd(DOMDocument* document) {
    DOMElement* root = document->documentElement();
    // An offset equal to the child count lies after the last child. Without a root the node is
    // null.
    return {root, root ? root->childCount() : 0};
}

// The text position nearest the page's first corner. A page that opens with a picture has no line
// there, and the nearest one ends the page before: then the first line further down that is on the page.
std::optional<std::pair<DOMNode*, uint64_t>> firstPositionOnPage(DOMGeometry& geometry, GFPoint corner, GFRect inner) {
    constexpr int kProbes = 16;
    for (int i = 0; i < kProbes; ++i) {
        // Probes move down by a sixteenth of the height: for 800 they fall at 0, 50, 100 and so on
        // to 750.
        auto position = geometry.positionAtPoint({corner.x, corner.y + inner.size.height * i / kProbes});
        if (!position) return position;
        const std::optional<GFRect> caret = geometry.caretRect(position->first, position->second);
        // A position whose caret rect is unknown is accepted as it is; otherwise the caret must
        // touch the page.
        if (!caret || GFRectIntersectsRect(*caret, inner)) return position;
    }
    // No probe landed on the page, so the position nearest the corner has to do, even if it
    // belongs to another page.
    return geometry.positionAtPoint(corner);
}

Ref<DOMRange> visiblePositionRange(UXWebView* view, DOMDocument* document, DOMGeometry& geometry, GFRect inner) {
    // Right-to-left pages are read from the top right corner to the bottom left one, others from
    // top left to bottom right.
    const bool rightToLeft = flPageTextDirection(view) == 1;
    const GFPoint first = rightToLeft ? GFPoint{GFRectGetMaxX(inner), GFRectGetMinY(inner)} : inner.origin;
    const GFPoint second = rightToLeft ? GFPoint{GFRectGetMinX(inner), GFRectGetMaxY(inner)}
                                       : GFPoint{GFRectGetMaxX(inner), GFRectGetMaxY(inner)};
    auto start = firstPositionOnPage(geometry, first, inner);
    auto end = geometry.positionAtPoint(second);
    if (!start) return nullptr;
    // The second corner can resolve to nothing, or to a place before the start. The end of the
    // document then takes its place, which keeps the range running forward.
    if (!end || DOMRange::compareBoundary(start->first, start->second, end->first, end->second) > 0) end = documentEnd(document);
    return rangeBetween(document, *start, *end);
}

// Without a text position: the element at the middle of the visible rect, cut to what of it is visible.
Ref<DOMRange> middleElementRange(UXWebView* view, DOMDocument* document, DOMGeometry& geometry, GFRect visible) {
    const GFPoint middle{std::trunc(GFRectGetMinX(visible) + visible.size.width * 0.5),
                         std::trunc(GFRectGetMinY(visible) + visible.size.height * 0.5)};
    DOMElement* element = geometry.elementAtPoint(middle);
    // Hitting only the root element says nothing about the position, so there is no range.
    if (!element || element == document->documentElement()) return nullptr;
    Ref<DOMRange> range = document->createRange();
    range->selectNode(element);
    GFRect box = geometry.boundingBox(element, false).value_or(GFRect{});
    // In mode 4 x is mirrored within the page length, so that the comparisons below can treat the
    // left edge as the leading one. With length 300, a box at 40 that is 100 wide moves to 300 -
    // 40 - 100 = 160. Both rects must be mirrored, or they could not be compared.
    if (paginationMode(view) == 4) {
        const double length = view->browserView()->pageLength();
        box.origin.x = length - box.origin.x - box.size.width;
        visible.origin.x = length - visible.origin.x - visible.size.width;
    }
    // An element that begins in or after the visible rect is reduced to its start, and one that
    // began earlier but ends by its far edge to its end. One that runs past both edges keeps the
    // whole range.
    if (GFRectGetMinX(box) >= GFRectGetMinX(visible)) range->collapse(true);
    else if (GFRectGetMaxX(box) <= GFRectGetMaxX(visible)) range->collapse(false);
    return range;
}

bool containsRect(const std::vector<GFRect>& rects, GFRect r) {
    // One rect must hold r completely; partial overlap, or cover by several rects together, does
    // not count.
    return std::any_of(rects.begin(), rects.end(), [&](GFRect t) { return GFRectContainsRect(t, r); });
}

}  // namespace

WebView* webView(const UXWebView* view) {
    if (!view) return nullptr;
    // The web thread reads the pointer directly. Other threads take the web thread's lock, which
    // covers only this read and not later use of the result.
    if (WebThread::isCurrent()) return view->browserView();
    std::lock_guard<OBRecursiveLock> hold(WebThread::lock());
    return view->browserView();
}

Ref<DOMRange> DOMRangeForCurrentPosition(UXWebView* view, GFEdgeInsets insets) {
    DOMDocument* document = mainDocument(view);
    DOMGeometry* geometry = geometryOf(view);
    if (!document || !geometry) return nullptr;
    const GFRect visible = rectForVisibleContent(view);
    // The insets shrink the visible rect from each side, so text under a margin is not taken as
    // the current position.
    const GFRect inner{{visible.origin.x + insets.left, visible.origin.y + insets.top},
                       {visible.size.width - insets.left - insets.right, visible.size.height - insets.top - insets.bottom}};
    if (Ref<DOMRange> range = visiblePositionRange(view, document, *geometry, inner)) {
        // Only the start matters as a reading position, so the range is reduced to a point.
        range->collapse(true);
        return range;
    }
    // The fallback uses the whole visible rect, without the insets.
    return middleElementRange(view, document, *geometry, visible);
}

Ref<DOMRange> DOMRangeForContentRect(UXWebView* view, GFRect rect) {
    DOMDocument* document = mainDocument(view);
    DOMGeometry* geometry = geometryOf(view);
    if (!document || !geometry) return nullptr;
    Ref<DOMRange> range = document->createRange();
    // The range runs between the rect's origin and its opposite corner; when the geometry finds
    // none, the empty range is dropped.
    if (!geometry->rangeBetweenPoints(rect.origin, {GFRectGetMaxX(rect), GFRectGetMaxY(rect)}, range.get())) return nullptr;
    return range;
}

Ref<DOMRange> DOMRangeForVisibleContent(UXWebView* view) { return DOMRangeForContentRect(view, rectForVisibleContent(view)); }

DOMNode* DOMNodeAtPoint(UXWebView* view, GFPoint point) {
    WebFrameView* frameView = frameViewOf(view);
    DOMGeometry* geometry = geometryOf(view);
    if (!frameView || !geometry) return nullptr;
    // Two conversions are needed: from this view to the frame view, then to web coordinates, in
    // which the geometry looks up elements.
    const GFPoint inDocumentView = view->convertPoint_toView(point, frameView);
    return geometry->elementAtPoint(flConvertPanekitPointToWebPoint(view, inDocumentView));
}

GFRect rectForVisibleContent(const UXWebView* view) {
    WebFrameView* frameView = frameViewOf(view);
    if (!frameView) return GFRect{};
    return flConvertPanekitRectToWebRect(view, view->convertRect_toView(view->bounds(), frameView));
}

uint64_t pageOffsetForPoint(const UXWebView* view, GFPoint point) {
    // The mode decides the axis along which pages are counted; an unpaginated view is on page 0
    // for any point.
    switch (paginationMode(view)) {
        case 2:
        case 3: return pageOffsetForYOffset(view, point.y);
        case 1:
        case 4: return pageOffsetForXOffset(view, point.x);
        default: return 0;
    }
}

uint64_t pageOffsetForYOffset(const UXWebView* view, double y) {
    const float w = currentPageWidth(view), g = currentDOMGutterWidth(view);
    if (w == 0 || paginationMode(view) != 2) return 0;
    // Adding half the gutter puts the border between two pages in the middle of the gap. With
    // pages of 700 and a gap of 20, w is 720: y = 700 gives 710 / 720, page 0, and y = 710 gives
    // 720 / 720, page 1.
    return pageIndex(std::trunc((g * 0.5 + y) / w));
}

uint64_t pageOffsetForXOffset(const UXWebView* view, double x) {
    const float w = currentPageWidth(view);
    // A zero width means there are no pages to count and would otherwise be a divisor.
    if (w == 0) return 0;
    switch (paginationMode(view)) {
        case 1: return pageIndex(std::trunc(x / w));
        case 4: {
            // The engine lays right-to-left pages out towards negative x.
            if (flPageTextDirection(view) != 1) return pageIndex(-std::floor(float(x / w)));
            // e is the x from which right-to-left pages are counted. For a horizontal document
            // with bounds 720 wide, page length 700 and gap 20, e is 20 and w is 720: x = -500
            // gives ceil(-0.72), page 0, and x = -800 gives ceil(-1.14) = -1, page 1.
            double e = view->bounds().size.width;
            if (!isVerticalDocument(view)) e -= view->browserView()->pageLength();
            return pageIndex(-std::ceil(float((x - e) / w)));
        }
        default: return 0;
    }
}

float currentDOMGutterWidth(const UXWebView* view) {
    return view ? float(view->browserView()->gapBetweenPages()) : 0;
}

// The distance from the start of one page to the start of the next, gap included, which is why the
// page offset functions divide by it. It is 0 without a view.
float currentPageWidth(const UXWebView* view) {
    return view ? float(view->browserView()->pageLength() + view->browserView()->gapBetweenPages()) : 0;
}

namespace {

// The document views of the web view's frames, the main frame's first.
void forEachDocumentView(UXWebView* view, const std::function<void(WebDocumentView*)>& body) {
    if (!view || !view->browserView()) return;
    std::vector<WebFrame*> frames = {view->browserView()->mainFrame()};
    // Child frames are appended while the list is being read, so the loop goes by index; an
    // iterator would become invalid when the vector grows. Parents come before their children.
    for (size_t i = 0; i < frames.size(); ++i) {
        WebFrame* frame = frames[i];
        if (!frame) continue;
        for (const Ref<WebFrame>& child : frame->childFrames()) frames.push_back(child.get());
        if (WebFrameView* frameView = frame->frameView())
            if (WebDocumentView* document = frameView->documentView()) body(document);
    }
}

}  // namespace

void didReceiveMemoryWarning(UXWebView* view) {
    // Only a view outside a window gives up its drawing; one on screen still needs it.
    if (!view || view->window()) return;
    forEachDocumentView(view, [](WebDocumentView* document) { document->discardDrawing(); });
}

void orientationDidChange(UXWebView* view) {
    // The reverse of the memory warning: a view outside a window is left alone.
    if (!view || !view->window()) return;
    forEachDocumentView(view, [](WebDocumentView* document) { document->documentDidChange(); });
}

void _notifyInteractiveFeaturesOfNewFrame(UXWebView* view) {
    forEachDocumentView(view, [](WebDocumentView* document) {
        document->documentDidChange();
        for (const Ref<UXView>& sub : document->subviews())
            if (dynamic_cast<WebPlugInView*>(sub.get())) sub->setNeedsLayout();
    });
}

void updateWAKWindowScreenSize(UXWebView* view) {
    forEachDocumentView(view, [](WebDocumentView* document) { document->documentDidChange(); });
}

void clearSelection(UXWebView* view) {
    if (view) view->browserView()->clearSelection();
}

bool hasTextSelected(const UXWebView* view) {
    Ref<DOMRange> range = selectedDOMRange(view);
    // A caret, or a selection holding no text, counts as nothing selected here; hasSelection looks
    // only at the kind of selection.
    return range && !range->text().empty();
}

Ref<DOMRange> selectedDOMRange(const UXWebView* view) { return view ? view->browserView()->selectedDOMRange() : nullptr; }

void setSelectedDOMRange(UXWebView* view, DOMRange* range) {
    WebFrameView* frameView = frameViewOf(view);
    WebDocumentView* documentView = frameView ? frameView->documentView() : nullptr;
    if (!documentView) return;
    if (!documentView->isFirstResponder()) documentView->becomeFirstResponder();
    // A null range is passed on as it is. The document view has been made first responder by this
    // point, if it was not already.
    documentView->_setSelectedDOMRangeAndUpdateUI(range);
}

Ref<DOMRange> wordRangeContainingCaretSelection(const UXWebView* view) {
    Ref<DOMRange> caret = selectedDOMRange(view);
    if (!caret) return nullptr;
    // A selection of several words is first reduced to its start, so the answer is the word there,
    // or null if the range cannot be expanded to one.
    caret->collapse(true);
    return caret->expandToWord() ? caret : nullptr;
}

bool hasSelection(const UXWebView* view) {
    return view && view->browserView()->mainFrame()->selection().isRange();
}

bool isWebTextSelectionStateCaret(const UXWebView* view) {
    return view && view->browserView()->mainFrame()->selection().isCaret();
}

DOMNode* DOMNodeForURLFragment(UXWebView* view, const std::string& fragment) {
    DOMDocument* document = mainDocument(view);
    if (!document || fragment.empty()) return nullptr;
    // A walk rather than a selector built from the fragment: a book's fragment is text, never markup.
    for (DOMNode* n = document->documentElement(); n; n = n->traverseNext(nullptr)) {
        auto* element = dynamic_cast<DOMElement*>(n);
        if (!element) continue;
        if (element->getAttribute("id") == fragment) return element;
        // Both spellings of the tag are accepted, as the local name is compared exactly. The name
        // attribute counts only on these anchors, the id on any element.
        if ((element->localName() == "a" || element->localName() == "A") && element->getAttribute("name") == fragment)
            return element;
    }
    return nullptr;
}

GFRect rectForContentAtPoint(UXWebView* view, GFPoint point) {
    DOMNode* node = DOMNodeAtPoint(view, point);
    DOMGeometry* geometry = geometryOf(view);
    WebFrameView* frameView = frameViewOf(view);
    std::optional<GFRect> box = node && geometry ? geometry->boundingBox(node, false) : std::nullopt;
    // An infinite origin with zero size stands for "no rect", so callers can tell it from an empty
    // rect at a real place.
    if (!box) return GFRect{{INFINITY, INFINITY}, {0, 0}};
    // The way back from DOMNodeAtPoint: web coordinates to the frame view's, then to this view's.
    return view->convertRect_fromView(flConvertWebRectToPanekitRect(view, *box), frameView);
}

// The first media element of the selector that plays; none without a page script world.
DOMHTMLMediaElement* firstPlaying(UXWebView* view, const char* selector) {
    DOMDocument* document = mainDocument(view);
    if (!document || !view->browserView()->mainFrame()->globalContext()) return nullptr;
    const Ref<DOMNodeList> found = document->querySelectorAll(selector);
    for (const Ref<DOMNode>& node : *found)
        if (auto* media = dynamic_cast<DOMHTMLMediaElement*>(node.get()); media && !media->paused()) return media;
    return nullptr;
}

bool isPlayingMedia(UXWebView* view) { return firstPlaying(view, "video,audio") != nullptr; }

DOMElement* getPlayingVideoElement(UXWebView* view) { return firstPlaying(view, "video"); }

void reloadFromOrigin(UXWebView* view) {
    if (view) view->browserView()->reload();  // this engine keeps no cache to bypass
}

double ancestorScale(const UXWebView* view) {
    const OBClass* spread = obClassNamed("FLPictureBookView");
    static const OBSel scale = obSel("scale");
    // The search starts at the parent and stops at the nearest view of that class. If no class has
    // that name, the loop does not run and the scale is 1.
    for (UXView* v = view ? view->superview() : nullptr; v && spread; v = v->superview())
        if (obIsKindOfClass(v, spread)) return obSend<double>(v, scale);
    return 1;
}

std::vector<GFRect> rectsForDOMNode(UXWebView* view, DOMNode* node) {
    DOMGeometry* geometry = geometryOf(view);
    if (!node || !geometry) return {};
    std::vector<GFRect> text = geometry->textRects(node);
    // Text rects are preferred; the bounding box serves only for nodes without them, such as a
    // picture.
    if (!text.empty()) return text;
    const std::optional<GFRect> box = geometry->boundingBox(node, true);
    // A box with no area at the origin is taken as no box at all, while an empty one elsewhere,
    // such as at 12, 30, still marks a place and is kept.
    if (box && (!GFRectIsEmpty(*box) || box->origin.x != 0 || box->origin.y != 0)) return {*box};
    return {};
}

GFRect rectForDOMNode(UXWebView* view, DOMNode* node) {
    // With no rects to join, this infinite-origin value is returned unchanged, the same "no rect"
    // as in rectForContentAtPoint.
    GFRect all{{INFINITY, INFINITY}, {0, 0}};
    for (const GFRect& r : rectsForDOMNode(view, node)) all = GFRectUnion(all, r);
    return all;
}

std::vector<GFRect> textAndImageRectsForDOMRange(UXWebView* view, DOMRange* range) {
    std::vector<GFRect> rects = adjustedTextRectsForDOMRange(view, range);
    // Images are compared with a copy holding the text rects only, so an image already added
    // cannot suppress a later one lying inside it.
    const std::vector<GFRect> text = rects;
    for (const GFRect& image : imageRects(range))
        if (!containsRect(text, image)) rects.push_back(image);
    return rects;
}

std::vector<GFRect> selectionRectsForDOMRange(UXWebView* view, DOMRange* range) {
    DOMGeometry* geometry = geometryOf(view);
    return range && geometry ? geometry->selectionRects(range) : std::vector<GFRect>{};
}

// Finds rects to stand for a range, trying selection rects first, then text and image rects, then
// the caret at its start, and last the box of its start node. A collapsed range goes straight to
// the caret.
std::vector<GFRect> representativeRectsForDOMRange(UXWebView* view, DOMRange* range) {
    if (!range) return {};
    std::vector<GFRect> candidate;
    if (!range->collapsed()) {
        std::vector<GFRect> s = selectionRectsForDOMRange(view, range);
        if (s.empty()) {
            candidate = textAndImageRectsForDOMRange(view, range);
        } else {
            const bool spansPages = paginationMode(view) != 0 && std::any_of(s.begin(), s.end(), [&](GFRect r) {
                // A rect whose left and right edges are on different pages covers the gap as well.
                // In mode 1 with a page width of 720, one from 600 to 900 touches pages 0 and 1,
                // so the finer text and image rects replace the whole set.
                return pageOffsetForXOffset(view, GFRectGetMinX(r)) != pageOffsetForXOffset(view, GFRectGetMaxX(r));
            });
            if (spansPages) s = textAndImageRectsForDOMRange(view, range);
            for (const GFRect& r : s)
                if (r.size.width > 1 && r.size.height > 1) candidate.push_back(r);
            if (candidate.empty()) candidate = s;
        }
    }
    // Still empty when the replacement found no rects either, which leads on to the caret.
    if (!candidate.empty()) return candidate;
    DOMGeometry* geometry = geometryOf(view);
    if (!geometry || !range->startContainer()) return {};
    if (std::optional<GFRect> caret = geometry->caretRect(range->startContainer(), range->startOffset())) return {*caret};
    const std::optional<GFRect> box = geometry->boundingBox(range->startContainer(), true);
    return box ? std::vector<GFRect>{*box} : std::vector<GFRect>{};
}

bool isVerticalDocument(const UXWebView* view) { return view && isVertical(view->browserView()); }

// The call takes the overload for the inner WebView, so it does not call itself. Without a view
// the direction is 0, and the paging code tests for 1 as right-to-left.
int32_t flPageTextDirection(const UXWebView* view) { return view ? flPageTextDirection(view->browserView()) : 0; }

GFRect flConvertWebRectToPanekitRect(const UXWebView* view, GFRect rect) {
    // Without a view there is nothing to convert by, so the input comes back unchanged; the other
    // conversions below do the same.
    return view ? flConvertWebRectToPanekitRect(view->browserView(), rect) : rect;
}

GFRect flConvertPanekitRectToWebRect(const UXWebView* view, GFRect rect) {
    return view ? flConvertPanekitRectToWebRect(view->browserView(), rect) : rect;
}

std::vector<GFRect> flConvertWebRectsToPanekitRects(const UXWebView* view, const std::vector<GFRect>& rects) {
    return view ? flConvertWebRectsToPanekitRects(view->browserView(), rects) : rects;
}

std::vector<GFRect> flConvertPanekitRectsToWebRects(const UXWebView* view, const std::vector<GFRect>& rects) {
    return view ? flConvertPanekitRectsToWebRects(view->browserView(), rects) : rects;
}

GFPoint flConvertWebPointToPanekitPoint(const UXWebView* view, GFPoint point) {
    if (!view) return point;
    GFPoint p = flConvertWebPointToPanekitPoint(view->browserView(), point);
    // A vertical right-to-left document needs an extra shift by what the view is wider than the
    // page: with bounds 768 wide and a page length of 700, x grows by 68.
    if (isVerticalDocument(view) && flPageTextDirection(view) == 1)
        p.x += view->bounds().size.width - view->browserView()->pageLength();
    return p;
}

GFPoint flConvertPanekitPointToWebPoint(const UXWebView* view, GFPoint point) {
    return view ? flConvertPanekitPointToWebPoint(view->browserView(), point) : point;
}
