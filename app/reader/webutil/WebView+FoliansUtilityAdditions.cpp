/*
 * Reads the text direction of a web view's main document and carries rects and points between the
 * document view and the frame view around it. Both jobs start at the main frame, and a missing
 * link on the way gives a neutral result: direction 0, or the geometry unchanged. The list
 * conversions go through the single-rect ones, so they share that fallback.
 */
#include "app/reader/webutil/WebView+FoliansUtilityAdditions.h"

#include "app/reader/webutil/DOMDocument+FoliansAdditions.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"

namespace {

DOMDocument* mainDocument(const WebView* webView) {
    WebFrame* frame = webView ? webView->mainFrame() : nullptr;
    return frame ? frame->DOMDocument() : nullptr;
}

// The engine view (the main frame's view) and the view its document paints in.
struct Views {
    // A non-null document implies a non-null engine, because viewsOf reaches the document view
    // through the frame view. The converters therefore test the document alone.
    WebFrameView* engine = nullptr;
    WebDocumentView* document = nullptr;
};

Views viewsOf(const WebView* webView) {
    WebFrame* frame = webView ? webView->mainFrame() : nullptr;
    WebFrameView* frameView = frame ? frame->frameView() : nullptr;
    return {frameView, frameView ? frameView->documentView() : nullptr};
}

template <class Convert>
std::vector<GFRect> convertEach(const std::vector<GFRect>& rects, Convert convert) {
    if (rects.empty()) return rects;
    std::vector<GFRect> out;
    out.reserve(rects.size());
    for (const GFRect& r : rects) out.push_back(convert(r));
    return out;
}

}  // namespace

int32_t flPageTextDirection(const WebView* webView) {
    DOMDocument* document = mainDocument(webView);
    const DOMElement* element = document ? document->body() : nullptr;
    // A document without a body is measured on its root element instead.
    if (!element && document) element = document->documentElement();
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    if (!element || !geometry) return 0;
    // The writing mode decides before the direction does. "vertical-rl" gives 1 at once, and
    // another non-horizontal mode such as "vertical-lr" gives 0 even if the direction is "rtl". A
    // "horizontal-" mode, or a missing or empty one, leaves it to the direction: "horizontal-tb"
    // with "rtl" gives 1.
    const std::optional<std::string> mode = geometry->computedStyle(element, "-webkit-writing-mode");
    if (mode && *mode == "vertical-rl") return 1;
    if (mode && !mode->empty() && !obHasPrefix(*mode, "horizontal-")) return 0;
    const std::optional<std::string> direction = geometry->computedStyle(element, "direction");
    return direction && *direction == "rtl" ? 1 : 0;
}

bool isVertical(const WebView* webView) { return isVertical(mainDocument(webView)); }

GFRect flConvertWebRectToPanekitRect(const WebView* webView, GFRect rect) {
    const Views v = viewsOf(webView);
    return v.document ? v.document->convertRect_toView(rect, v.engine) : rect;
}

GFRect flConvertPanekitRectToWebRect(const WebView* webView, GFRect rect) {
    const Views v = viewsOf(webView);
    return v.document ? v.document->convertRect_fromView(rect, v.engine) : rect;
}

std::vector<GFRect> flConvertWebRectsToPanekitRects(const WebView* webView, const std::vector<GFRect>& rects) {
    // Looks the views up again for each rect; the result keeps the order and count of the input.
    return convertEach(rects, [&](GFRect r) { return flConvertWebRectToPanekitRect(webView, r); });
}

std::vector<GFRect> flConvertPanekitRectsToWebRects(const WebView* webView, const std::vector<GFRect>& rects) {
    return convertEach(rects, [&](GFRect r) { return flConvertPanekitRectToWebRect(webView, r); });
}

GFPoint flConvertWebPointToPanekitPoint(const WebView* webView, GFPoint point) {
    const Views v = viewsOf(webView);
    return v.document ? v.document->convertPoint_toView(point, v.engine) : point;
}

GFPoint flConvertPanekitPointToWebPoint(const WebView* webView, GFPoint point) {
    const Views v = viewsOf(webView);
    return v.document ? v.document->convertPoint_fromView(point, v.engine) : point;
}
