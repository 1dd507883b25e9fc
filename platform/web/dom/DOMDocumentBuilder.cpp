/*
 * Turns the bytes of a page into a DOMDocument, through gumbo for HTML and libxml2 for XML. Both
 * paths check the size, run MarkupScan over the tags, and only then start the parser, so oversized
 * input is refused before the costly work. HTML is first brought to UTF-8, parsed into gumbo's own
 * tree inside a GumboArena, and copied by copyGumboTree. XML is read by a DOMXMLTreeReader
 * attached to the parser context, which fills the document as the parse goes on. Ill-formed XHTML
 * is handed over to the HTML path. Failures return null and, if the caller gave a place for it, an
 * OBError.
 */
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMCDATASection.h"
#include "platform/web/dom/DOMCharset.h"
#include "platform/web/dom/DOMComment.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMParsedTreeBuilder.h"
#include "platform/web/dom/DOMXMLTreeReader.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/web/dom/DOMText.h"
#include <gumbo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

const Ref<OBLog>& parseLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "parsing");
    return log;
}

Ref<OBError> failure(int64_t code, const std::string& message) {
    return OBError::make(std::string(DOMDocumentBuilderErrorDomain), code, message);
}

// A null libxml2 string becomes an empty one; the result is a copy, so it may outlive the parser's
// memory.
std::string text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// Gumbo's memory: every block it holds is on one list (a link before each block), so the
// tree is freed in a loop, not by its recursive destroy, and a block is let go at once.
class GumboArena {
public:
    GumboArena() = default;
    // A copy would free the same blocks twice, and the first block's back link points at _first
    // inside this very object, so the arena can be neither copied nor moved.
    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;
    ~GumboArena() {
        while (Link* link = _first.next) {
            _first.next = link->next;
            std::free(link);
        }
    }
    static void* allocate(void* arena, size_t size) {
        // One malloc holds the link and the block behind it. On failure gumbo gets null and the
        // list is left as it was.
        auto* link = static_cast<Link*>(std::malloc(sizeof(Link) + size));
        if (!link) return nullptr;
        Link& first = static_cast<GumboArena*>(arena)->_first;
        link->previous = &first, link->next = first.next;
        if (first.next) first.next->previous = link;
        first.next = link;
        // Gumbo sees only the memory after the link; release() steps back by one Link to find it
        // again.
        return link + 1;
    }
    static void release(void*, void* p) {
        if (!p) return;
        Link* link = static_cast<Link*>(p) - 1;
        // The front block's previous is _first, so there is always a neighbour to patch and no
        // special case for the head. That is also why the arena argument is not needed here.
        link->previous->next = link->next;
        if (link->next) link->next->previous = link->previous;
        std::free(link);
    }

private:
    // The alignment makes sizeof(Link) a multiple of the strictest ordinary one, so the block
    // after it is aligned as well as plain malloc memory.
    struct alignas(alignof(std::max_align_t)) Link {
        Link* previous;
        Link* next;
    };
    // A list head that holds no block; only its next is used.
    Link _first{nullptr, nullptr};
};

std::string elementName(const GumboElement& e) {
    // The name as written (the original text is the whole tag); SVG names get back their case.
    GumboStringPiece piece = e.original_tag;
    // Narrows the piece from the whole tag to its name: "<Foo-Bar x=1>" becomes "Foo-Bar". For
    // elements the parser implied, such as a tbody nobody wrote, there is no text, and the name
    // comes from the tag enum below.
    gumbo_tag_from_original_text(&piece);
    // This has to come before the enum lookup, whose names are all in lower case: "foreignobject"
    // in SVG must end as "foreignObject".
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG && piece.data)
        if (const char* fixed = gumbo_normalize_svg_tagname(&piece)) return fixed;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    std::string name(piece.data ? piece.data : "", piece.length);
    // Unknown HTML names are lowered, "Foo-Bar" to "foo-bar"; unknown SVG and MathML names keep
    // the case they were written in.
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string_view namespaceOf(GumboNamespaceEnum ns) {
    switch (ns) {
        case GUMBO_NAMESPACE_SVG: return DOMSVGNamespace;
        case GUMBO_NAMESPACE_MATHML: return DOMMathMLNamespace;
        default: return DOMXHTMLNamespace;
    }
}

