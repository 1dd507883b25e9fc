/*
 * Parses a book's XML bytes into a libxml2 tree and offers static helpers that read it.
 * makeWithData puts its own handlers on the parser context; they note what they see in a
 * ParseState reached through the context's _private. ExpansionCount then bounds what the entity
 * references would give before the document is handed out. The document owns the tree, so a Node
 * pointer is good only while the document lives. The static text helper reports an oversized text
 * through the tree's _private back to the document, and checkTextReads turns that note into an
 * error, so it is asked after the reading.
 */
#include "app/reader/bookmodel/FLEpubXMLDocument.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <mutex>

OB_REGISTERS(FLEpubXMLDocument);

namespace {

std::string str(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// What the parse of one document noticed.
struct ParseState {
    std::string forbidden;  // the entity that ended the parse
    std::string firstError;
    bool declaresEntities = false;  // without any, nothing in the tree can expand
};

// Gives 0 for a name the document does not declare, so such a reference adds nothing to the
// totals.
uint64_t entityLength(const xmlNode* reference) {
    xmlEntityPtr entity = xmlGetDocEntity(reference->doc, reference->name);
    return entity && entity->length > 0 ? uint64_t(entity->length) : 0;
}

// What the entity references of a document expand to, counted without
// expanding them (an entity's length bounds the text it gives).
struct ExpansionCount {
    // Seeded by makeWithData with the document's own byte count, so the markup counts towards the
    // bound as well.
    uint64_t total = 0;
    bool attributeTooLarge = false;

    void countAttributes(const xmlNode* element) {
        for (const xmlAttr* a = element->properties; a; a = a->next) {
            uint64_t size = 0;
            // Entities are not substituted, so a value is a list of text nodes and reference
            // nodes. Its literal text was already in the seed and is counted again, which makes
            // the total err on the high side.
            for (const xmlNode* c = a->children; c; c = c->next)
                size += c->type == XML_ENTITY_REF_NODE ? entityLength(c) : uint64_t(xmlStrlen(c->content));
            // The attribute helpers fetch a value whole with no bound of their own, so this is
            // where it is held. A 1,000-byte entity referenced 1,049 times in one value gives
            // 1,049,000 bytes, past the 1,048,576 allowed.
            attributeTooLarge = attributeTooLarge || size > FLEpubXMLDocument::kMaxTextSize;
            total += size;
        }
    }
    // False once the document is past its bound.
    bool count(const xmlNode* node) {
        for (const xmlNode* c = node; c && !attributeTooLarge; c = c->next) {
            // Counted here and not descended into: the nodes below a reference belong to the
            // entity's declaration.
            if (c->type == XML_ENTITY_REF_NODE) total += entityLength(c);
            if (c->type != XML_ELEMENT_NODE) continue;
            countAttributes(c);
            if (!count(c->children)) return false;
            if (total > FLEpubXMLDocument::kMaxExpandedSize) return false;
        }
        // Repeats the test for references that follow the last child element, which the loop
        // passes without checking. A document of 1,000,000 bytes may refer to a 1,000,000-byte
        // entity 66 times; the 67th makes 68,000,000, past 67,108,864.
        return !attributeTooLarge && total <= FLEpubXMLDocument::kMaxExpandedSize;
    }
};

// Appends the text of the nodes from `first` on and everything below them, as
// libxml2's own content read does, up to `limit` bytes; false past it.
bool appendText(const xmlNode* first, std::string& out, size_t limit) {
    for (const xmlNode* c = first; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content) out.append(reinterpret_cast<const char*>(c->content));
        } else if (c->type == XML_ELEMENT_NODE) {
            if (!appendText(c->children, out, limit)) return false;
        } else if (c->type == XML_ENTITY_REF_NODE) {
            // An entity's own text holds no references (those are refused), so this ends.
            xmlEntityPtr entity = xmlGetDocEntity(c->doc, c->name);
            if (entity && !appendText(entity->children, out, limit)) return false;
        }
        // Tested after the append, so `out` can run past the limit by one node's text; the caller
        // throws it away then.
        if (out.size() > limit) return false;
    }
    return true;
}

