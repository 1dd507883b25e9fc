// The page's passage: the range of the current page, found by probing the page, its visible nodes, and the
// text with the names of images, links and headings put in place and language changes marked.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+DXPluginAdditions.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapperInternal.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/accessibility/WebTextIterator.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace booksax {
namespace {

// Both the side of the probed square and the step between probes, so neighbouring squares meet
// without a gap.
constexpr double kProbe = 5;

bool isSpace(unsigned char c) { return std::isspace(c) != 0; }

// With newlines false, just spaces and tabs are removed and line breaks at the ends stay. A string
// of blanks gives an empty one, as the two ends meet.
std::string trimmed(std::string_view s, bool newlines = true) {
    auto blank = [newlines](unsigned char c) { return newlines ? isSpace(c) : (c == ' ' || c == '\t'); };
    size_t a = 0, b = s.size();
    while (a < b && blank(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && blank(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// The text as the page shows it: the document's line breaks and indentation read as one space.
std::string collapsedSpace(std::string_view s) { return obStringByCollapsingXMLWhiteSpace(s); }

// At most `limit` bytes, cut on a character boundary.
std::string cutToBytes(std::string s, size_t limit) {
    if (s.size() <= limit) return s;
    // s[end] is the first byte to be dropped. While it is a continuation byte the cut would split
    // a character, so it moves back: "aé" has three bytes, and a limit of 2 leaves "a".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s;
}

// At most `limit` characters.
std::string cutToCharacters(std::string s, size_t limit) {
    // Counts the bytes that start a character and cuts before the one that exceeds the limit:
    // "aéb" with limit 2 is cut at byte 3, leaving "aé".
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && count++ == limit) {
            s.resize(i);
            break;
        }
    return s;
}

// The node must not be null; the callers check that first.
std::string lowerName(const DOMNode* node) {
    std::string name = node->localName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// Null for a null node and for one that is not an element, so the tests built on it need no check
// of their own.
DOMElement* asElement(DOMNode* node) {
    return node && node->nodeType() == DOM_ELEMENT_NODE ? static_cast<DOMElement*>(node) : nullptr;
}
bool hasRole(DOMNode* node, std::string_view role) {
    DOMElement* e = asElement(node);
    // The attribute must equal the role exactly; a list of several roles does not match.
    return e && e->getAttribute("role") == role;
}
bool isImage(DOMNode* node) { return isKindOf(node, "DOMHTMLImageElement") || (asElement(node) && lowerName(node) == "img") || hasRole(node, "img"); }
bool isAnchor(DOMNode* node) { return isKindOf(node, "DOMHTMLAnchorElement") || (asElement(node) && lowerName(node) == "a"); }
// The platform's heading elements are h1 to h6.
bool isHeadingElement(DOMNode* node) {
    if (isKindOf(node, "DOMHTMLHeadingElement")) return true;
    const std::string name = asElement(node) ? lowerName(node) : "";
    // The digit check keeps out other two-letter names such as hr.
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}
// CDATA sections count as text, and callers cast to DOMText on the strength of this test.
bool isTextNode(DOMNode* node) { return node && (node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE); }

// ---- page geometry

double windowWidth(UXWebView* view) {
    UXWindow* window = view ? view->window() : nullptr;
    // A view outside a window is measured against the main screen instead.
    if (window) return window->bounds().size.width;
    return UXScreen::mainScreen()->bounds().size.width;
}

bool bookShowsDualPages(OBObject* self) {
    if (isInPictureBook(self) || inContinuousScrollMode(self)) return false;
    const UXInterfaceOrientation o = UXScreen::mainScreen()->interfaceOrientation();
    UXWebView* view = nearestWebView(self);
    const bool landscape = o == UXInterfaceOrientationLandscapeLeft || o == UXInterfaceOrientationLandscapeRight;
    return landscape && view && view->traitCollection()->horizontalSizeClass() != UXUserInterfaceSizeClassCompact;
}

bool elementIsShowingDualPages(OBObject* self) {
    UXWebView* view = nearestWebView(self);
    // The book may show two pages while this view holds one of them: in a window 1000 wide, the
    // view must be at least 500 wide to count as showing both.
    return bookShowsDualPages(self) && view && view->frame().size.width >= windowWidth(view) / 2;
}

double marginToWebView(OBObject* self) {
    UXWebView* view = nearestWebView(self);
    if (!view) return 0;
    const GFRect inWindow = view->window() ? view->convertRect_toView(view->bounds(), nullptr) : view->frame();
    const double W = windowWidth(view);
    // A view that starts in the right half has half its own width taken off: in a window 1000
    // wide, x 520 with width 960 gives 40. In the left half, x itself is the margin.
    return inWindow.origin.x < W / 2 ? inWindow.origin.x : inWindow.origin.x - inWindow.size.width / 2;
}

struct PageGeometry {
    // The x values start from the horizontal offset of the page, so they move along with the
    // pages; lineWidth, window and margin are plain widths.
    double begin = 0, middle = 0, end = 0, lineWidth = 0, window = 0, margin = 0;
    bool dual = false;
};

// False when a check failed and the process must stop (the crash flag is on).
bool checked(bool ok, std::string_view format, double a, double b = 0) {
    // With validation switched off, a failed check passes and the geometry is used as it stands.
    if (ok || !VXAccessibilityShouldPerformValidationChecks()) return true;
    return !__VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(), format, a, b);
}

PageGeometry pageGeometry(OBObject* self, UXWebView* view) {
    PageGeometry g;
    g.window = windowWidth(view);
    g.margin = marginToWebView(self);
    g.dual = bookShowsDualPages(self);
    g.begin = horizontalOffset(view);
    // For example, window 1000, margin 40, offset 2000 and two pages: the line width is 500 - 40 =
    // 460, the middle 2000 + 500 - 40 = 2460 and the end 2000 + 1000 - 80 = 2920.
    g.lineWidth = g.dual ? g.window / 2 - g.margin : g.window - 2 * g.margin;
    g.middle = g.begin + g.window / 2 - g.margin;
    g.end = g.begin + g.window - 2 * g.margin;
    // The checks are chained, so the first one that demands a stop keeps the later ones from being
    // made.
    const bool ok = checked(g.lineWidth > 0, "Line width should be >0, was %.2f", g.lineWidth) &&
                    checked(g.window > 0, "Window width should be >0, was %.2f", g.window) &&
                    checked(g.margin >= 0 && g.margin < g.window / 2,
                            "Margin to web view should be >=0 and < half window width, was %.2f", g.margin) &&
                    checked(g.begin < g.middle, "Beginning of page x should be < middle of page x: %.2f < %.2f", g.begin, g.middle) &&
                    checked(g.middle < g.end, "Middle of page x should be < end of page x: %.2f < %.2f", g.middle, g.end);
    if (!ok) VXAccessibilityAbort();
    return g;
}

// ---- probing

struct Probe {
    Ref<DOMRange> range;
    // The scans accept an image where it was hit, without comparing its x with the column.
    bool image = false;
};

// What lies in the 5-point square at (x, y): an image element, or the text run there.
Probe probeAt(WebView* browser, double x, double y) {
    const GFRect square = GFRectMake(x, y, kProbe, kProbe);
    OBDictionary hit = obSend<OBDictionary>(browser, obSel("elementAtPoint:"), GFPoint{x, y});
    auto* node = dynamic_cast<DOMNode*>(hit["WebElementDOMNode"].objectPointer());
    if (node && isImage(node)) {
        // An image has no text run, so it is given as an empty range at the start of its node.
        Ref<DOMRange> at = DOMRange::make(node->ownerDocument());
        at->setStart_offset(node, 0);
        at->setEnd_offset(node, 0);
        return {at, true};
    }
    auto iterator = obSend<Ref<OBObject>>(browser, obSel("_accessibilityTextIteratorForRect:"), square);
    auto* it = dynamic_cast<WebTextIterator*>(iterator.get());
    return {it && !it->atEnd() ? it->currentRange() : nullptr, false};
}

// The left edge of the first or last rectangle of a run, which may spread over several lines and
// pages. A run without rectangles has no x, and the scans go past it.
std::optional<double> runX(WebView* browser, DOMRange* range, bool last) {
    auto rects = obSend<std::vector<GFRect>>(browser->mainFrame(), obSel("_rectsForRange:"), Ref<OBObject>(range));
    if (rects.empty()) return std::nullopt;
    return (last ? rects.back() : rects.front()).origin.x;
}

struct Column {
    double from, to;  // x bounds of the probes
    // The upper bound is excluded, so a run that starts exactly at the middle belongs to the right
    // page and not to the left.
    double acceptFrom, acceptTo;
};

// Goes row by row from the top left and returns the first image, or the first run whose last
// rectangle starts in the column. Text carried over from the page before therefore counts when its
// last line is here.
Ref<DOMRange> scanForward(WebView* browser, double height, const Column& c) {
    for (double y = 0; y < height; y += kProbe)
        for (double x = c.from; x <= c.to; x += kProbe) {
            Probe p = probeAt(browser, x, y);
            if (p.image) return p.range;
            if (!p.range) continue;
            auto rx = runX(browser, p.range.get(), true);
            if (rx && *rx >= c.acceptFrom && *rx < c.acceptTo) return p.range;
        }
    return {};
}

// The mirror of scanForward, from the bottom right. It tests the first rectangle instead, so a run
// that starts here and goes on to the next page still counts. The first row begins one step
// further in and not beyond the content's width.
Ref<DOMRange> scanBackward(WebView* browser, double height, double contentWidth, const Column& c) {
    bool firstRow = true;
    for (double y = height - kProbe; y > 0; y -= kProbe, firstRow = false)
        for (double x = firstRow ? std::min(c.to - kProbe, contentWidth) : c.to; x >= c.from; x -= kProbe) {
            Probe p = probeAt(browser, x, y);
            if (p.image) return p.range;
            if (!p.range) continue;
            auto rx = runX(browser, p.range.get(), false);
            if (rx && *rx >= c.acceptFrom && *rx < c.acceptTo) return p.range;
        }
    return {};
}

Ref<DOMRange> continuousRange(OBObject* self, UXWebView* view) {
    DOMDocument* document = documentOf(view);
    if (!document || !document->geometry()) return {};
    Ref<OBObject> browserView = vxaxValueForKey(view, "_browserView").object();
    auto* inner = dynamic_cast<UXView*>(browserView.get());
    GFRect visible = vxaxGFRectValueForKey(view, "_accessibilityVisibleFrame");
    // The visible frame is taken as window coordinates and brought into those of the browser view,
    // where the document is laid out. Without a window it is used as it is.
    if (inner && inner->window()) visible = inner->convertRect_fromView(visible, nullptr);
    (void)self;
    Ref<DOMRange> range = DOMRange::make(document);
    return document->geometry()->rangeInRect(visible, range.get()) ? range : nullptr;
}

// Returns the range from the first to the last thing shown on the page, despite the name. It
// probes the page from both ends and joins the results, and keeps them until the page or the
// document changes.
Ref<DOMRange> startRangeOfCurrentPage(OBObject* self, OBSel) {
    UXWebView* view = nearestWebView(self);
    // In continuous mode the range comes from the visible rectangle at each call, and the stored
    // range is neither read nor written.
    if (inContinuousScrollMode(self)) return view ? continuousRange(self, view) : nullptr;
    WebView* browser = view ? view->browserView() : nullptr;
    if (!browser || !browser->mainFrame()->DOMDocument()) return {};
    const double begin = horizontalOffset(view);
    // Kept with the page's view, not the wrapper: the range holds the document, which holds its wrappers.
    OBValue stored = _AXGetData(view, "StoredDOMRange");
    OBValue position = _AXGetData(view, "StoredPagePosition");
    Ref<DOMRange> kept = stored.objectAs<DOMRange>();
    // An empty stored result counts as the same document, so a page on which nothing was found is
    // not probed again while it stays in place.
    const bool sameDocument = !kept || !kept->startContainer() ||
                              kept->startContainer()->ownerDocument() == browser->mainFrame()->DOMDocument();
    // Less than one point of movement is the same page. The document is compared too, since a new
    // chapter can open at the same offset.
    if (!position.isNull() && std::abs(position.doubleValue() - begin) < 1 && sameDocument) return kept;

    const PageGeometry g = pageGeometry(self, view);
    // The height is that of the scroller's frame, the part on screen, while the width below is
    // that of its whole content.
    const double height = view->scroller() ? view->scroller()->frame().size.height : view->bounds().size.height;
    const double contentWidth = view->scroller() ? view->scroller()->contentSize().width : g.end;
    const bool dual = elementIsShowingDualPages(self);
    Ref<DOMRange> start, end;
    if (dual) {
        // The start is sought on the left page and then on the right, the end in the opposite
        // order. A blank left page thus still yields a start from the right one.
        start = scanForward(browser, height, {g.begin, g.middle, g.begin, g.middle});
        if (!start) start = scanForward(browser, height, {g.middle, g.end, g.middle, g.end});
        end = scanBackward(browser, height, contentWidth, {g.middle, g.end, g.middle, g.end});
        if (!end) end = scanBackward(browser, height, contentWidth, {g.begin, g.middle, g.begin, g.middle});
    } else {
        start = scanForward(browser, height, {g.begin, g.end, g.begin, g.end});
        end = scanBackward(browser, height, contentWidth, {g.begin, g.end, g.begin, g.end});
    }
    if (start && end && end->endContainer()) {
        try {
            // start is widened in place and becomes the range of the whole page. Without an end it
            // remains the first run.
            start->setEnd_offset(end->endContainer(), end->endOffset());
        } catch (...) {
            // An end before the start leaves the start's own run.
        }
    }
    // Range and position are written together, an empty range included, because the test above
    // relies on the position to tell a page already probed from a new one.
    _AXSetData(view, "StoredDOMRange", start ? OBValue(start) : OBValue());
    _AXSetData(view, "StoredPagePosition", OBValue(begin));
    return start;
}

// ---- visible nodes

bool readWhole(DOMNode* node) {
    // Such an element is listed as a single node and its children are not walked, so its name is
    // matched and labelled once.
    return isAnchor(node) || isHeadingElement(node) || hasRole(node, "heading") || hasRole(node, "link");
}

// A boundary inside a link or a heading counts as that element, which is read whole.
DOMNode* wholeElementAround(DOMNode* node) {
    DOMNode* outermost = node;
    size_t depth = 0;
    // Goes on upward after a match, so the outermost link or heading wins: for a link inside a
    // heading the result is the heading. The topmost node is not considered, and the depth is
    // capped.
    for (DOMNode* at = node ? node->parentNode() : nullptr; at && at->parentNode() && depth < kBooksAXMaximumDepth; at = at->parentNode(), ++depth)
        if (readWhole(at)) outermost = at;
    return outermost;
}

// Walks the tree in document order and collects the leaves, plus links and headings as wholes,
// from the start container to the end container. A null range gives an empty list.
std::vector<Ref<DOMNode>> visibleNodes(DOMRange* range) {
    std::vector<Ref<DOMNode>> out;
    if (!range) return out;
    DOMNode* root = range->commonAncestorContainer() ? range->commonAncestorContainer() : range->startContainer();
    if (!root) return out;
    DOMNode* startNode = wholeElementAround(range->startContainer());
    DOMNode* endNode = wholeElementAround(range->endContainer());
    // The start or end may have been raised above the common ancestor. The walk then has to begin
    // there, or it would not meet that node and would collect nothing.
    if (startNode && startNode->contains(root)) root = startNode;
    if (endNode && endNode->contains(root)) root = endNode;
    struct Entry {
        DOMNode* node;
        size_t depth;
    };
    // An explicit stack instead of recursion. Children are pushed from last to first, so that the
    // first is taken first.
    std::vector<Entry> stack{{root, 0}};
    bool started = false, ended = false;
    DOMNode* last = nullptr;
    size_t visited = 0;
    while (!stack.empty() && visited++ < WebTextIterator::kMaximumNodes) {
        Entry e = stack.back();
        stack.pop_back();
        DOMNode* a = e.node;
        // Past the end, what is left on the stack is dropped, except an image that is the very
        // last entry.
        if (ended && !last && !(stack.empty() && isImage(a))) continue;
        started = started || a == startNode;
        if (started) {
            if (!a->hasChildNodes()) {
                // A link without children, such as a bare jump target, has no text to be read.
                if (isAnchor(a)) continue;
                out.push_back(Ref<DOMNode>(a));
            } else if (readWhole(a)) {
                out.push_back(Ref<DOMNode>(a));
                // The end element was taken whole, so nothing after it belongs to the page.
                if (a == endNode) break;
                continue;
            }
        }
        if (e.depth + 1 < kBooksAXMaximumDepth)
            for (DOMNode* c = a->lastChild(); c; c = c->previousSibling()) stack.push_back({c, e.depth + 1});
        if (a == endNode) {
            // When the range starts and ends in the same container, meeting it must not end the
            // walk at once: its children are the content, so the walk goes on to the last of them.
            if (startNode == endNode && a->hasChildNodes() && !readWhole(a)) last = a->lastChild();
            ended = true;
        }
        if (ended && a == last) break;
    }
    return out;
}

// ---- inserting descriptions

struct Insertion {
    size_t location, length;  // bytes of the passage
    // Empty for an inserted description, which gets the low pitch; otherwise the language of a
    // stretch of the page's own text.
    std::string language;
};

struct Passage {
    std::string text;
    std::vector<Insertion> insertions;
    // The end of the latest insertion, and the place from which the next search starts. Changes
    // are made at or after it, which keeps the insertions in order and apart and leaves the
    // recorded locations valid while the text grows.
    size_t tail() const { return insertions.empty() ? 0 : insertions.back().location + insertions.back().length; }
};

// Returns the nearest text before the node that is not blank. An empty string means there were
// text nodes but just blank ones, and no value means there were none.
std::optional<std::string> textBeforeIndex(const std::vector<Ref<DOMNode>>& nodes, size_t index) {
    bool seen = false;
    for (size_t i = index; i-- > 0;) {
        if (!isTextNode(nodes[i].get())) continue;
        seen = true;
        std::string t = collapsedSpace(static_cast<DOMText*>(nodes[i].get())->wholeText());
        if (!t.empty()) return t;
    }
    return seen ? std::optional<std::string>(std::string()) : std::nullopt;
}

void eraseAll(std::string& s, std::string_view word) {
    // An empty word would be found at the same place again and again, and the loop would not end.
    if (word.empty()) return;
    for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at)) s.erase(at, word.size());
}

std::string joinVariables(const std::string& a, const std::string& b) {
    return __VXAccessibilityStringForVariables({OBValue(a), OBValue(b), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

// Puts the image's description on a line of its own after the text that precedes it. False means
// the passage is unchanged: there is no description, or its place would be at the very end of the
// text.
bool processImage(DOMNode* image, const std::vector<Ref<DOMNode>>& nodes, size_t index, Passage& p) {
    DOMElement* e = asElement(image);
    std::string desc = e ? joinVariables(cutToCharacters(e->getAttribute("alt"), kBooksAXMaximumAltText),
                                         cutToCharacters(e->getAttribute("longDesc"), kBooksAXMaximumAltText))
                         : std::string();
    // Cut again after joining, since the two texts together can exceed the limit that each one
    // kept.
    desc = cutToCharacters(desc, kBooksAXMaximumAltText);
    if (desc.empty()) return false;
    size_t h = 0;
    if (std::optional<std::string> b = textBeforeIndex(nodes, index); b && !b->empty()) {
        std::string probe = *b;
        // The page may begin in the middle of the preceding text, so the front half is dropped
        // until the rest is found. With "The cat sat" before the image and a passage that opens
        // with "sat", it tries "The cat sat", "at sat" and then "sat", which puts h at 3.
        while (probe.size() >= 2) {
            size_t at = p.text.find(probe);
            if (at != std::string::npos) {
                h = at + probe.size();
                break;
            }
            probe = probe.substr(probe.size() / 2);
        }
    }
    const std::string word = FLAXLocString("image");
    desc = trimmed(desc);
    // Takes the word out of the description, in the user's language and in English, because the
    // label already starts with it and it would be spoken twice.
    eraseAll(desc, word);
    eraseAll(desc, "image");
    const std::string label = joinVariables(word, trimmed(desc));
    // Where the preceding text was not found, h is 0 and the description goes right after the last
    // insertion.
    const size_t pos = std::max(h, p.tail());
    if (pos < p.text.size()) {
        const size_t span = std::min<size_t>(8, p.text.size() - pos);
        // Line breaks within the next eight bytes are removed, as the label brings its own.
        std::string window = p.text.substr(pos, span);
        window.erase(std::remove(window.begin(), window.end(), '\n'), window.end());
        if (!window.empty() && window[0] == ' ') window.erase(0, 1);  // the name's own line break parts them
        p.text.replace(pos, span, window);
        p.text.insert(pos, (pos > 0 ? "\n" : "") + label + "\n");
        // The recorded part leaves out the line breaks: at position 12, a label of 10 bytes is
        // stored as {13, 10}.
        p.insertions.push_back({pos > 0 ? pos + 1 : 0, label.size(), {}});
        return true;
    }
    // A passage with no text at all becomes the label itself, so a page with just an image still
    // says something.
    if (!p.text.empty()) return false;
    p.text = label;
    p.insertions.push_back({0, label.size(), {}});
    return true;
}

std::string headingLabel(DOMElement* e) {
    static const char* const levels[] = {"heading.level.1", "heading.level.2", "heading.level.3",
                                         "heading.level.4", "heading.level.5", "heading.level.6"};
    const std::string tag = lowerName(e);
    const std::string level = e->getAttribute("aria-level");
    // Tag and aria-level are tested together for each number, so when they differ the smaller one
    // wins: an h3 with aria-level 2 is level 2. With neither, the general heading label is used.
    for (int n = 1; n <= 6; ++n)
        if (tag == "h" + std::to_string(n) || level == std::to_string(n)) return FLAXLocString(levels[n - 1]);
    return FLAXLocString("heading");
}

bool processLinkOrHeading(bool link, DOMNode* node, const std::vector<Ref<DOMNode>>& nodes, size_t index, Passage& p) {
    // Never before what was put in place already: a short name found earlier would land mid-sentence.
    size_t s = p.tail();
    // Moving past the preceding text keeps a short name from matching an earlier, unrelated word.
    // If that text is not in the passage, the search starts at the tail.
    if (std::optional<std::string> b = textBeforeIndex(nodes, index)) {
        size_t at = p.text.find(*b, p.tail());
        if (at != std::string::npos) s = at + b->size();
    }
    const std::string inner = collapsedSpace(node->textContent());
    const size_t found = inner.empty() ? std::string::npos : p.text.find(inner, s);
    // The name must be in the passage in full; one that is empty or cut off at the page's edge
    // gets no label.
    if (found == std::string::npos) return false;
    const std::string label = link ? FLAXLocString("link") : headingLabel(static_cast<DOMElement*>(node));
    const size_t at = found + inner.size();
    // If the label is "link", the link "Home" before " page" becomes "Home, link page". Before a
    // letter or a full stop, a space is added after the label.
    const bool spaced = at == p.text.size() || isSpace(static_cast<unsigned char>(p.text[at]));
    const std::string inserted = ", " + label + (spaced ? "" : " ");
    p.text.insert(at, inserted);
    p.insertions.push_back({at, inserted.size(), {}});
    return true;
}

// The UTF-16 offsets of every insertion's ends, found in one walk over the passage: a page with many
// images and links would otherwise walk the whole text again for each of them.
class UTF16Offsets {
public:
    UTF16Offsets(std::string_view text, const std::vector<Insertion>& insertions) : _size(text.size()) {
        for (const Insertion& i : insertions) {
            // Held within the text, in the same way as at() does, so the two agree.
            _bytes.push_back(std::min(i.location, text.size()));
            _bytes.push_back(std::min(i.location + i.length, text.size()));
        }
        std::sort(_bytes.begin(), _bytes.end());
        _bytes.erase(std::unique(_bytes.begin(), _bytes.end()), _bytes.end());
        size_t previous = 0;
        uint64_t units = 0;
        for (size_t b : _bytes) {
            // Counts just the stretch since the previous end and adds it up, which is why the ends
            // are sorted and made unique first. In "é, link" the byte offset 2 is the UTF-16
            // offset 1.
            units += obUTF16Offset(text.substr(previous), b - previous);
            _units.push_back(units);
            previous = b;
        }
    }
    // Must be asked for an end that was given to the constructor: offsets exist for those alone,
    // and another byte would yield the next end's value or run past the list.
    uint64_t at(size_t byte) const {
        const auto found = std::lower_bound(_bytes.begin(), _bytes.end(), std::min(byte, _size));
        return _units[size_t(found - _bytes.begin())];
    }

private:
    size_t _size;
    std::vector<size_t> _bytes;
    std::vector<uint64_t> _units;
};

// Takes the page's text, then walks its visible nodes in order and lets each add its label or
// language. The result is a plain string if nothing was marked, otherwise an attributed one.
OBValue insertDescriptions(OBObject* self, DOMRange* range, const std::optional<std::string>& given) {
    Passage p;
    // The bytes are cut before the white space is collapsed, so an overlong page costs no more
    // than the limit. A given text takes the place of the range's own.
    p.text = collapsedSpace(cutToBytes(given ? *given : (range ? range->text() : std::string()), kBooksAXMaximumPageText));
    const std::vector<Ref<DOMNode>> nodes = visibleNodes(range);
    // Labels make the passage grow; this stops the work once it reaches twice the page limit.
    for (size_t i = 0; i < nodes.size() && p.text.size() < 2 * kBooksAXMaximumPageText; ++i) {
        DOMNode* n = nodes[i].get();
        if (asElement(n)) {
            // The order decides for an element that fits several: an image comes before a link,
            // and a link before a heading.
            if (isImage(n)) processImage(n, nodes, i, p);
            else if (isAnchor(n) || hasRole(n, "link")) processLinkOrHeading(true, n, nodes, i, p);
            else if (isHeadingElement(n) || hasRole(n, "heading")) processLinkOrHeading(false, n, nodes, i, p);
        } else if (isTextNode(n)) {
            const std::string whole = collapsedSpace(static_cast<DOMText*>(n)->wholeText());
            const size_t at = whole.empty() ? std::string::npos : p.text.find(whole, p.tail());
            if (at == std::string::npos) continue;
            std::string language = obSend<std::string>(self, obSel("_languageForNode:"), Ref<OBObject>(n));
            // The text stays as it is, but the entry moves the tail behind this node, so a later
            // search does not match inside it.
            if (!language.empty()) p.insertions.push_back({at, whole.size(), language});
        }
    }
    if (p.insertions.empty()) return OBValue(p.text);
    Ref<UXAccessibilityAttributedString> out = UXAccessibilityAttributedString::make(p.text);
    // Made after the last change to the text, as the offsets hold for the finished passage alone.
    // The attributes need UTF-16 units while the insertions count bytes.
    const UTF16Offsets offsets(p.text, p.insertions);
    for (const Insertion& i : p.insertions) {
        const uint64_t from = offsets.at(i.location);
        const OBRange units{from, offsets.at(i.location + i.length) - from};
        if (!i.language.empty()) out->setAttribute(OBValue(i.language), std::string(UXAccessibilityTokenLanguage), units);
        else out->setAttribute(OBValue(true), std::string(UXAccessibilityTokenLowPitch), units);
    }
    return OBValue(out);
}

OBValue insertDescriptionsMethod(OBObject* self, OBSel, Ref<OBObject> range, OBValue text) {
    std::optional<std::string> given;
    // Anything but a string counts as no text, and the range's own is used; an empty string is
    // taken as given.
    if (text.isString()) given = text.string();
    return insertDescriptions(self, dynamic_cast<DOMRange*>(range.get()), given);
}

std::vector<Ref<OBObject>> visibleNodesMethod(OBObject*, OBSel, Ref<OBObject> range) {
    std::vector<Ref<OBObject>> out;
    for (Ref<DOMNode>& n : visibleNodes(dynamic_cast<DOMRange*>(range.get()))) out.push_back(std::move(n));
    return out;
}

// ---- line markers

// The start and end markers of the line at the point of the document view, or none.
std::pair<Ref<WebAccessibilityTextMarker>, Ref<WebAccessibilityTextMarker>> lineAt(OBObject* self, GFPoint point) {
    auto* wrapper = static_cast<WebAccessibilityObjectWrapper*>(self);
    Ref<WebAccessibilityTextMarker> at = wrapper->markerForPoint(point);
    // The end is found first and the start from it, so both belong to the same line. The start can
    // be missing while the end is there, so callers check what they use.
    Ref<WebAccessibilityTextMarker> end = at ? wrapper->lineEndMarker(at.get()) : nullptr;
    Ref<WebAccessibilityTextMarker> start = end ? wrapper->lineStartMarker(end.get()) : nullptr;
    return {start, end};
}

bool isNilMarker(OBObject* self, WebAccessibilityTextMarker* marker) {
    return !marker || obSend<bool>(self, obSel("_accessibilityIsTextMarkerNil:"), OBValue(marker->data()));
}

std::string pageContentThroughLineMarkers(OBObject* self, OBSel) {
    if (!documentView(self)) return {};
    const GFRect r = visibleDocumentBounds(self);
    auto* wrapper = static_cast<WebAccessibilityObjectWrapper*>(self);
    std::vector<std::string> lines;
    std::string previous;
    // Samples the page every 15 points, 10 points in from the left, and stops 25 above the bottom.
    // A tall line is hit more than once, which the comparison with the previous line below makes
    // up for.
    for (float y = float(r.origin.y); y <= GFRectGetMaxY(r) - 25; y += 15) {
        auto [start, end] = lineAt(self, {r.origin.x + 10, y});
        if (!start || !end) continue;
        OBValue pieces = wrapper->arrayOfTextForTextMarkers({start, end});
        if (!pieces.isArray() || pieces.array().empty()) continue;
        std::string line;
        bool labelled = false;
        for (const OBValue& piece : pieces.array()) {
            // A piece that is not a string is an object, and its accessibility label is read in
            // its place.
            std::string part = piece.isString() ? trimmed(piece.string(), false)
                                                : obSend<std::string>(piece.objectPointer(), obSel("accessibilityLabel"));
            labelled = labelled || (!piece.isString() && !part.empty());
            if (!part.empty()) line += (line.empty() ? "" : " ") + part;
        }
        // A line with a labelled object ends in a comma, which sets it off from the next one.
        line += labelled ? ", " : " ";
        // Skips a line already contained in the one before it. A blank line goes the same way,
        // since an empty string is found in whatever came before.
        if (!previous.empty() && previous.find(trimmed(line)) != std::string::npos) continue;
        lines.push_back(line);
        previous = line;
    }
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return cutToBytes(out, kBooksAXMaximumPageText);
}

std::vector<Ref<OBObject>> pageTextMarkerRange(OBObject* self, OBSel) {
    auto* view = dynamic_cast<UXView*>(documentView(self).get());
    if (!view) return {};
    const GFRect b = view->bounds();
    const double x = horizontalOffset(nearestWebView(self)) + 10;
    Ref<WebAccessibilityTextMarker> start;
    // Goes down in steps of 5 points until a line yields a real start marker. A marker that exists
    // but is nil is passed over.
    for (double y = b.origin.y; y < GFRectGetMaxY(b) && !start; y += kProbe) {
        auto [s, e] = lineAt(self, {x, y});
        if (s && !isNilMarker(self, s.get())) start = s;
    }
    if (!start) return {};
    auto [ignored, end] = lineAt(self, {x, GFRectGetMaxY(b) - 25});
    // Without a line near the bottom, the result holds the start alone, so callers must not count
    // on two entries.
    if (!end) return {start};
    return {start, end};
}

// ---- content

OBValue retrievePageContent(OBObject* self, OBSel) {
    Ref<DOMRange> range = obSend<Ref<DOMRange>>(self, obSel("_axStartRangeOfCurrentPage"));
    OBValue content = insertDescriptions(self, range.get(), std::nullopt);
    // The slower line-by-line reading is used when both signs agree: the range is missing or
    // covers no area, and nothing would be spoken. Text that was found is kept even if its box is
    // empty.
    if ((!range || GFRectIsEmpty(range->boundingBox())) && spokenText(content).empty())
        return OBValue(obSend<std::string>(self, obSel("_accessibilityRetrievePageContentThroughLineMarkers")));
    return content;
}

// Wraps plain content, so that a page with attributes can be joined to one without them.
Ref<UXAccessibilityAttributedString> attributed(const OBValue& v) {
    if (auto a = v.objectAs<UXAccessibilityAttributedString>()) return a;
    return UXAccessibilityAttributedString::make(spokenText(v));
}

OBValue contentOf(const Ref<OBObject>& root, const char* selector) {
    return root ? obSend<OBValue>(root.get(), obSel(selector)) : OBValue();
}

OBValue pageContent(OBObject* self, OBSel) {
    if (isInPictureBook(self)) return {};
    const OBValue left = contentOf(leftPageRoot(self), "_accessibilityRetrievePageContent");
    const OBValue right = contentOf(rightPageRoot(self), "_accessibilityRetrievePageContent");
    const bool leftAttributed = left.objectAs<UXAccessibilityAttributedString>() != nullptr;
    const bool rightAttributed = right.objectAs<UXAccessibilityAttributedString>() != nullptr;
    // Attributed text is used when at least one side has it; two plain sides are joined as
    // strings, an absent one as empty text.
    if (!leftAttributed && !rightAttributed) return OBValue(joinVariables(spokenText(left), spokenText(right)));
    if (left.isNull()) return right;
    if (right.isNull()) return left;
    return OBValue(UXAccessibilityAttributedString::joined(*attributed(left), *attributed(right)));
}

std::string pictureBookPageContent(OBObject* self, OBSel) {
    UXWebView* view = nearestWebView(self);
    DOMDocument* document = documentOf(view);
    if (!document || !document->geometry()) return {};
    // Without a browser view, the rectangle is empty.
    Ref<WebTextIterator> it = WebTextIterator::makeForRect(document, view->browserView() ? GFRect{{0, 0}, view->bounds().size} : GFRect{});
    Ref<DOMRange> range = it && !it->atEnd() ? it->currentRange() : nullptr;
    DOMNode* start = range ? range->startContainer() : nullptr;
    DOMNode* body = start;
    // Climbs from the first text found to the body, since a picture-book page is read whole and
    // not by what is visible. If no body turns up, the first node's own text is used.
    for (size_t depth = 0; body && lowerName(body) != "body" && depth < kBooksAXMaximumDepth; ++depth) body = body->parentNode();
    std::string text;
    if (body && lowerName(body) == "body") {
        // Start and end are both put on the body, and visibleNodes then walks from it to its last
        // child. The text is passed along separately, because this range is empty.
        range->setStart_offset(body, 0);
        range->setEnd_offset(body, 0);
        text = body->textContent();
    } else if (start) {
        text = start->textContent();
    }
    text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
    return spokenText(insertDescriptions(self, range.get(), cutToBytes(text, kBooksAXMaximumPageText)));
}

std::string pictureBookContent(OBObject* self, OBSel) {
    auto side = [](const Ref<OBObject>& root) {
        return root ? obSend<std::string>(root.get(), obSel("_accessibilityRetrievePictureBookContent")) : std::string();
    };
    return joinVariables(side(leftPageRoot(self)), side(rightPageRoot(self)));
}

std::string chapterContent(OBObject* self, OBSel) {
    OBValue range = vxaxValueForKey(self, "_accessibilityTextMarkerRange");
    std::vector<Ref<OBObject>> markers;
    if (range.isArray())
        for (const OBValue& m : range.array()) markers.push_back(m.object());
    OBValue pieces = static_cast<WebAccessibilityObjectWrapper*>(self)->arrayOfTextForTextMarkers(markers);
    std::string out;
    if (pieces.isArray())
        for (const OBValue& piece : pieces.array()) {
            // Tested before a piece is added, so the text can go over the limit by one piece; the
            // cut at the end brings it back.
            if (out.size() > kBooksAXMaximumPageText) break;
            out += piece.isString() ? piece.string() : obSend<std::string>(piece.objectPointer(), obSel("accessibilityLabel"));
        }
    return cutToBytes(out, kBooksAXMaximumPageText);
}

// ---- language

std::string languageAttributeValue(OBObject*, OBSel, Ref<OBObject> node) {
    DOMElement* e = asElement(dynamic_cast<DOMNode*>(node.get()));
    if (!e) return {};
    // lang comes first, and xml:lang counts when it is missing or empty. A node that is not an
    // element has no language of its own.
    std::string lang = e->getAttribute("lang");
    return lang.empty() ? e->getAttribute("xml:lang") : lang;
}

std::string languageForNode(OBObject* self, OBSel, Ref<OBObject> node) {
    auto* n = dynamic_cast<DOMNode*>(node.get());
    // The nearest ancestor with a language decides. A text node has none itself, so the search
    // moves on to its parent element.
    for (size_t depth = 0; n && depth < kBooksAXMaximumDepth; ++depth, n = n->parentElement()) {
        std::string lang = languageAttributeValue(self, {}, Ref<OBObject>(n));
        if (!lang.empty()) return lang;
    }
    return {};
}

std::string accessibilityLanguage(OBObject* self, OBSel) {
    OBValue cached = _axAssociatedObjectForKey(self, OBValue("AXLanguage"));
    // An empty result is stored as well, so a book without a language is looked up once and not at
    // each call.
    if (cached.isString()) return cached.string();
    DOMDocument* document = documentOf(nearestWebView(self));
    std::string lang;
    if (document) lang = languageAttributeValue(self, {}, Ref<OBObject>(document->documentElement()));
    // The root element comes before the body, and the book's own language is asked for when
    // neither states one.
    if (lang.empty() && document && document->body()) lang = languageAttributeValue(self, {}, Ref<OBObject>(document->body()));
    if (lang.empty()) {
        Ref<OBObject> controller = bookViewController(self);
        Ref<OBObject> asset = controller ? vxaxValueForKey(controller.get(), "asset").object() : nullptr;
        if (asset) lang = vxaxValueForKey(asset.get(), "bookLanguage").stringValue();
    }
    _axSetAssociatedObject(self, OBValue(lang), OBValue("AXLanguage"));
    return lang;
}

bool bookShowsDualPagesMethod(OBObject* self, OBSel) { return bookShowsDualPages(self); }
bool elementIsShowingDualPagesMethod(OBObject* self, OBSel) { return elementIsShowingDualPages(self); }
double marginToWebViewMethod(OBObject* self, OBSel) { return marginToWebView(self); }

Ref<OBObject> leftRoot(OBObject* self, OBSel) { return leftPageRoot(self); }
Ref<OBObject> rightRoot(OBObject* self, OBSel) { return rightPageRoot(self); }

}  // namespace

void addContentMethods(VXAccessibilitySafeCategoryDefinition& d) {
    // The functions above reach several of these by selector, some on the left and right page
    // roots, so a changed name must be changed where it is sent too.
    d.method("_accessibilityPageTextMarkerRange", &pageTextMarkerRange)
        .method("_accessibilityDetermineVisibleNodes:", &visibleNodesMethod)
        .method("_accessibilityInsertOtherObjectDescriptions:optionalTextContent:", &insertDescriptionsMethod)
        .method("_accessibilityRetrievePageContentThroughLineMarkers", &pageContentThroughLineMarkers)
        .method("_accessibilityRetrievePictureBookContent", &pictureBookPageContent)
        .method("_accessibilityBookShowsDualPages", &bookShowsDualPagesMethod)
        .method("_accessibilityElementIsShowingDualPages", &elementIsShowingDualPagesMethod)
        .method("_axMarginToWebView", &marginToWebViewMethod)
        .method("_axStartRangeOfCurrentPage", &startRangeOfCurrentPage)
        .method("_accessibilityRetrievePageContent", &retrievePageContent)
        .method("_languageAttributeValue:", &languageAttributeValue)
        .method("_languageForNode:", &languageForNode)
        .method("accessibilityLanguage", &accessibilityLanguage)
        .method("_rightPageRootWebElement", &rightRoot)
        .method("_leftPageRootWebElement", &leftRoot)
        .method("_accessibilityPictureBookContent", &pictureBookContent)
        .method("_accessibilityPageContent", &pageContent)
        .method("_accessibilityChapterContent", &chapterContent);
}

}  // namespace booksax
