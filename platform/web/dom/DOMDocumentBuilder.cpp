#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMCDATASection.h"
#include "platform/web/dom/DOMComment.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/web/dom/DOMText.h"
#include <gumbo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <cctype>
#include <cstdlib>
#include <unordered_set>
#include <vector>

OB_REGISTERS(DOMDocumentBuilder);

namespace {

const Ref<OBLog>& parseLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "parsing");
    return log;
}

Ref<OBError> failure(int64_t code, const std::string& message) {
    return OBError::make(std::string(DOMDocumentBuilderErrorDomain), code, message);
}

std::string text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// An attribute's value: most are one piece of text, read in place.
std::string attributeValue(xmlDocPtr xml, xmlAttrPtr a) {
    if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) return text(a->children->content);
    xmlChar* value = xmlNodeListGetString(xml, a->children, 1);
    std::string answer = text(value);
    xmlFree(value);
    return answer;
}

// What an XML conversion walks: a libxml2 node to copy under a parent of ours, at a depth.
struct XMLStep {
    xmlNodePtr node;
    DOMNode* parent;
    size_t depth;
    bool fromEntity;
};

// Copies libxml2's tree into ours, in a loop; answers the error that stopped it, or none.
Ref<OBError> copyXMLTree(xmlDocPtr xml, DOMDocument* doc) {
    std::vector<XMLStep> pending;
    for (xmlNodePtr n = xml->last; n; n = n->prev) pending.push_back({n, doc, 1, false});
    size_t nodes = 0, entityNodes = 0;
    while (!pending.empty()) {
        XMLStep step = pending.back();
        pending.pop_back();
        if (++nodes > DOMDocumentBuilder::kMaximumNodes || (step.fromEntity && ++entityNodes > DOMDocumentBuilder::kMaximumEntityNodes))
            return failure(DOMDocumentBuilderErrorTooManyNodes, "the document has too many nodes");
        if (step.depth > DOMDocumentBuilder::kMaximumDepth)
            return failure(DOMDocumentBuilderErrorTooDeep, "the document nests too deeply");
        xmlNodePtr n = step.node;
        Ref<DOMNode> made;
        switch (n->type) {
            case XML_ELEMENT_NODE: {
                std::string ns = n->ns ? text(n->ns->href) : "";
                std::string qname = n->ns && n->ns->prefix ? text(n->ns->prefix) + ":" + text(n->name) : text(n->name);
                Ref<DOMElement> e = doc->createElementNS_qualifiedName(ns, qname);
                for (xmlNsPtr d = n->nsDef; d; d = d->next)
                    DOMDocumentBuilder::addParsedAttribute(e.get(), {std::string(DOMXMLNSNamespace), d->prefix ? "xmlns" : "",
                                                                     d->prefix ? text(d->prefix) : "xmlns", text(d->href)});
                for (xmlAttrPtr a = n->properties; a; a = a->next)
                    DOMDocumentBuilder::addParsedAttribute(e.get(), {a->ns ? text(a->ns->href) : "",
                                                                     a->ns && a->ns->prefix ? text(a->ns->prefix) : "",
                                                                     text(a->name), attributeValue(xml, a)});
                made = e;
                break;
            }
            case XML_TEXT_NODE: made = doc->createTextNode(text(n->content)); break;
            case XML_CDATA_SECTION_NODE: made = doc->createCDATASection(text(n->content)); break;
            case XML_COMMENT_NODE: made = doc->createComment(text(n->content)); break;
            case XML_PI_NODE: made = doc->createProcessingInstruction_data(text(n->name), text(n->content)); break;
            case XML_DTD_NODE: {
                auto* dtd = reinterpret_cast<xmlDtdPtr>(n);
                made = doc->createDocumentType(text(dtd->name), text(dtd->ExternalID), text(dtd->SystemID));
                break;
            }
            case XML_ENTITY_REF_NODE: {
                // An internal entity's parsed content stands in its place; nodes are counted, so
                // entities that expand each other cannot grow the tree past the bound.
                xmlEntityPtr entity = xmlGetDocEntity(xml, n->name);
                if (!entity) continue;
                if (entity->etype != XML_INTERNAL_GENERAL_ENTITY && entity->etype != XML_INTERNAL_PREDEFINED_ENTITY)
                    return failure(DOMDocumentBuilderErrorExternalEntity,
                                   "external entity \"" + text(n->name) + "\" is not loaded");
                for (xmlNodePtr c = entity->last; c; c = c->prev) pending.push_back({c, step.parent, step.depth + 1, true});
                continue;
            }
            default: continue;
        }
        step.parent->appendChild(made.get());
        if (n->type == XML_ELEMENT_NODE)
            for (xmlNodePtr c = n->last; c; c = c->prev) pending.push_back({c, made.get(), step.depth + 1, step.fromEntity});
    }
    return nullptr;
}