// Runs at each entity declaration in place of libxml2's handler. Only a declaration passed on to
// xmlSAX2EntityDecl enters the tree.
void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* state = static_cast<ParseState*>(ctxt->_private);
    // The type test also catches parameter and unparsed entities, and the two ids catch anything
    // stored outside the document.
    const bool external = type != XML_INTERNAL_GENERAL_ENTITY || publicId || systemId;
    // Text that refers to other entities is how expansion bombs are built.
    const bool nested = content && (std::strchr(reinterpret_cast<const char*>(content), '&') ||
                                    std::strchr(reinterpret_cast<const char*>(content), '%'));
    if (external || nested) {
        // Set before the parser is stopped: makeWithData looks at this name first, so the error
        // tells of the entity and not of an interrupted parse.
        state->forbidden = str(name);
        xmlStopParser(ctxt);
        return;
    }
    state->declaresEntities = true;
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

// Offers no input for an external identifier, so local files stay unopened too; XML_PARSE_NONET
// alone only rules out the network.
xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void onError(void* ctx, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* state = ctxt ? static_cast<ParseState*>(ctxt->_private) : nullptr;
    // Keeps the first real error, since later ones often just follow from it, and lets warnings
    // pass.
    if (!state || !error || error->level < XML_ERR_ERROR || !state->firstError.empty()) return;
    std::string message = error->message ? error->message : "malformed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    state->firstError = message + " at line " + std::to_string(error->line);
}

// libxml2 wants its global set-up done before several threads parse; call_once also makes a second
// caller wait until it has finished.
void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

Ref<OBError> FLEpubBookParserMakeError(FLEpubBookParserError code, const std::string& description,
                                       const std::string& path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), description);
    if (!path.empty()) info.set(std::string(OBFilePathErrorKey), path);
    return OBError::make(std::string(FLEpubBookParserErrorDomain), code, std::move(info));
}

Ref<FLEpubXMLDocument> FLEpubXMLDocument::makeWithData(const OBData& data, const std::string& name,
                                                       Ref<OBError>* outError, const std::string& path) {
    const std::string& file = path.empty() ? name : path;
    initOnce();
    // libxml2 takes the length as an int, so a larger size has to be turned away before the cast
    // below.
    if (data.length() > size_t(INT32_MAX)) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorTooLarge, name + " is too large", file));
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(data.bytes()), int(data.length()));
    if (!ctxt) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorMalformedXML, "Out of memory", file));
        return nullptr;
    }
    ParseState state;
    // The state lives on this stack frame, which is enough because the context is freed before the
    // function returns.
    ctxt->_private = &state;
    // The context owns its own handler table: these changes stay with this parse.
    ctxt->sax->entityDecl = onEntityDecl;
    ctxt->sax->resolveEntity = onResolveEntity;
    ctxt->sax->serror = onError;
    // The default handlers print to stderr; what is worth keeping arrives through serror.
    ctxt->sax->warning = nullptr;
    ctxt->sax->error = nullptr;
    // No XML_PARSE_NOENT (entities stay references), no DTD loading, no network, no XML_PARSE_HUGE.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    xmlParseDocument(ctxt);
    // The tree is detached and the verdict read before the context is freed, since neither can be
    // reached through it afterwards.
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed;
    xmlFreeParserCtxt(ctxt);
    // libxml2 can leave a partial tree behind for a malformed document, so a refusal still has to
    // free it.
    if (!state.forbidden.empty() || !doc || !wellFormed || !xmlDocGetRootElement(doc)) {
        if (doc) xmlFreeDoc(doc);
        if (!state.forbidden.empty())
            obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorForbiddenEntity,
                                                           name + " declares the external or nested entity \"" +
                                                               state.forbidden + "\"",
                                                           file));
        else
            obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorMalformedXML,
                                                           name + " is not well-formed XML" +
                                                               (state.firstError.empty() ? "" : ": " + state.firstError),
                                                           file));
        return nullptr;
    }
    // The document owns the tree from here on, so the refusal below needs no xmlFreeDoc.
    Ref<FLEpubXMLDocument> document = adopt(new FLEpubXMLDocument(doc, name));
    ExpansionCount expansion;
    expansion.total = data.length();
    if (state.declaresEntities && !expansion.count(xmlDocGetRootElement(doc))) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorTooLarge,
                                                       name + (expansion.attributeTooLarge
                                                                   ? " holds an attribute whose entities expand too far"
                                                                   : " expands its entities too far"),
                                                       file));
        return nullptr;
    }
    return document;
}

FLEpubXMLDocument::FLEpubXMLDocument(_xmlDoc* doc, std::string name) : _doc(doc), _name(std::move(name)) {
    // The text helpers find the document, to note a text read past its bound.
    _doc->_private = this;
}

