/*
 * Answers questions about a node by walking the tree: its path below the body, alternative text
 * inside it, the link around it and its writing mode. Paths and links are found by climbing
 * parents, alternative text by going down in document order, and the writing mode comes from the
 * computed style of the nearest element.
 */
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMHTMLElement.h"
#include <vector>

namespace {

// Tag, id and class are left out when empty, and id and class are read from HTML elements only.
// The index is always there, so a text node's entry holds nothing else.
OBDictionary pathEntry(const DOMNode* node) {
    OBDictionary entry;
    if (auto* element = dynamic_cast<const DOMElement*>(node)) {
        const std::string tag = element->tagName();
        if (!tag.empty()) entry.set(std::string(FLNodePathTagNameKey), OBValue(tag));
        if (auto* html = dynamic_cast<const DOMHTMLElement*>(element)) {
            if (std::string id = html->idName(); !id.empty()) entry.set(std::string(FLNodePathIdKey), OBValue(std::move(id)));
            if (std::string cls = html->className(); !cls.empty())
                entry.set(std::string(FLNodePathClassNameKey), OBValue(std::move(cls)));
        }
    }
    entry.set(std::string(FLNodePathIndexKey), OBValue(uint64_t(node->indexInParent() + 1)));
    return entry;
}

bool isBody(const DOMNode* node) {
    auto* element = dynamic_cast<const DOMElement*>(node);
    return element && obLowercaseString(element->localName()) == "body";
}

std::string trimmed(const std::string& text) {
    return obStringByTrimmingCharactersInSet(text, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

}  // namespace

OBArray locationPath(const DOMNode* node) {
    std::vector<OBValue> reversed;
    // The climb stops before the body or document, so either of those, or null, gives an empty
    // path. For a p in a div in the body it collects p, then div; the reversed copy returns div,
    // p.
    for (const DOMNode* n = node; n && n->nodeType() != DOM_DOCUMENT_NODE && !isBody(n); n = n->parentNode()) {
        reversed.emplace_back(pathEntry(n));
    }
    return OBArray(reversed.rbegin(), reversed.rend());
}

std::optional<std::string> getAltTextForNodeOrChildren(const DOMNode* node) {
    auto* root = dynamic_cast<const DOMElement*>(node);
    if (!root) return std::nullopt;
    std::optional<std::string> last;
    for (const DOMNode* n = root; n; n = n->traverseNext(root)) {
        auto* element = dynamic_cast<const DOMElement*>(n);
        if (!element) continue;
        const std::optional<std::string> alt = element->attribute("alt");
        // Overwritten at every element, so if no text is found the result speaks for the last
        // element visited: an empty string if its alt is blank, none if it has no alt. The first
        // non-empty text ends the walk.
        last = alt ? std::optional<std::string>(trimmed(*alt)) : std::nullopt;
        if (last && !last->empty()) return last;
    }
    return last;
}

Ref<OBURL> ancestorLinkURL(const DOMNode* node) {
    // Starts at the parent, so an anchor passed in does not count as its own link.
    for (const DOMNode* n = node ? node->parentNode() : nullptr; n; n = n->parentNode())
        if (auto* anchor = dynamic_cast<const DOMHTMLAnchorElement*>(n)) {
            // The nearest anchor decides: without an href the answer is none, even if another link
            // lies further out.
            if (!anchor->hasAttribute("href")) return nullptr;
            return OBURL::URLWithString(anchor->href());
        }
    return nullptr;
}

std::optional<std::string> flWritingMode(const DOMNode* node) {
    const DOMElement* element = dynamic_cast<const DOMElement*>(node);
    // A node that is not an element, such as text, takes the mode of its parent element.
    if (!element && node) element = node->parentElement();
    if (!element) return std::nullopt;
    DOMDocument* document = element->ownerDocument();
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    std::optional<std::string> mode = geometry ? geometry->computedStyle(element, "-webkit-writing-mode") : std::nullopt;
    // Missing geometry or style counts as horizontal, so no value at all means there was no
    // element to ask.
    return mode && !mode->empty() ? *mode : std::string("horizontal-tb");
}

bool isVertical(const DOMNode* node) {
    const std::optional<std::string> mode = flWritingMode(node);
    // The prefix covers both vertical-rl and vertical-lr.
    return mode && obHasPrefix(*mode, "vertical-");
}