// Gumbo's memory: every block it holds is known, so the tree is freed in a loop, not by its recursive destroy.
struct GumboArena {
    std::unordered_set<void*> blocks;
    ~GumboArena() {
        for (void* p : blocks) std::free(p);
    }
    static void* allocate(void* arena, size_t size) {
        void* p = std::malloc(size ? size : 1);
        if (p) static_cast<GumboArena*>(arena)->blocks.insert(p);
        return p;
    }
    static void release(void* arena, void* p) {
        if (p && static_cast<GumboArena*>(arena)->blocks.erase(p)) std::free(p);
    }
};

std::string elementName(const GumboElement& e) {
    // The name as written (the original text is the whole tag); SVG names get back their case.
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG && piece.data)
        if (const char* fixed = gumbo_normalize_svg_tagname(&piece)) return fixed;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    std::string name(piece.data ? piece.data : "", piece.length);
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

DOMAttribute attributeOf(const GumboAttribute* a) {
    switch (a->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK: return {std::string(DOMXLinkNamespace), "xlink", a->name, a->value};
        case GUMBO_ATTR_NAMESPACE_XML: return {std::string(DOMXMLNamespace), "xml", a->name, a->value};
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            if (std::string_view(a->name) == "xmlns") return {std::string(DOMXMLNSNamespace), "", "xmlns", a->value};
            return {std::string(DOMXMLNSNamespace), "xmlns", a->name, a->value};
        default: return {"", "", a->name, a->value};
    }
}

Ref<OBError> copyGumboTree(const GumboNode* root, DOMDocument* doc) {
    const GumboDocument& d = root->v.document;
    if (d.has_doctype) doc->appendChild(doc->createDocumentType(d.name, d.public_identifier, d.system_identifier).get());
    struct Step {
        const GumboNode* node;
        DOMNode* parent;
        size_t depth;
    };
    std::vector<Step> pending;
    for (unsigned i = d.children.length; i-- > 0;) pending.push_back({static_cast<const GumboNode*>(d.children.data[i]), doc, 1});
    size_t nodes = 0;
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        if (++nodes > DOMDocumentBuilder::kMaximumNodes)
            return failure(DOMDocumentBuilderErrorTooManyNodes, "the document has too many nodes");
        if (step.depth > DOMDocumentBuilder::kMaximumDepth)
            return failure(DOMDocumentBuilderErrorTooDeep, "the document nests too deeply");
        const GumboNode* n = step.node;
        Ref<DOMNode> made;
        switch (n->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement& e = n->v.element;
                Ref<DOMElement> element = doc->createElementNS_qualifiedName(std::string(namespaceOf(e.tag_namespace)), elementName(e));
                for (unsigned i = 0; i < e.attributes.length; ++i)
                    DOMDocumentBuilder::addParsedAttribute(element.get(), attributeOf(static_cast<const GumboAttribute*>(e.attributes.data[i])));
                made = element;
                for (unsigned i = e.children.length; i-- > 0;)
                    pending.push_back({static_cast<const GumboNode*>(e.children.data[i]), made.get(), step.depth + 1});
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA: made = doc->createTextNode(n->v.text.text); break;
            case GUMBO_NODE_COMMENT: made = doc->createComment(n->v.text.text); break;
            default: continue;
        }
        step.parent->appendChild(made.get());
    }
    return nullptr;
}

// Gumbo's tree building costs time in proportion to the nesting for each tag, so a hostile
// page nested a hundred thousand deep would take minutes. Before it runs, a quick scan of the
// tags finds how deep the page can nest at most (end tags close to their match; void and
// raw-text elements never nest; implied ends only make it shallower) and refuses what is far
// past the bound that the built tree is held to.
constexpr size_t kMaximumScannedDepth = DOMDocumentBuilder::kMaximumDepth * 4;

bool isVoidTag(std::string_view name) {
    static const std::string_view kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                             "param", "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame"};
    for (auto v : kVoid)
        if (name == v) return true;
    return false;
}

