/*
 * Turns stored locations into DOM ranges and DOM ranges back into stored locations. A node path is
 * resolved by anchoring at the last entry whose id still fits, or else at the body or root, and
 * then stepping down child by child, checking each step. An EPUB location resolves two such paths
 * and sets its offsets on a new range, while a CFI location is passed on to DOMRangeInDocument.
 * The registration at the end makes both conversions available as selectors on the two location
 * classes.
 */
#include "app/reader/webutil/FLDOMRangeable.h"

#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMHTMLElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include <cmath>
#include <exception>

OB_REGISTERS_FN(flRegisterDOMRangeable);

namespace {

DOMDocument* mainDocument(UXWebView* webView) {
    WebView* inner = webView ? webView->browserView() : nullptr;
    WebFrame* frame = inner ? inner->mainFrame() : nullptr;
    return frame ? frame->DOMDocument() : nullptr;
}

// Case is ignored because tagName gives HTML elements in upper case in an HTML document and as
// written in an XHTML one.
bool sameTag(const std::string& a, const std::string& b) { return obLowercaseString(a) == obLowercaseString(b); }

// An entry's "index", counted from 1; none for a missing, fractional or out-of-range value.
std::optional<size_t> entryIndex(const OBValue& entry) {
    const OBValue& index = entry[FLNodePathIndexKey];
    if (index.isReal()) {
        const double v = index.doubleValue();
        // The negated test also refuses NaN, for which every comparison is false. The upper bound
        // keeps the cast to size_t in range. So 3.0 gives 3, while 1.5 and 0.0 give none.
        if (!(v >= 1 && v <= double(1u << 30)) || std::floor(v) != v) return std::nullopt;
        return size_t(v);
    }
    if (!index.isInteger()) return std::nullopt;
    // The sign is looked at before the value is read as unsigned; otherwise -1 would turn into a
    // huge index and pass the test.
    if (index.isUnsigned() ? index.unsignedLongLongValue() < 1 : index.longLongValue() < 1) return std::nullopt;
    return size_t(index.unsignedLongLongValue());
}

// Whether the node is what the entry describes: its tag and class when the entry names them.
bool fits(const DOMNode* node, const OBValue& entry) {
    const OBValue& tag = entry[FLNodePathTagNameKey];
    const OBValue& cls = entry[FLNodePathClassNameKey];
    auto* element = dynamic_cast<const DOMElement*>(node);
    // A text or comment node fails as soon as the entry names a tag. An entry with neither tag nor
    // class fits every node.
    if (!tag.isNull() && (!element || !sameTag(tag.string(), element->tagName()))) return false;
    if (!cls.isNull()) {
        auto* html = dynamic_cast<const DOMHTMLElement*>(node);
        // The whole class attribute is compared, not single names: "title" does not fit an element
        // whose class is "title main".
        if (!html || html->className() != cls.string()) return false;
    }
    return true;
}

// The last entry whose "id" names an element that fits it, as (element, entry index).
std::pair<DOMNode*, size_t> anchorById(DOMDocument* document, const OBArray& path) {
    for (size_t i = path.size(); i-- > 0;) {
        const OBValue& id = path[i][FLNodePathIdKey];
        if (!id.isString() || id.string().empty()) continue;
        DOMElement* element = document->getElementById(id.string());
        // The second value is the first entry still to be walked. The anchor's own index is not
        // read, so siblings added before it do no harm.
        if (element && fits(element, path[i])) return {element, i + 1};
    }
    return {nullptr, 0};
}

Ref<DOMRange> rangeForStartPath(DOMDocument* document, const FLEpubLocation& location) {
    DOMNode* start = nodeForPathInDocument(document, location.startPath());
    DOMNode* end = nodeForPathInDocument(document, location.endPath());
    // Negative offsets are refused here because the casts below would turn them into huge unsigned
    // ones.
    if (!start || !end || location.startOffset() < 0 || location.endOffset() < 0) return nullptr;
    Ref<DOMRange> range = document->createRange();
    try {
        range->setStart_offset(start, uint64_t(location.startOffset()));
        range->setEnd_offset(end, uint64_t(location.endOffset()));
    } catch (const std::exception&) {
        // The setters throw for an offset past the node, such as 4 in the text "End"; the caller
        // then gets no range.
        return nullptr;
    }
    return range;
}

int64_t storedOffset(const DOMNode* container, uint64_t offset) {
    if (!container) return 0;
    const DOMNodeType type = container->nodeType();
    // Offsets are kept for text and element containers; for another kind, such as a comment, 0 is
    // stored.
    return type == DOM_TEXT_NODE || type == DOM_ELEMENT_NODE ? int64_t(offset) : 0;
}

}  // namespace

