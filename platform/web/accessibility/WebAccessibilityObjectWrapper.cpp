#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMNode.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(WebAccessibilityObjectWrapper);

namespace {

const char wrapperKey = 0;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lowerName(const DOMNode* node) {
    std::string name = node->localName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

bool isUnread(const DOMNode* node) {
    if (node->nodeType() != DOM_ELEMENT_NODE) return false;
    const std::string name = lowerName(node);
    return name == "script" || name == "style" || name == "head" || name == "template";
}

bool isText(const DOMNode* node) {
    return node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE;
}

const std::string& textOf(const DOMNode* node) { return static_cast<const DOMCharacterData*>(node)->data(); }

bool isBlank(const std::string& s) { return std::all_of(s.begin(), s.end(), isSpace); }

// The next text node in document order after node (or node itself when asked), skipping what is not read.
DOMNode* textFrom(DOMNode* node, bool includeSelf) {
    DOMNode* at = includeSelf ? node : (isUnread(node) ? node->traverseNextSkippingChildren() : node->traverseNext());
    while (at && !isText(at)) at = isUnread(at) ? at->traverseNextSkippingChildren() : at->traverseNext();
    return at;
}

std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (isSpace(c)) {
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
    for (DOMNode* text = textFrom(node, true); text; text = textFrom(text, false), offset = 0) {
        const std::string& s = textOf(text);
        size_t i = std::min(offset, s.size());
        if (skipWord) {
            while (i < s.size() && !isSpace(s[i])) ++i;
            if (i == s.size()) continue;
            skipWord = false;
        }
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i < s.size()) return WebAccessibilityTextMarker::make(text, int64_t(i));
    }
    return {};
}

}  // namespace

Ref<WebAccessibilityObjectWrapper> WebAccessibilityObjectWrapper::wrapperForNode(DOMNode* node) {
    if (!node) return {};
    if (auto kept = obGetAssociatedObject(node, &wrapperKey).objectAs<WebAccessibilityObjectWrapper>()) return kept;
    Ref<WebAccessibilityObjectWrapper> w = adopt(new WebAccessibilityObjectWrapper());
    w->_node = node;
    obSetAssociatedObject(node, &wrapperKey, OBValue(w));
    return w;
}

Ref<DOMNode> WebAccessibilityObjectWrapper::node() const { return _node.lock(); }

std::string WebAccessibilityObjectWrapper::role() const {
    Ref<DOMNode> n = node();
    if (!n) return {};
    if (n->nodeType() == DOM_DOCUMENT_NODE) return "WebArea";
    if (isText(n.get())) return "StaticText";
    const std::string name = lowerName(n.get());
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return "Heading";
    if (name == "a" && static_cast<DOMElement*>(n.get())->hasAttribute("href")) return "Link";
    if (name == "img") return "Image";
    if (name == "p") return "Paragraph";
    if (name == "ul" || name == "ol") return "List";
    if (name == "li") return "ListItem";
    return "Group";
}

std::string WebAccessibilityObjectWrapper::label() const {
    Ref<DOMNode> n = node();
    if (!n) return {};
    if (role() == "Image") return static_cast<DOMElement*>(n.get())->getAttribute("alt");
    return collapsed(isText(n.get()) ? textOf(n.get()) : n->textContent());
}

uint64_t WebAccessibilityObjectWrapper::traits() const {
    const std::string r = role();
    if (r == "Heading") return UXAccessibilityTraitHeader;
    if (r == "Link") return UXAccessibilityTraitLink;
    if (r == "Image") return UXAccessibilityTraitImage;
    if (r == "StaticText") return UXAccessibilityTraitStaticText;
    return UXAccessibilityTraitNone;
}

bool WebAccessibilityObjectWrapper::isElement() const {
    const std::string r = role();
    return r == "StaticText" || r == "Link" || r == "Image" || (r == "Heading" && !label().empty());
}

std::vector<Ref<OBObject>> WebAccessibilityObjectWrapper::children() const {
    std::vector<Ref<OBObject>> out;
    Ref<DOMNode> n = node();
    if (!n) return out;
    for (DOMNode* c = n->firstChild(); c; c = c->nextSibling()) {
        if (isUnread(c) || (isText(c) && isBlank(textOf(c)))) continue;
        if (c->nodeType() != DOM_ELEMENT_NODE && !isText(c)) continue;
        out.push_back(wrapperForNode(c));
    }
    return out;
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::startTextMarker() const {
    Ref<DOMNode> n = node();
    if (!n) return {};
    Ref<WebAccessibilityTextMarker> m = wordStart(n.get(), 0, false);
    Ref<DOMNode> at = m ? m->liveNode() : nullptr;
    return at && (at == n || n->contains(at.get())) ? m : nullptr;
}

Ref<WebAccessibilityTextMarker> WebAccessibilityObjectWrapper::nextMarkerForMarker(WebAccessibilityTextMarker* marker) const {
    Ref<DOMNode> at = marker ? marker->liveNode() : nullptr;
    if (!at) return {};
    if (!isText(at.get())) return wordStart(at.get(), 0, false);
    return wordStart(at.get(), size_t(std::max<int64_t>(0, marker->offset())), true);
}

std::string WebAccessibilityObjectWrapper::stringForTextMarkers(const std::vector<Ref<OBObject>>& markers) const {
    if (markers.size() != 2) return {};
    auto* start = dynamic_cast<WebAccessibilityTextMarker*>(markers[0].get());
    auto* end = dynamic_cast<WebAccessibilityTextMarker*>(markers[1].get());
    Ref<DOMNode> from = start ? start->liveNode() : nullptr;
    Ref<DOMNode> to = end ? end->liveNode() : nullptr;
    if (!from || !to || !isText(from.get()) || !isText(to.get())) return {};
    std::string text;
    for (DOMNode* t = from.get(); t; t = textFrom(t, false)) {
        const std::string& s = textOf(t);
        size_t a = t == from.get() ? std::min<size_t>(size_t(start->offset()), s.size()) : 0;
        size_t b = t == to.get() ? std::min<size_t>(size_t(end->offset()), s.size()) : s.size();
        if (a < b) text.append(s, a, b - a);
        if (t == to.get()) return t == from.get() && b < a ? std::string() : collapsed(text);
    }
    return {};  // the end comes before the start
}

bool WebAccessibilityObjectWrapper::activate() {
    Ref<DOMNode> n = node();
    if (!n) return false;
    Ref<DOMEvent> click = DOMEvent::make("click", true, true);
    return n->dispatchEvent(click.get());
}

void WebAccessibilityObjectWrapper::obRegister(OBRegistry& r) {
    r.def<WebAccessibilityObjectWrapper, OBObject>("WebAccessibilityObjectWrapper")
        .dispatched("accessibilityRole", &WebAccessibilityObjectWrapper::role)
        .dispatched("accessibilityLabel", &WebAccessibilityObjectWrapper::label)
        .dispatched("accessibilityTraits", &WebAccessibilityObjectWrapper::traits)
        .dispatched("isAccessibilityElement", &WebAccessibilityObjectWrapper::isElement)
        .dispatched("accessibilityElements", &WebAccessibilityObjectWrapper::children)
        .dispatched("startTextMarker", &WebAccessibilityObjectWrapper::startTextMarker)
        .dispatched("nextMarkerForMarker:", &WebAccessibilityObjectWrapper::nextMarkerForMarker)
        .dispatched("stringForTextMarkers:", &WebAccessibilityObjectWrapper::stringForTextMarkers)
        .dispatched("_accessibilityActivate", &WebAccessibilityObjectWrapper::activate)
        .factory({});
}