bool nestsTooDeeply(std::string_view html) {
    std::vector<std::string> open;
    size_t i = 0;
    auto name = [&](size_t at) {
        size_t end = at;
        while (end < html.size() && (std::isalnum(static_cast<unsigned char>(html[end])) || html[end] == '-' || html[end] == ':')) ++end;
        std::string n(html.substr(at, end - at));
        for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
        return n;
    };
    while ((i = html.find('<', i)) != std::string_view::npos) {
        ++i;
        if (i >= html.size()) break;
        if (html[i] == '!') {
            const size_t end = html.compare(i, 3, "!--") == 0 ? html.find("-->", i) : html.find('>', i);
            if (end == std::string_view::npos) break;
            i = end;
            continue;
        }
        const bool closing = html[i] == '/';
        if (closing) ++i;
        if (i >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i]))) continue;
        std::string tag = name(i);
        const size_t end = html.find('>', i);
        if (end == std::string_view::npos) break;
        const bool selfClosing = end > 0 && html[end - 1] == '/';
        i = end + 1;
        if (closing) {
            for (size_t k = open.size(); k-- > 0;)
                if (open[k] == tag) {
                    open.resize(k);
                    break;
                }
            continue;
        }
        if (isVoidTag(tag) || selfClosing) continue;
        if (tag == "script" || tag == "style" || tag == "textarea" || tag == "title" || tag == "xmp" || tag == "plaintext") {
            const size_t close = html.find("</", i);  // raw text: nothing nests inside
            i = close == std::string_view::npos ? html.size() : close;
            continue;
        }
        open.push_back(std::move(tag));
        if (open.size() > kMaximumScannedDepth) return true;
    }
    return false;
}

bool contentTypeIs(std::string_view MIMEType, std::string_view wanted) {
    return MIMEType.substr(0, MIMEType.find(';')) == wanted;
}

}  // namespace

void DOMDocumentBuilder::addParsedAttribute(DOMElement* element, DOMAttribute attribute) {
    element->appendParsedAttribute(std::move(attribute));
}

bool DOMDocumentBuilder::isXMLType(std::string_view MIMEType) {
    std::string_view type = MIMEType.substr(0, MIMEType.find(';'));
    return type.ends_with("/xml") || type.ends_with("+xml");
}

Ref<DOMDocument> DOMDocumentBuilder::documentWithData(const OBData& data, const std::string& MIMEType, Ref<OBURL> url,
                                                      Ref<OBError>* outError) {
    std::string_view bytes(reinterpret_cast<const char*>(data.bytes()), data.length());
    if (isXMLType(MIMEType)) return documentWithXML(bytes, MIMEType, std::move(url), outError);
    return documentWithHTML(bytes, std::move(url), outError);
}

Ref<DOMDocument> DOMDocumentBuilder::documentWithHTML(std::string_view html, Ref<OBURL> url, Ref<OBError>* outError) {
    if (html.size() > kMaximumDocumentSize) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooLarge, "the document is too large");
        return nullptr;
    }
    if (nestsTooDeeply(html)) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooDeep, "the document nests too deeply");
        return nullptr;
    }
    GumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = GumboArena::allocate;
    options.deallocator = GumboArena::release;
    options.userdata = &arena;
    options.max_errors = 100;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    Ref<DOMDocument> doc = DOMDocument::make(std::move(url), "text/html", true);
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
    if (xml.size() > kMaximumDocumentSize || xml.size() > size_t(std::numeric_limits<int>::max())) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorTooLarge, "the document is too large");
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        if (outError) *outError = failure(DOMDocumentBuilderErrorNotWellFormed, "out of memory");
        return nullptr;
    }
    const std::string base = url ? url->absoluteString() : std::string();
    // No entity replacement by libxml2 (we expand internal ones, counted), no DTD loading, no network.
    xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, xml.data(), int(xml.size()), base.empty() ? nullptr : base.c_str(), nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool wellFormed = parsed && ctxt->wellFormed;
    std::string message = ctxt->lastError.message ? ctxt->lastError.message : "the document is not well formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const int line = ctxt->lastError.line;
    xmlFreeParserCtxt(ctxt);
    if (!wellFormed) {
        if (parsed) xmlFreeDoc(parsed);
        if (contentTypeIs(MIMEType, "application/xhtml+xml")) {
            parseLog()->error("Ill-formed XHTML at %@ (line %d: %@); reading it as HTML", base, line, message);
            Ref<DOMDocument> doc = documentWithHTML(xml, std::move(url), outError);
            return doc;
        }
        if (outError) *outError = failure(DOMDocumentBuilderErrorNotWellFormed, "line " + std::to_string(line) + ": " + message);
        return nullptr;
    }
    Ref<DOMDocument> doc = DOMDocument::make(std::move(url), MIMEType.substr(0, MIMEType.find(';')), false);
    if (parsed->encoding) doc->setCharacterSet(text(parsed->encoding));
    Ref<OBError> error = copyXMLTree(parsed, doc.get());
    xmlFreeDoc(parsed);
    if (error) {
        if (outError) *outError = error;
        return nullptr;
    }
    return doc;
}

void DOMDocumentBuilder::obRegister(OBRegistry& r) { r.def<DOMDocumentBuilder, OBObject>("DOMDocumentBuilder"); }