// Gumbo strips the prefix of namespaced attributes, so it is put back here: "xlink:href" arrives
// as "href" in the XLink namespace.
DOMAttribute attributeOf(const GumboAttribute* a) {
    switch (a->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK: return {std::string(DOMXLinkNamespace), "xlink", a->name, a->value};
        case GUMBO_ATTR_NAMESPACE_XML: return {std::string(DOMXMLNamespace), "xml", a->name, a->value};
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            // A plain "xmlns" is itself the local name and has no prefix, whereas "xmlns:xlink"
            // arrives as "xlink" and gets the prefix "xmlns".
            if (std::string_view(a->name) == "xmlns") return {std::string(DOMXMLNSNamespace), "", "xmlns", a->value};
            return {std::string(DOMXMLNSNamespace), "xmlns", a->name, a->value};
        default: return {"", "", a->name, a->value};
    }
}

// Gumbo's tree walked once, in a loop, into ours.
Ref<OBError> copyGumboTree(const GumboNode* root, DOMDocument* doc) {
    const GumboDocument& d = root->v.document;
    DOMParsedTreeBuilder tree(doc);
    if (d.has_doctype) tree.append(doc->createDocumentType(d.name, d.public_identifier, d.system_identifier));
    // One level of the walk: a node's children and the index of the next one to visit. The
    // explicit stack keeps deep pages from using up the call stack.
    struct Open {
        const GumboVector* children;
        unsigned next;
    };
    std::vector<Open> open{{&d.children, 0}};
    while (!open.empty() && !tree.failed()) {
        Open& top = open.back();
        if (top.next == top.children->length) {
            open.pop_back();
            // The bottom entry is the document itself, for which no element was opened, so popping
            // it closes nothing.
            if (!open.empty()) tree.closeElement();
            continue;
        }
        // The index moves on before anything is pushed: push_back may move the stack's storage and
        // leave `top` dangling, so `top` is not touched after this.
        const GumboNode* n = static_cast<const GumboNode*>(top.children->data[top.next++]);
        switch (n->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement& e = n->v.element;
                Ref<DOMElement> element = doc->createElementNS_qualifiedName(std::string(namespaceOf(e.tag_namespace)), elementName(e));
                DOMDocumentBuilder::reserveParsedAttributes(element.get(), e.attributes.length);
                for (unsigned i = 0; i < e.attributes.length; ++i)
                    DOMDocumentBuilder::addParsedAttribute(element.get(), attributeOf(static_cast<const GumboAttribute*>(e.attributes.data[i])));
                // An entry is pushed only for an element the tree accepted, which keeps the stack
                // and the tree's open elements in step; the children of a refused one are not
                // visited.
                if (tree.openElement(std::move(element))) open.push_back({&e.children, 0});
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            // CDATA becomes plain text, since createCDATASection raises in an HTML document.
            case GUMBO_NODE_CDATA: tree.append(doc->createTextNode(n->v.text.text)); break;
            case GUMBO_NODE_COMMENT: tree.append(doc->createComment(n->v.text.text)); break;
            default: break;
        }
    }
    // Runs after an early stop as well, before the error is asked for; a null error means the copy
    // is complete.
    tree.finish();
    return tree.error();
}

// Gumbo's tree building costs time in proportion to the nesting for each tag, and both parsers
// check each new attribute against all the element's earlier ones, so a hostile page nested a
// hundred thousand deep, or one element with a hundred thousand attributes, would take minutes.
// Before they run, a quick scan of the tags finds how deep the tree can nest (closing what HTML
// closes implicitly, skipping attribute values, comments and raw text) and how many attributes
// an element has, and refuses what is far past the bounds that the built tree is held to.
constexpr size_t kMaximumScannedDepth = DOMDocumentBuilder::kMaximumDepth * 4;
// How far down the open elements an implied end looks for what it closes.
constexpr size_t kScopeSearchLimit = 64;