DOMNode* nodeForPathInDocument(DOMDocument* document, const OBArray& path) {
    if (!document || path.size() > FLNodePathMaximumSteps) return nullptr;
    auto [current, next] = anchorById(document, path);
    if (!current) {
        next = 0;
        // Without an anchor the path counts from the body, so its first entry is a child of the
        // body and an empty path names the body itself.
        current = document->body();
        if (!current) {
            DOMElement* root = document->documentElement();
            if (!root || path.empty()) return root;
            // In a document without a body, such as a bare SVG, the first entry describes the root
            // itself. The root has to fit it, and the walk goes on from the second entry.
            if (!fits(root, path[0])) return nullptr;
            current = root;
            next = 1;
        }
    }
    for (size_t i = next; i < path.size(); ++i) {
        if (!dynamic_cast<DOMElement*>(current)) return nullptr;  // a step below a text or comment
        const std::optional<size_t> index = entryIndex(path[i]);
        // Stored indexes count all child nodes from 1, text and comments included, while childAt
        // counts from 0. entryIndex never gives 0, so the subtraction cannot wrap.
        DOMNode* child = index ? current->childAt(*index - 1) : nullptr;
        if (!child || !fits(child, path[i])) return nullptr;
        current = child;
    }
    return current;
}

DOMNode* nodeForPath(UXWebView* webView, const OBArray& path) {
    DOMDocument* document = mainDocument(webView);
    if (!OB_CHECK(document, "DOMNode *nodeForPath(UXWebView *, NSArray *)", "Invalid parameter not satisfying: %s", "document"))
        return nullptr;
    return nodeForPathInDocument(document, path);
}

Ref<DOMRange> DOMRangeInWebView(const FLLocation* location, UXWebView* webView) {
    if (auto* epub = dynamic_cast<const FLEpubLocation*>(location)) {
        DOMDocument* document = mainDocument(webView);
        // A missing document is reported for an EPUB location; for a CFI location
        // DOMRangeInDocument returns none without a report.
        if (!OB_CHECK(document, "-[FLEpubLocation(FLDOMRangeable) DOMRangeInWebView:]",
                      "Invalid parameter not satisfying: %s", "document"))
            return nullptr;
        return rangeForStartPath(document, *epub);
    }
    if (auto* cfi = dynamic_cast<const FLEpubCFILocation*>(location))
        return DOMRangeInDocument(cfi, mainDocument(webView));
    return nullptr;
}

Ref<DOMRange> extendedDOMRangeInWebView(const FLLocation* location, UXWebView* webView) {
    Ref<DOMRange> range = DOMRangeInWebView(location, webView);
    // A range that already covers something is left as it is.
    if (range && range->collapsed()) range->extend_inDirection(1, 0);
    return range;
}

Ref<FLEpubLocation> locationForRange_inOrdinal(const DOMRange* range, int64_t ordinal) {
    if (!range) return nullptr;
    return FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(
        ordinal, locationPath(range->startContainer()), storedOffset(range->startContainer(), range->startOffset()),
        locationPath(range->endContainer()), storedOffset(range->endContainer(), range->endOffset()));
}

Ref<FLEpubLocation> locationForNode_inOrdinal(const DOMNode* node, int64_t ordinal) {
    if (!node) return nullptr;
    OBArray path = locationPath(node);
    // Both ends share one path and offset 0, so the location stands for a point at the node's
    // start and its range comes back collapsed.
    return FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(ordinal, path, 0, path, 0);
}

void flRegisterDOMRangeable(OBRegistry& r) {
    r.protocol("FLDOMRangeable")
        .required<Ref<DOMRange>(UXWebView*)>("DOMRangeInWebView:")
        .required<Ref<DOMRange>(UXWebView*)>("extendedDOMRangeInWebView:");
    // One pair of functions serves both classes, since DOMRangeInWebView picks the way by the
    // location's own type. An object that is not an FLLocation casts to null and gives no range.
    const auto range = [](OBObject* self, UXWebView* w) { return DOMRangeInWebView(dynamic_cast<FLLocation*>(self), w); };
    const auto extended = [](OBObject* self, UXWebView* w) {
        return extendedDOMRangeInWebView(dynamic_cast<FLLocation*>(self), w);
    };
    r.extend<FLEpubLocation>()
        .adopts("FLDOMRangeable")
        .method<Ref<DOMRange>(OBObject*, UXWebView*)>("DOMRangeInWebView:", range)
        .method<Ref<DOMRange>(OBObject*, UXWebView*)>("extendedDOMRangeInWebView:", extended);
    r.extend<FLEpubCFILocation>()
        .adopts("FLDOMRangeable")
        .method<Ref<DOMRange>(OBObject*, UXWebView*)>("DOMRangeInWebView:", range)
        .method<Ref<DOMRange>(OBObject*, UXWebView*)>("extendedDOMRangeInWebView:", extended);
}
