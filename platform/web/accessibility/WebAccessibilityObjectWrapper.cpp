/*
 * Presents DOM nodes to a screen reader as objects with a role, label, frame, children and text
 * markers. A public method sends its selector through the runtime and lands in the matching impl_
 * method unless a category has replaced it; impl_ methods ask one another the same way, so a
 * replaced role also changes the traits. Text methods walk the tree in document order past unread
 * subtrees. Marker offsets are UTF-8 bytes while layout counts UTF-16 units, so they are converted
 * at that border. A wrapper refers to its node weakly and must check that it is still there.
 */
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper+BookReading.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNode.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <cctype>

OB_REGISTERS(WebAccessibilityObjectWrapper);

namespace {

// Used by its address. wrapperForNode stores under it, and unregisterWrappers reads it directly to
// find wrappers that already exist.
const char wrapperKey = 0;

// std::isspace is undefined for negative values, and a byte of a multi-byte UTF-8 character is
// negative where char is signed, hence the cast.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lowerName(const DOMNode* node) {
    std::string name = node->localName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// Callers step over the children of such an element as well, so a title inside the head is not
// read either.
bool isUnread(const DOMNode* node) {
    if (node->nodeType() != DOM_ELEMENT_NODE) return false;
    const std::string name = lowerName(node);
    return name == "script" || name == "style" || name == "head" || name == "template";
}

bool isText(const DOMNode* node) {
    return node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE;
}

// The cast is unchecked, so isText must hold for the node. The reference points into the node and
// must not outlive it or a change of its text.
const std::string& textOf(const DOMNode* node) { return static_cast<const DOMCharacterData*>(node)->data(); }

// An empty string counts as blank.
bool isBlank(const std::string& s) { return std::all_of(s.begin(), s.end(), isSpace); }

// The next text node in document order after node (or node itself when asked), skipping what is not read.
DOMNode* textFrom(DOMNode* node, bool includeSelf) {
    // An unread starting node is left without entering its children. No subtree bounds the walk,
    // which runs on to the end of the document, so a caller that cares must check where the result
    // lies.
    DOMNode* at = includeSelf ? node : (isUnread(node) ? node->traverseNextSkippingChildren() : node->traverseNext());
    while (at && !isText(at)) at = isUnread(at) ? at->traverseNextSkippingChildren() : at->traverseNext();
    return at;
}

std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (isSpace(c)) {
            // A blank is only noted here and written before the next visible character, which
            // drops leading and trailing ones: "  a   b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The first non-blank character at or after (node, offset), crossing text nodes; skipWord first passes the
// rest of the word the position is in.
Ref<WebAccessibilityTextMarker> wordStart(DOMNode* node, size_t offset, bool skipWord) {
    // For "aaaa bbbb" from offset 0 with skipWord, i passes the word to 4 and the blank to 5,
    // where the marker is made. Later text nodes start at offset 0.
    for (DOMNode* text = textFrom(node, true); text; text = textFrom(text, false), offset = 0) {
        const std::string& s = textOf(text);
        // The text may have become shorter since the marker was made, so an offset past the end is
        // clamped to it.
        size_t i = std::min(offset, s.size());
        if (skipWord) {
            while (i < s.size() && !isSpace(s[i])) ++i;
            // The text ended inside the word, so skipWord stays on and the rest is passed in the
            // next text node: from "wo" followed by "rd x" the marker lands on x.
            if (i == s.size()) continue;
            skipWord = false;
        }
        while (i < s.size() && isSpace(s[i])) ++i;
        // If just blanks were left, the loop goes on with skipWord off, so after "dddd " the first
        // word of the next text node is taken and not passed.
        if (i < s.size()) return WebAccessibilityTextMarker::make(text, int64_t(i));
    }
    return {};
}

}  // namespace

Ref<WebAccessibilityObjectWrapper> WebAccessibilityObjectWrapper::wrapperForNode(DOMNode* node) {
    if (!node) return {};
    // Returning the kept wrapper gives a node one identity: pointers can be compared, and what is
    // stored on the wrapper, such as its container, is found again.
    if (auto kept = obGetAssociatedObject(node, &wrapperKey).objectAs<WebAccessibilityObjectWrapper>()) return kept;
    Ref<WebAccessibilityObjectWrapper> w = adopt(new WebAccessibilityObjectWrapper());
    w->_node = node;
    obSetAssociatedObject(node, &wrapperKey, OBValue(w));
    return w;
}

// Empty once the node is gone; otherwise the returned reference keeps the node alive while the
// caller works on it.
Ref<DOMNode> WebAccessibilityObjectWrapper::node() const { return _node.lock(); }

namespace {

// The document node has no ownerDocument, so it is used as its own document. A node without a
// document falls back to DOMGeometry::none().
DOMGeometry* geometryOf(const DOMNode* node) {
    DOMDocument* document = node ? node->ownerDocument() : nullptr;
    if (!document && node && node->nodeType() == DOM_DOCUMENT_NODE) document = static_cast<DOMDocument*>(const_cast<DOMNode*>(node));
    return document ? document->geometry() : &DOMGeometry::none();
}

// A marker at a layout position (a UTF-16 offset in a text node).
Ref<WebAccessibilityTextMarker> markerAtPosition(DOMNode* node, uint64_t utf16Offset) {
    if (!node || !isText(node)) return {};
    const std::string& s = textOf(node);
    // In "éa" the layout offset 1 becomes byte 2, as the first letter takes two bytes. An offset
    // that cannot be converted becomes the end of the text.
    uint64_t offset = obUTF8Offset(s, utf16Offset);
    return WebAccessibilityTextMarker::make(node, int64_t(offset == OBNotFound ? s.size() : offset));
}

// The last position of the node's text, skipping what is not read; none when it has no text.
Ref<WebAccessibilityTextMarker> textEnd(DOMNode* node) {
    DOMNode* last = nullptr;
    DOMNode* stop = node->traverseNextSkippingChildren();
    for (DOMNode* t = textFrom(node, true); t && t != stop; t = textFrom(t, false))
        if (!isBlank(textOf(t))) last = t;
    // The offset is one past the last byte, so a range ending here takes in that text node's
    // trailing blanks.
    return last ? WebAccessibilityTextMarker::make(last, int64_t(textOf(last).size())) : nullptr;
}

// The outermost element to read from node up to top (256 levels at most): a link or a heading reads
// whole, not its text alone. None when there is none.
Ref<OBObject> outermostElement(DOMNode* node, const DOMNode* top) {
    // found is overwritten on the way up, so the highest match wins: from text in a link in a
    // heading it becomes the text, then the link, then the heading.
    Ref<OBObject> found;
    for (int depth = 0; node && depth < 256; node = node->parentNode(), ++depth) {
        Ref<WebAccessibilityObjectWrapper> w = WebAccessibilityObjectWrapper::wrapperForNode(node);
        if (w->isElement()) found = w;
        // Tested after isElement, so top itself can be the answer.
        if (node == top) break;
    }
    return found;
}

// Visits the read nodes from the first marker's to the second's in document order, each text node with its
// part between them; false when either is gone or they are out of order.
bool between(const std::vector<Ref<OBObject>>& markers, const std::function<void(DOMNode*, std::string_view)>& visit) {
    if (markers.size() != 2) return false;
    auto* start = dynamic_cast<WebAccessibilityTextMarker*>(markers[0].get());
    auto* end = dynamic_cast<WebAccessibilityTextMarker*>(markers[1].get());
    Ref<DOMNode> from = start ? start->liveNode() : nullptr;
    Ref<DOMNode> to = end ? end->liveNode() : nullptr;
    // Within one node the offsets decide the order; equal ones pass and give an empty part.
    if (!from || !to || (from == to && start->offset() > end->offset())) return false;
    if (from != to && !from->ownerDocument()->contains(to.get())) return false;
    // Out of order unless the end follows the start.
    bool reached = false;
    // This pass reports nothing, so a failure is known before the callback has seen any part and
    // no caller gets half a range. An end inside a skipped subtree is not reached and fails as
    // well.
    for (DOMNode* at = from.get(); at && !reached; at = isUnread(at) ? at->traverseNextSkippingChildren() : at->traverseNext())
        reached = at == to.get();
    if (!reached) return false;
    // Needs no null test because the first pass has shown that the end lies ahead. For that to
    // hold, both loops must step the same way and the callback must not alter the tree.
    for (DOMNode* at = from.get();; at = isUnread(at) ? at->traverseNextSkippingChildren() : at->traverseNext()) {
        if (isText(at)) {
            const std::string& s = textOf(at);
            // Offsets are forced into the current text, since substr throws when its start is past
            // the end. From 10 to 15 in "aaaa bbbb cccc dddd " the part is "cccc "; a text node
            // between the two gives its whole text.
            size_t a = at == from.get() ? std::min<size_t>(size_t(std::max<int64_t>(0, start->offset())), s.size()) : 0;
            size_t b = at == to.get() ? std::min<size_t>(size_t(std::max<int64_t>(0, end->offset())), s.size()) : s.size();
            // The view points into the node's own string, so a callback must copy what it wants to
            // keep.
            visit(at, std::string_view(s).substr(a, b > a ? b - a : 0));
        } else if (!isUnread(at)) {
            // Elements bring no text of their own but are still reported, which is how images
            // reach the array of pieces.
            visit(at, {});
        }
        if (at == to.get()) return true;
    }
}

// The selector is a string, so the compiler cannot check that R and the arguments fit the
// registered method; keep them in step by hand.
template <class R, class... A>
R ask(WebAccessibilityObjectWrapper* self, const char* selector, A... args) {
    return obSend<R>(self, obSel(selector), args...);
}

}  // namespace

std::string WebAccessibilityObjectWrapper::role() { return ask<std::string>(this, "accessibilityRole"); }
std::string WebAccessibilityObjectWrapper::label() { return ask<std::string>(this, "accessibilityLabel"); }
uint64_t WebAccessibilityObjectWrapper::traits() { return ask<uint64_t>(this, "accessibilityTraits"); }
bool WebAccessibilityObjectWrapper::isElement() { return ask<bool>(this, "isAccessibilityElement"); }
GFRect WebAccessibilityObjectWrapper::frame() { return ask<GFRect>(this, "accessibilityFrame"); }
std::vector<Ref<OBObject>> WebAccessibilityObjectWrapper::children() {
    return ask<std::vector<Ref<OBObject>>>(this, "accessibilityElements");
}
Ref<OBObject> WebAccessibilityObjectWrapper::postProcessHitTest(GFPoint point) {
    return ask<Ref<OBObject>>(this, "accessibilityPostProcessHitTest:", point);
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::startTextMarker() {
    return ask<Ref<WebAccessibilityTextMarker>>(this, "startTextMarker");
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::nextMarkerForMarker(WebAccessibilityTextMarker* marker) {
    return ask<Ref<WebAccessibilityTextMarker>>(this, "nextMarkerForMarker:", marker);
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::markerForPoint(GFPoint point) {
    return ask<Ref<WebAccessibilityTextMarker>>(this, "_accessibilityMarkerForPoint:", point);
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::lineStartMarker(WebAccessibilityTextMarker* marker) {
    return ask<Ref<WebAccessibilityTextMarker>>(this, "_accessibilityLineStartMarker:", marker);
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::lineEndMarker(WebAccessibilityTextMarker* marker) {
    return ask<Ref<WebAccessibilityTextMarker>>(this, "_accessibilityLineEndMarker:", marker);
}
std::vector<Ref<OBObject>> WebAccessibilityObjectWrapper::textMarkerRange() {
    return ask<std::vector<Ref<OBObject>>>(this, "_accessibilityTextMarkerRange");
}
std::string WebAccessibilityObjectWrapper::stringForTextMarkers(const std::vector<Ref<OBObject>>& markers) {
    return ask<std::string>(this, "stringForTextMarkers:", markers);
}
OBValue WebAccessibilityObjectWrapper::arrayOfTextForTextMarkers(const std::vector<Ref<OBObject>>& markers) {
    return ask<OBValue>(this, "accessibilityArrayOfTextForTextMarkers:", markers);
}
Ref<OBObject> WebAccessibilityObjectWrapper::objectForTextMarker(WebAccessibilityTextMarker* marker) {
    return ask<Ref<OBObject>>(this, "accessibilityObjectForTextMarker:", marker);
}
bool WebAccessibilityObjectWrapper::activate() { return ask<bool>(this, "_accessibilityActivate"); }

std::string WebAccessibilityObjectWrapper::impl_role() {
    Ref<DOMNode> n = node();
    if (!n) return {};
    if (n->nodeType() == DOM_DOCUMENT_NODE) return "WebArea";
    if (isText(n.get())) return "StaticText";
    const std::string name = lowerName(n.get());
    // Accepts h1 to h6 and nothing else: "hr" has the length but fails on its second character and
    // ends as Group.
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return "Heading";
    // An anchor without href leads nowhere, so it falls through to Group.
    if (name == "a" && static_cast<DOMElement*>(n.get())->hasAttribute("href")) return "Link";
    if (name == "img") return "Image";
    if (name == "p") return "Paragraph";
    if (name == "ul" || name == "ol") return "List";
    if (name == "li") return "ListItem";
    return "Group";
}

std::string WebAccessibilityObjectWrapper::impl_label() {
    Ref<DOMNode> n = node();
    if (!n) return {};
    // An image has no text content, so its alternative text serves as the label.
    if (role() == "Image") return static_cast<DOMElement*>(n.get())->getAttribute("alt");
    // Line breaks and indentation collapse to single blanks, so the label does not depend on how
    // the markup is wrapped.
    return collapsed(isText(n.get()) ? textOf(n.get()) : n->textContent());
}

uint64_t WebAccessibilityObjectWrapper::impl_traits() {
    // The names compared below must match those that impl_role returns; an unlisted role has no
    // trait.
    const std::string r = role();
    if (r == "Heading") return UXAccessibilityTraitHeader;
    if (r == "Link") return UXAccessibilityTraitLink;
    if (r == "Image") return UXAccessibilityTraitImage;
    if (r == "StaticText") return UXAccessibilityTraitStaticText;
    return UXAccessibilityTraitNone;
}

bool WebAccessibilityObjectWrapper::impl_isElement() {
    const std::string r = role();
    // Paragraphs, lists and groups are left out, so the text, links and images inside them are
    // read instead. A heading without text is no element, and the label is fetched for headings
    // alone.
    return r == "StaticText" || r == "Link" || r == "Image" || (r == "Heading" && !label().empty());
}

GFRect WebAccessibilityObjectWrapper::impl_frame() {
    Ref<DOMNode> n = node();
    if (!n) return {};
    // The document node is measured by its root element. Without a root, or without a box, the
    // answer is the zero rectangle.
    if (n->nodeType() == DOM_DOCUMENT_NODE) n = static_cast<DOMDocument*>(n.get())->documentElement();
    return n ? geometryOf(n.get())->boundingBox(n.get(), true).value_or(GFRect{}) : GFRect{};
}

std::vector<Ref<OBObject>> WebAccessibilityObjectWrapper::impl_children() {
    std::vector<Ref<OBObject>> out;
    Ref<DOMNode> n = node();
    if (!n) return out;
    for (DOMNode* c = n->firstChild(); c; c = c->nextSibling()) {
        // Blank text between tags would otherwise be listed as static text with an empty label.
        if (isUnread(c) || (isText(c) && isBlank(textOf(c)))) continue;
        // Drops comments and processing instructions, which are neither elements nor text.
        if (c->nodeType() != DOM_ELEMENT_NODE && !isText(c)) continue;
        out.push_back(wrapperForNode(c));
    }
    return out;
}

Ref<OBObject> WebAccessibilityObjectWrapper::impl_postProcessHitTest(GFPoint point) {
    Ref<DOMNode> n = node();
    if (!n) return {};
    DOMGeometry* geometry = geometryOf(n.get());
    // Text under the point first (its own box holds the point), else the element there.
    DOMNode* hit = nullptr;
    // The position found can be the nearest one to a point that lies beside the text, a property
    // lineEdge relies on, so the text counts as hit only if one of its line boxes holds the point.
    if (auto position = geometry->positionAtPoint(point))
        for (const GFRect& r : geometry->lineBoxRects(position->first))
            if (GFRectContainsPoint(r, point)) hit = position->first;
    if (!hit) hit = geometry->elementAtPoint(point);
    // A hit outside this node's subtree is answered with the wrapper itself, and so is one with
    // nothing to read between the hit and this node. Null therefore means that the node is gone.
    if (!hit || (hit != n.get() && !n->contains(hit))) return Ref<OBObject>(this);
    Ref<OBObject> found = outermostElement(hit, n.get());
    return found ? found : Ref<OBObject>(this);
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::impl_startTextMarker() {
    Ref<DOMNode> n = node();
    if (!n) return {};
    Ref<WebAccessibilityTextMarker> m = wordStart(n.get(), 0, false);
    Ref<DOMNode> at = m ? m->liveNode() : nullptr;
    // wordStart runs on past a node without visible text: for an image it would find the first
    // word after it. The containment test turns that into no marker.
    return at && (at == n || n->contains(at.get())) ? m : nullptr;
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::impl_nextMarkerForMarker(WebAccessibilityTextMarker* marker) {
    Ref<DOMNode> at = marker ? marker->liveNode() : nullptr;
    if (!at) return {};
    // A marker on an element has no word to finish, so the first word from there on counts as the
    // next.
    if (!isText(at.get())) return wordStart(at.get(), 0, false);
    // From offset 0 in "aaaa bbbb" this gives offset 5. The search is not tied to this wrapper's
    // node and can leave it; after the document's last word there is no marker.
    return wordStart(at.get(), size_t(std::max<int64_t>(0, marker->offset())), true);
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::impl_markerForPoint(GFPoint point) {
    Ref<DOMNode> n = node();
    if (!n) return {};
    // The node serves to find the document's geometry, so the marker may lie outside the node.
    auto position = geometryOf(n.get())->positionAtPoint(point);
    return position ? markerAtPosition(position->first, position->second) : nullptr;
}

// The line's far edges: the positions nearest a point level with the caret, far to either side.
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::lineEdge(WebAccessibilityTextMarker* marker, bool end) {
    Ref<DOMNode> at = marker ? marker->liveNode() : nullptr;
    if (!at || !isText(at.get())) return {};
    DOMGeometry* geometry = geometryOf(at.get());
    const std::string& s = textOf(at.get());
    // The marker holds bytes and the caret is asked for in UTF-16 units; the offset is clamped to
    // the text before it is converted.
    auto caret = geometry->caretRect(at.get(), obUTF16Offset(s, std::min<size_t>(size_t(marker->offset()), s.size())));
    if (!caret) return {};
    constexpr double far = 1e7;
    // Taking the middle of the caret's height keeps the point level with its own line and off the
    // border to the next.
    auto position = geometry->positionAtPoint({end ? far : -far, GFRectGetMidY(*caret)});
    return position ? markerAtPosition(position->first, position->second) : nullptr;
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::impl_lineStartMarker(WebAccessibilityTextMarker* marker) {
    return lineEdge(marker, false);
}
Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::impl_lineEndMarker(WebAccessibilityTextMarker* marker) {
    return lineEdge(marker, true);
}

std::vector<Ref<OBObject>> WebAccessibilityObjectWrapper::impl_textMarkerRange() {
    Ref<DOMNode> n = node();
    // Asked through the runtime, so a replaced startTextMarker moves the range too. The result is
    // a pair or nothing, as methods taking markers expect exactly two.
    Ref<WebAccessibilityTextMarker> start = n ? startTextMarker() : nullptr;
    Ref<WebAccessibilityTextMarker> end = start ? textEnd(n.get()) : nullptr;
    if (!start || !end) return {};
    return {start, end};
}

std::string WebAccessibilityObjectWrapper::impl_stringForTextMarkers(const std::vector<Ref<OBObject>>& markers) {
    std::string text;
    // Parts are joined first and collapsed once, so a blank at a node's edge survives: "dddd " and
    // "eeee" give "dddd eeee", where collapsing each alone would lose it.
    if (!between(markers, [&](DOMNode*, std::string_view part) { text += part; })) return {};
    return collapsed(text);
}

OBValue WebAccessibilityObjectWrapper::impl_arrayOfTextForTextMarkers(const std::vector<Ref<OBObject>>& markers) {
    OBArray pieces;
    bool ok = between(markers, [&](DOMNode* node, std::string_view part) {
        if (isText(node)) {
            // A text node gives at most one piece, and a blank one none; an image goes in as its
            // wrapper, at its place in reading order.
            std::string piece = collapsed(std::string(part));
            if (!piece.empty()) pieces.push_back(OBValue(std::move(piece)));
        } else if (lowerName(node) == "img") {
            pieces.push_back(OBValue(wrapperForNode(node)));
        }
    });
    // An empty array means a valid range with nothing to read; an empty value means that the
    // markers were refused.
    return ok ? OBValue(std::move(pieces)) : OBValue();
}

Ref<OBObject> WebAccessibilityObjectWrapper::impl_objectForTextMarker(WebAccessibilityTextMarker* marker) {
    Ref<DOMNode> at = marker ? marker->liveNode() : nullptr;
    // The climb goes up to the document, so a marker in a link's text gives the link, or a heading
    // around it.
    return at ? outermostElement(at.get(), at->ownerDocument()) : nullptr;
}

bool WebAccessibilityObjectWrapper::impl_activate() {
    Ref<DOMNode> n = node();
    if (!n) return false;
    // An element is clicked as a tap clicks it, so a link is followed the way the page's own view follows it.
    if (n->nodeType() == DOM_ELEMENT_NODE) {
        // The answer is true whatever the page's handlers do with the click.
        static_cast<DOMElement*>(n.get())->click();
        return true;
    }
    // Text and the document have no click() here, so the event is made by hand; as it bubbles, a
    // link around the text can see it. The answer is then dispatchEvent's own, which in the DOM is
    // false when a listener cancels.
    Ref<DOMEvent> click = DOMEvent::make("click", true, true);
    return n->dispatchEvent(click.get());
}

namespace {

// A document that leaves its frame: every wrapper made for one of its nodes leaves the screen reader's bookkeeping.
void unregisterWrappers(OBObject* self, OBSel) {
    static const OBSel unregister = obSel("_accessibilityUnregister");
    auto* document = static_cast<DOMNode*>(self);
    std::vector<Ref<OBObject>> made;
    // Reading the association avoids wrapperForNode, which would make wrappers for nodes nobody
    // asked about. Unread subtrees are walked too, as a wrapper can be made for any node.
    for (DOMNode* n = document; n; n = n->traverseNext(document))
        if (Ref<OBObject> w = obGetAssociatedObject(n, &wrapperKey).object()) made.push_back(std::move(w));
    // Sent after the walk has ended, so that nothing a receiver does can disturb the traversal;
    // the references in made keep the wrappers alive meanwhile.
    for (const Ref<OBObject>& w : made)
        if (obRespondsToSelector(w.get(), unregister)) obSend<void>(w.get(), unregister);
}

}  // namespace

void WebAccessibilityObjectWrapper::obRegister(OBRegistry& r) {
    using W = WebAccessibilityObjectWrapper;
    r.extend<DOMDocument>().function("_accessibilityUnregisterWrappers", unregisterWrappers);
    // The strings must equal those the public methods pass to ask(), so a selector is changed in
    // both places or in neither.
    r.def<W, OBObject>("WebAccessibilityObjectWrapper")
        .dispatched("accessibilityRole", &W::impl_role)
        .dispatched("accessibilityLabel", &W::impl_label)
        .dispatched("accessibilityTraits", &W::impl_traits)
        .dispatched("isAccessibilityElement", &W::impl_isElement)
        .dispatched("accessibilityFrame", &W::impl_frame)
        .dispatched("accessibilityElements", &W::impl_children)
        .dispatched("accessibilityPostProcessHitTest:", &W::impl_postProcessHitTest)
        .dispatched("startTextMarker", &W::impl_startTextMarker)
        .dispatched("nextMarkerForMarker:", &W::impl_nextMarkerForMarker)
        .dispatched("_accessibilityMarkerForPoint:", &W::impl_markerForPoint)
        .dispatched("_accessibilityLineStartMarker:", &W::impl_lineStartMarker)
        .dispatched("_accessibilityLineEndMarker:", &W::impl_lineEndMarker)
        .dispatched("_accessibilityTextMarkerRange", &W::impl_textMarkerRange)
        .dispatched("stringForTextMarkers:", &W::impl_stringForTextMarkers)
        .dispatched("accessibilityArrayOfTextForTextMarkers:", &W::impl_arrayOfTextForTextMarkers)
        .dispatched("accessibilityObjectForTextMarker:", &W::impl_objectForTextMarker)
        .dispatched("_accessibilityActivate", &W::impl_activate)
        .factory({});
    // Comes after the definition above because it extends that class.
    webRegisterBookReadingAccessibility(r);
}