enum class ScanVerdict { Fine, TooDeep, TooManyAttributes };

// The comparison is exact, so the tag tests below rely on names lowered by readTag().
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These elements have no content and no end tag, so they never add to the depth.
bool isVoidTag(std::string_view name) {
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                          "track", "wbr", "keygen", "basefont", "bgsound", "frame", "image"});
}

// Their content is not markup: a "<div>" inside a script must not count as an open element.
bool isRawTextTag(std::string_view name) {
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// Start tags that end an open paragraph.
bool closesParagraph(std::string_view name) {
    return isOneOf(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                          "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
                          "header", "hgroup", "hr", "main", "menu", "nav", "ol", "p", "pre", "listing", "section",
                          "summary", "ul", "li", "dd", "dt", "xmp", "plaintext"});
}

// The elements an implied end of a list item or a definition stops at.
bool isSpecial(std::string_view name) {
    return isOneOf(name, {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote",
                          "body", "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div",
                          "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset",
                          "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img",
                          "input", "li", "link", "listing", "main", "marquee", "menu", "meta", "nav", "noembed",
                          "noframes", "noscript", "object", "ol", "p", "param", "plaintext", "pre", "script", "section",
                          "select", "source", "style", "summary", "table", "tbody", "td", "template", "textarea",
                          "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr", "xmp"});
}

// The digit test keeps out "hr", the length test longer names that start the same way.
bool isHeading(std::string_view name) { return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6'; }

// One tag as the HTML tokenizer reads it.
struct ScannedTag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    size_t attributes = 0;
};

// Walks the text once with _at as the cursor and keeps a rough stack of open elements, without
// building nodes. _openCount and _foreign mirror that stack, so it may change only through push()
// and resize(). The text is a view and has to outlive the scan.
class MarkupScan {
public:
    explicit MarkupScan(std::string_view text) : _text(text) {}