FLEpubXMLDocument::~FLEpubXMLDocument() {
    if (_doc) xmlFreeDoc(_doc);
}

// The note is never cleared: after one oversized read, every later call fails as well.
bool FLEpubXMLDocument::checkTextReads(Ref<OBError>* outError) const {
    if (!_textTooLarge) return true;
    return obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorTooLarge,
                                                          _name + " holds a text whose entities expand too far"));
}

FLEpubXMLDocument::Node* FLEpubXMLDocument::root() const { return xmlDocGetRootElement(_doc); }

std::string FLEpubXMLDocument::localName(const Node* node) {
    return node && node->type == XML_ELEMENT_NODE ? str(node->name) : std::string();
}

std::string FLEpubXMLDocument::namespaceURI(const Node* node) {
    return node && node->ns ? str(node->ns->href) : std::string();
}

// Compares the name without its prefix, so "dc:title" and "title" both match "title" unless a
// namespace is given.
bool FLEpubXMLDocument::isElement(const Node* node, std::string_view name, std::string_view ns) {
    if (!node || node->type != XML_ELEMENT_NODE || str(node->name) != name) return false;
    return ns.empty() || namespaceURI(node) == ns;
}

std::vector<FLEpubXMLDocument::Node*> FLEpubXMLDocument::childElements(const Node* node) {
    std::vector<Node*> children;
    if (!node) return children;
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) children.push_back(c);
    return children;
}

FLEpubXMLDocument::Node* FLEpubXMLDocument::firstChild(const Node* node, std::string_view name, std::string_view ns) {
    for (Node* c : childElements(node))
        if (isElement(c, name, ns)) return c;
    return nullptr;
}

// An absent attribute and an empty one both read as ""; hasAttribute tells them apart. libxml2
// returns an allocated copy, which is freed here once it is in the string.
std::string FLEpubXMLDocument::attribute(const Node* node, std::string_view name) {
    if (!node) return {};
    // The name goes through a std::string because a string_view need not end in the zero byte that
    // libxml2 expects.
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(std::string(name).c_str()));
    std::string result = str(value);
    xmlFree(value);
    return result;
}

bool FLEpubXMLDocument::hasAttribute(const Node* node, std::string_view name) {
    return node && xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(std::string(name).c_str()), nullptr);
}

std::string FLEpubXMLDocument::attribute(const Node* node, std::string_view name, std::string_view ns) {
    if (!node) return {};
    std::string n(name), space(ns);
    xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(n.c_str()),
                                  reinterpret_cast<const xmlChar*>(space.c_str()));
    std::string result = str(value);
    xmlFree(value);
    return result;
}

std::string FLEpubXMLDocument::text(const Node* node) {
    if (!node) return {};
    // A node that is not an element gives its own content, without the bound below.
    if (node->type != XML_ELEMENT_NODE) return str(node->content);
    std::string result;
    if (appendText(node->children, result, kMaxTextSize)) return result;
    // The partial text is dropped, so no caller can take a cut text for the whole one. The flag is
    // mutable because the document is noted from a read.
    if (node->doc && node->doc->_private) static_cast<FLEpubXMLDocument*>(node->doc->_private)->_textTooLarge = true;
    return {};
}

std::string FLEpubXMLDocument::collapsedText(const Node* node) { return obStringByCollapsingXMLWhiteSpace(text(node)); }

std::string FLEpubXMLDocument::innerXML(const Node* node) {
    if (!node) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    // Entity references come out as references, not as their text, and the zero format argument
    // keeps libxml2 from adding indentation.
    for (xmlNodePtr c = node->children; c; c = c->next) xmlNodeDump(buffer, node->doc, c, 0, 0);
    std::string result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return result;
}

// Counts back from the node itself, skipping text and comments. In a package of metadata, manifest
// and spine, the spine gives 3 whatever white space lies between them. Null gives 0.
int64_t FLEpubXMLDocument::elementIndex(const Node* node) {
    int64_t index = 0;
    for (const xmlNode* c = node; c; c = c->prev)
        if (c->type == XML_ELEMENT_NODE) ++index;
    return index;
}

// The root element's parent is the document node, so the root gives null.
FLEpubXMLDocument::Node* FLEpubXMLDocument::parentElement(const Node* node) {
    return node && node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
}

void FLEpubXMLDocument::obRegister(OBRegistry& r) { r.def<FLEpubXMLDocument, OBObject>("FLEpubXMLDocument").factory(nullptr); }
