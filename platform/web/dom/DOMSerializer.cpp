/*
 * Turns a node, or just its children, into markup by walking the tree along its child, sibling and
 * parent links. Start tags and leaves are written on the way down, end tags on the way up. The
 * start and end tag writers decide separately whether an element closes itself, so their
 * conditions must be changed together.
 */
#include "platform/web/dom/DOMSerializer.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/web/dom/DOMText.h"
#include <array>

namespace {

// Names are compared exactly as stored, and an element of an XML document is not void whatever its
// name.
bool isVoidHTML(const DOMElement* e) {
    static constexpr std::array<std::string_view, 14> kVoid = {"area", "base", "br", "col", "embed", "hr", "img",
                                                               "input", "link", "meta", "param", "source", "track", "wbr"};
    if (!e->isHTMLElementOfHTMLDocument()) return false;
    for (auto name : kVoid)
        if (e->localName() == name) return true;
    return false;
}

// A text node without a parent counts as ordinary text and is escaped.
bool isRawText(const DOMNode* parent) {
    if (!parent || parent->nodeType() != DOM_ELEMENT_NODE) return false;
    auto* e = static_cast<const DOMElement*>(parent);
    return e->isHTMLElementOfHTMLDocument() && (e->localName() == "script" || e->localName() == "style");
}

// Each input character is looked at once, so the ampersand that an escape adds is not escaped
// again. Going byte by byte suits UTF-8, where the bytes of a multibyte character are never ASCII.
// Quotes are replaced only for attributes, which openTag puts in double quotes.
std::string escape(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += attribute ? "<" : "&lt;"; break;
            case '>': out += attribute ? ">" : "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            default: out += c;
        }
    }
    return out;
}

void openTag(std::string& out, const DOMElement* e) {
    out += '<';
    // The qualified call runs DOMNode's own version and bypasses any override; closeTag must use
    // the same one for the names to agree.
    out += e->DOMNode::nodeName();
    for (const DOMAttribute& a : e->attributes()) {
        out += ' ';
        out += a.qualifiedName();
        out += "=\"";
        out += escape(a.value, true);
        out += '"';
    }
    // XML elements without children close themselves.
    if (!e->hasChildNodes() && !e->isHTMLElementOfHTMLDocument()) out += '/';
    out += '>';
}

void closeTag(std::string& out, const DOMElement* e) {
    // A childless XML element was already closed by the slash in openTag. An empty HTML paragraph
    // still gets its end tag, and so does a void element that has been given children.
    if (!e->hasChildNodes() && (!e->isHTMLElementOfHTMLDocument() || isVoidHTML(e))) return;
    out += "</";
    out += e->DOMNode::nodeName();
    out += '>';
}

void writeLeaf(std::string& out, const DOMNode* n) {
    switch (n->nodeType()) {
        case DOM_TEXT_NODE: {
            const std::string& data = static_cast<const DOMText*>(n)->data();
            out += isRawText(n->parentNode()) ? data : escape(data, false);
            break;
        }
        case DOM_CDATA_SECTION_NODE: out += "<![CDATA[" + static_cast<const DOMText*>(n)->data() + "]]>"; break;
        case DOM_COMMENT_NODE: out += "<!--" + n->nodeValue() + "-->"; break;
        case DOM_PROCESSING_INSTRUCTION_NODE: out += "<?" + n->nodeName() + " " + n->nodeValue() + "?>"; break;
        case DOM_DOCUMENT_TYPE_NODE: out += "<!DOCTYPE " + n->nodeName() + ">"; break;
        // A document node writes nothing itself, but serialize still goes on to its children.
        default: break;
    }
}

}  // namespace

std::string DOMSerializer::escapeText(std::string_view text) { return escape(text, false); }

std::string DOMSerializer::escapeAttribute(std::string_view text) { return escape(text, true); }

std::string DOMSerializer::serialize(const DOMNode* node, bool self) {
    std::string out;
    if (!node) return out;
    const DOMNode* start = self ? node : node->firstChild();
    // Without self, the climb back up ends on reaching node, whose own tags are then not written.
    const DOMNode* stop = self ? node->parentNode() : node;
    for (const DOMNode* n = start; n && n != stop;) {
        if (n->nodeType() == DOM_ELEMENT_NODE) openTag(out, static_cast<const DOMElement*>(n));
        else writeLeaf(out, n);
        if (n->firstChild()) {
            n = n->firstChild();
            continue;
        }
        // Close every element whose last child this was.
        while (n && n != stop) {
            if (n->nodeType() == DOM_ELEMENT_NODE) closeTag(out, static_cast<const DOMElement*>(n));
            // Needed with self because stop is then the parent: without this return the walk would
            // go on into node's following siblings.
            if (self && n == node) return out;
            if (const DOMNode* next = n->nextSibling()) {
                n = next;
                break;
            }
            n = n->parentNode();
        }
    }
    return out;
}