    ScanVerdict run(bool html) {
        while ((_at = _text.find('<', _at)) != std::string_view::npos) {
            // Steps over the "<" whatever follows, so that a stray one cannot be found again and
            // hold the loop.
            ++_at;
            std::optional<ScannedTag> tag = readTag();
            if (!tag) continue;
            // Checked for XML and HTML alike, end tags included; exactly the maximum still passes.
            // The depth below is followed for HTML only.
            if (tag->attributes > DOMDocumentBuilder::kMaximumAttributes) return ScanVerdict::TooManyAttributes;
            if (!html) continue;
            if (tag->closing) close(tag->name);
            else if (!open(*tag)) break;  // the rest is text
            if (_open.size() > kMaximumScannedDepth) return ScanVerdict::TooDeep;
        }
        return ScanVerdict::Fine;
    }

private:
    bool atEnd() const { return _at >= _text.size(); }
    bool isSpace(char c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

    void skipPast(std::string_view end) {
        const size_t found = _text.find(end, _at);
        // Without an end mark the rest of the text is used up, which ends the scan: an unclosed
        // comment hides all that follows it.
        _at = found == std::string_view::npos ? _text.size() : found + end.size();
    }

    // After "<": a tag, or none for a comment, a declaration or text.
    std::optional<ScannedTag> readTag() {
        if (atEnd()) return std::nullopt;
        const char c = _text[_at];
        if (c == '!') {
            // The search starts at the "!", so the short comment "<!-->" ends at its own dashes
            // instead of swallowing the page.
            if (_text.compare(_at, 3, "!--") == 0) skipPast("-->");
            else if (_text.compare(_at, 8, "![CDATA[") == 0) skipPast("]]>");
            else skipPast(">");
            return std::nullopt;
        }
        if (c == '?') {
            skipPast(">");
            return std::nullopt;
        }
        ScannedTag tag;
        tag.closing = c == '/';
        if (tag.closing) ++_at;
        // A tag name has to start with a letter; "a < b" and "</3" are text.
        if (atEnd() || !std::isalpha(static_cast<unsigned char>(_text[_at]))) return std::nullopt;
        const size_t start = _at;
        while (!atEnd() && !isSpace(_text[_at]) && _text[_at] != '/' && _text[_at] != '>') ++_at;
        tag.name.assign(_text.substr(start, _at - start));
        for (char& ch : tag.name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        readAttributes(tag);
        return tag;
    }

    // Attributes up to the tag's ">": names counted, values (quoted ones may hold "<" and ">") skipped.
    void readAttributes(ScannedTag& tag) {
        // In `<a x=1 title="b>c" hidden>` the ">" inside the quotes is skipped with the value, the
        // last one ends the tag, and the count is 3.
        while (!atEnd()) {
            const char c = _text[_at];
            if (c == '>') {
                ++_at;
                return;
            }
            if (isSpace(c)) {
                ++_at;
                continue;
            }
            if (c == '/') {
                ++_at;
                // Only a slash right before the ">" makes the tag self-closing; one in the middle,
                // as in "<a / b>", is passed over.
                tag.selfClosing = !atEnd() && _text[_at] == '>';
                continue;
            }
            ++tag.attributes;
            ++_at;  // the first character belongs to the name, even "="
            while (!atEnd() && !isSpace(_text[_at]) && _text[_at] != '/' && _text[_at] != '>' && _text[_at] != '=') ++_at;
            while (!atEnd() && isSpace(_text[_at])) ++_at;
            // No value: the spaces were skipped, so the next round sees either the tag's end or
            // the first letter of the next attribute.
            if (atEnd() || _text[_at] != '=') continue;
            ++_at;
            while (!atEnd() && isSpace(_text[_at])) ++_at;
            if (!atEnd() && (_text[_at] == '"' || _text[_at] == '\'')) {
                const char quote = _text[_at++];
                // A quote that is never closed takes the rest of the text with it.
                skipPast(std::string_view(&quote, 1));
            } else {
                while (!atEnd() && !isSpace(_text[_at]) && _text[_at] != '>') ++_at;
            }
        }
    }

    // The open element nearest the top that `wanted` accepts, within the search limit and below
    // no element `stop` accepts; npos for none.
    template <class Wanted, class Stop>
    size_t findOpen(Wanted wanted, Stop stop) const {
        for (size_t k = _open.size(), looked = 0; k-- > 0 && looked < kScopeSearchLimit; ++looked) {
            // `wanted` is asked before `stop`, since an element can satisfy both: an "li" is
            // special and would otherwise stop the search for itself.
            if (wanted(_open[k])) return k;
            if (stop(_open[k])) return std::string::npos;
        }
        return std::string::npos;
    }

    void popTo(size_t k) {
        if (k != std::string::npos) _open.resize(k);
    }

    bool inForeignContent() const { return _foreign > 0; }

    void push(std::string name) {
        if (name == "svg" || name == "math") ++_foreign;
        ++_openCount[name];
        _open.push_back(std::move(name));
    }

    void resize(size_t size) {
        // Pops one by one instead of cutting the vector, so that both counters follow. A size at
        // or above the present one changes nothing.
        while (_open.size() > size) {
            if (_open.back() == "svg" || _open.back() == "math") --_foreign;
            --_openCount[_open.back()];
            _open.pop_back();
        }
    }

    // An end tag closes its nearest match, with all above it (each element goes once: linear).
    void close(const std::string& name) {
        auto it = _openCount.find(name);
        // An end tag with nothing to close is dropped. The check also guarantees that the search
        // below meets a match before it runs off the bottom of the stack.
        if (it == _openCount.end() || it->second == 0) return;
        size_t k = _open.size();
        // With html, body, div and p open, "</div>" stops at index 2 and leaves html and body.
        while (_open[--k] != name) {}
        resize(k);
    }

    // Ends what the start tag ends implicitly, then opens it; false once the rest is text.
    bool open(const ScannedTag& tag) {
        const std::string& name = tag.name;
        // Inside svg or math "<path/>" is complete in itself; in HTML content the slash is
        // ignored, so "<div/>" stays open.
        if (inForeignContent() && tag.selfClosing) return true;
        if (isVoidTag(name)) return true;
        if (name == "html" || name == "head" || name == "body" || name == "frameset") {
            // These merge into the ones already open.
            if (_openCount[name] == 0) push(name);
            return true;
        }
        auto none = [](const std::string&) { return false; };
        auto buttonScope = [](const std::string& n) {
            return isOneOf(n, {"html", "table", "td", "th", "caption", "marquee", "object", "applet", "button", "template"});
        };
        auto is = [](std::initializer_list<std::string_view> names) {
            return [names](const std::string& n) { return isOneOf(n, names); };
        };
        // With ul, li and div open, a new "li" looks through the div, finds the li at index 1 and
        // cuts there, so the items become siblings. With ul, li and ul open, the inner ul stops
        // the search and the new item nests.
        auto listStop = [](const std::string& n) { return isSpecial(n) && !isOneOf(n, {"address", "div", "p"}); };
        if (name == "li") resize(indexOr(findOpen(is({"li"}), listStop)));
        else if (name == "dd" || name == "dt") resize(indexOr(findOpen(is({"dd", "dt"}), listStop)));
        else if (name == "option" || name == "optgroup") resize(indexOr(findOpen(is({"option"}), none)));
        if (name == "optgroup") resize(indexOr(findOpen(is({"optgroup"}), is({"select"}))));
        // These do not nest in themselves: a second "a" closes the open one and all above it,
        // unless a boundary such as a table cell lies between.
        if (name == "a" || name == "nobr" || name == "button" || name == "select" || name == "form")
            resize(indexOr(findOpen([&](const std::string& n) { return n == name; }, buttonScope)));
        if (closesParagraph(name)) resize(indexOr(findOpen(is({"p"}), buttonScope)));
        // Comes after the paragraph step because only the top element is looked at: with h1 and p
        // open, an "h2" first ends the p, which brings the h1 to the top to be ended too.
        if (isHeading(name) && !_open.empty() && isHeading(_open.back())) resize(_open.size() - 1);
        if (name == "tr") {
            // A new row ends the open one of the same table; the stops keep a row in a nested
            // table from closing the outer row.
            resize(indexOr(findOpen(is({"tr"}), is({"table", "tbody", "thead", "tfoot"}))));
            if (!_open.empty() && _open.back() == "table") push("tbody");  // the row group it implies
        } else if (name == "td" || name == "th") {
            // With table, tbody, tr and td open, another "td" cuts back to the tr and opens beside
            // the first. A cell that finds no row on top gets one.
            resize(indexOr(findOpen(is({"td", "th"}), is({"tr", "table", "tbody", "thead", "tfoot"}))));
            if (!_open.empty() && _open.back() != "tr") push("tr");
        } else if (isOneOf(name, {"tbody", "thead", "tfoot", "caption", "colgroup"})) {
            // A new section closes everything inside the nearest table: with table, tbody, tr and
            // td open, "tfoot" cuts back to the table alone.
            const size_t table = findOpen(is({"table"}), none);
            if (table != std::string::npos) resize(table + 1);
        }
        if (name == "plaintext") return false;
        if (isRawTextTag(name)) {
            // The element is not pushed, as nothing can nest in it; its end tag is read later and
            // close() ignores it.
            skipRawText(name);
            return true;
        }
        push(name);
        return true;
    }

    // The index to cut the open elements at to close the one found (none: as they are).
    size_t indexOr(size_t found) const { return found == std::string::npos ? _open.size() : found; }

    // Raw text runs to its own end tag, whatever else it holds.
    void skipRawText(const std::string& name) {
        for (size_t at = _at; (at = _text.find("</", at)) != std::string_view::npos; at += 2) {
            // If the name no longer fits here, it fits at no later "</" either, so the rest is raw
            // text.
            if (at + 2 + name.size() > _text.size()) break;
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(_text[at + 2 + i])) == name[i];
            if (same) {
                // The cursor stays on the "</", so run() reads the end tag like any other.
                _at = at;
                return;
            }
        }
        _at = _text.size();
    }

    std::string_view _text;
    size_t _at = 0;
    std::vector<std::string> _open;
    std::unordered_map<std::string, size_t> _openCount;  // by name
    size_t _foreign = 0;  // open svg and math elements
};

// Null stands for a scan that passed, which is what both callers test.
Ref<OBError> scanFailure(ScanVerdict verdict) {
    if (verdict == ScanVerdict::TooDeep) return failure(DOMDocumentBuilderErrorTooDeep, "the document nests too deeply");
    if (verdict == ScanVerdict::TooManyAttributes)
        return failure(DOMDocumentBuilderErrorTooManyAttributes, "an element has too many attributes");
    return nullptr;
}

bool contentTypeIs(std::string_view MIMEType, std::string_view wanted) {
    // Parameters are cut off first: "text/html; charset=utf-8" is compared as "text/html". The
    // match is exact in case.
    return MIMEType.substr(0, MIMEType.find(';')) == wanted;
}

}  // namespace

void DOMDocumentBuilder::addParsedAttribute(DOMElement* element, DOMAttribute attribute) {
    element->appendParsedAttribute(std::move(attribute));
}

// Makes room up front so that appending the attributes does not move them again and again.
void DOMDocumentBuilder::reserveParsedAttributes(DOMElement* element, size_t count) { element->_attributes.reserve(count); }

bool DOMDocumentBuilder::isXMLType(std::string_view MIMEType) {
    std::string_view type = MIMEType.substr(0, MIMEType.find(';'));
    // "application/xhtml+xml; charset=utf-8" counts as XML by its "+xml" ending, "text/html" does
    // not.
    return type.ends_with("/xml") || type.ends_with("+xml");
}

Ref<DOMDocument> DOMDocumentBuilder::documentWithData(const OBData& data, const std::string& MIMEType, Ref<OBURL> url,
                                                      Ref<OBError>* outError, const std::string& textEncodingName) {
    std::string_view bytes(reinterpret_cast<const char*>(data.bytes()), data.length());
    // Whatever is not an XML type is read as HTML. The transport's encoding name goes to the HTML
    // path only.
    if (isXMLType(MIMEType)) return documentWithXML(bytes, MIMEType, std::move(url), outError);
    return documentWithHTML(bytes, std::move(url), outError, textEncodingName);
}

Ref<DOMDocument> DOMDocumentBuilder::documentWithHTML(std::string_view bytes, Ref<OBURL> url, Ref<OBError>* outError,
                                                      const std::string& textEncodingName) {
    if (bytes.size() > kMaximumDocumentSize) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooLarge, "the document is too large");
        return nullptr;
    }
    const std::string encoding = DOMCharset::sniffHTML(bytes, textEncodingName);
    std::optional<std::string> decoded;
    if (encoding != "UTF-8") decoded = DOMCharset::decodeToUTF8(bytes, encoding);
    // With no decoding, because the page is UTF-8 already or the encoding is unknown, the raw
    // bytes are used minus the three of a UTF-8 byte order mark. The view points into `decoded` or
    // `bytes`, and gumbo's tree points into the view, so neither may change before the copy is
    // done.
    const std::string_view html = decoded ? std::string_view(*decoded) : bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    // Asked again because decoding can grow the text: the euro sign is one byte in windows-1252
    // and three in UTF-8.
    if (html.size() > kMaximumDocumentSize) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooLarge, "the document is too large");
        return nullptr;
    }
    if (Ref<OBError> refused = scanFailure(MarkupScan(html).run(true))) {
        if (outError) *outError = refused;
        return nullptr;
    }
    GumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = GumboArena::allocate;
    options.deallocator = GumboArena::release;
    options.userdata = &arena;
    // Caps how many parse errors gumbo records; they do not make it refuse a page.
    options.max_errors = 100;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    DOMNodeArena::Scope nodes;
    Ref<DOMDocument> doc = DOMDocument::make(std::move(url), "text/html", true);
    // The encoding is reported as used: when decoding was not possible the bytes were read as
    // UTF-8, whatever the page claimed.
    doc->setCharacterSet(decoded ? encoding : "UTF-8");
    Ref<OBError> error = output ? copyGumboTree(output->document, doc.get())
                                : failure(DOMDocumentBuilderErrorNotWellFormed, "the document could not be read");
    // The arena frees what gumbo made when it goes.
    if (error) {
        if (outError) *outError = error;
        return nullptr;
    }
    return doc;
}

Ref<DOMDocument> DOMDocumentBuilder::documentWithXML(std::string_view xml, const std::string& MIMEType, Ref<OBURL> url,
                                                     Ref<OBError>* outError) {
    // libxml2 takes the length as an int, so a larger size would not survive the cast below.
    if (xml.size() > kMaximumDocumentSize || xml.size() > size_t(std::numeric_limits<int>::max())) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooLarge, "the document is too large");
        return nullptr;
    }
    // False limits the scan to counting attributes; the HTML rules for implied ends do not fit
    // XML.
    if (Ref<OBError> refused = scanFailure(MarkupScan(xml).run(false))) {
        if (outError) *outError = refused;
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorNotWellFormed, "out of memory");
        return nullptr;
    }
    const std::string base = url ? url->absoluteString() : std::string();
    // Optional so that it can be closed early: the HTML fallback opens a scope of its own.
    std::optional<DOMNodeArena::Scope> nodes(std::in_place);
    // The URL is copied, not moved, because the fallback below still needs it.
    Ref<DOMDocument> doc = DOMDocument::make(url, MIMEType.substr(0, MIMEType.find(';')), false);
    DOMXMLTreeReader reader(doc.get(), xml.size());
    // Has to happen before the parse, since the reader builds the document while libxml2 runs.
    reader.attachTo(ctxt);
    // No entity replacement by libxml2 (we expand internal ones, counted), no DTD loading, no network.
    xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, xml.data(), int(xml.size()), base.empty() ? nullptr : base.c_str(), nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool wellFormed = parsed && ctxt->wellFormed;
    // Message and line are copied now, as they go away with the context.
    std::string message = ctxt->lastError.message ? ctxt->lastError.message : "the document is not well formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const int line = ctxt->lastError.line;
    Ref<OBError> error = reader.finish();
    // What libxml2 keeps of the document without a tree: its DTD, entities and encoding.
    if (parsed && parsed->encoding) doc->setCharacterSet(text(parsed->encoding));
    if (parsed) xmlFreeDoc(parsed);
    xmlFreeParserCtxt(ctxt);
    // A bound passed stops the parse: that is the answer, whatever follows.
    if (error) {
        if (outError) *outError = error;
        return nullptr;
    }
    if (!wellFormed) {
        // The half-built document goes first, then its scope, and only then does the HTML path
        // start afresh from the bytes.
        doc = nullptr;
        nodes.reset();
        // Only XHTML gets a second chance; other XML types report the line and the parser's
        // message. No encoding name is passed on, so the HTML path goes by the bytes alone.
        if (contentTypeIs(MIMEType, "application/xhtml+xml")) {
            parseLog()->error("Ill-formed XHTML at %@ (line %d: %@); reading it as HTML", base, line, message);
            return documentWithHTML(xml, std::move(url), outError);
        }
        if (outError) *outError = failure(DOMDocumentBuilderErrorNotWellFormed, "line " + std::to_string(line) + ": " + message);
        return nullptr;
    }
    return doc;
}

