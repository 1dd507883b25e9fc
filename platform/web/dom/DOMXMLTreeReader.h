#pragma once
// Reads XML into a new document from libxml2's SAX2 events: no tree of libxml2's is made
// and copied. libxml2 replaces no entities (no XML_PARSE_NOENT): with no tree to keep an
// internal entity's parsed content, it parses the content again at each reference and hands
// us its events in place, which we count (nodes, and bytes beyond the document's own); an
// external entity fails the load. Attribute values hold their entity references as written
// ("&name;", and "&#38;" for an ampersand) and are expanded here, bounded. Text is joined
// as libxml2's tree joined it: a run of character events is one node, ended by any other
// event or by the edge of an entity's content.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMParsedTreeBuilder.h"
#include <libxml/parser.h>
#include <optional>
#include <string>
#include <string_view>

class DOMDocument;

class DOMXMLTreeReader {
public:
    DOMXMLTreeReader(DOMDocument* document, size_t documentBytes);

    // Installs the reader's events on a new parser context (its user data stays the context).
    void attachTo(xmlParserCtxtPtr context);
    // After the parse: the tree closed, and the error that stopped it, or none.
    Ref<OBError> finish();

private:
    static DOMXMLTreeReader& of(void* context);
    static void startElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* URI, int namespaceCount,
                             const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes);
    static void endElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* URI);
    static void characters(void* ctx, const xmlChar* text, int length);
    static void cdataBlock(void* ctx, const xmlChar* text, int length);
    static void comment(void* ctx, const xmlChar* text);
    static void processingInstruction(void* ctx, const xmlChar* target, const xmlChar* data);
    static void internalSubset(void* ctx, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID);
    static void reference(void* ctx, const xmlChar* name);

    enum class Run { None, Text, CDATA };
    // Whether an event on `context` adds to the tree (false while in the DTD or after a failure).
    bool accepts(void* context);
    bool fromEntity(void* context) const { return context != _context; }
    void addText(void* context, Run run, const xmlChar* text, int length);
    void flushText();
    bool append(void* context, Ref<DOMNode> node, size_t bytes);
    bool expands(void* context, size_t bytes);
    std::optional<std::string> attributeValue(std::string_view written, bool& expanded);
    // Code 0: the tree builder has said why already.
    void fail(void* context, int64_t code, const char* message);

    DOMDocument* _document;
    DOMParsedTreeBuilder _tree;
    xmlParserCtxtPtr _context = nullptr;
    size_t _entityNodes = 0;
    size_t _expandedBytes;  // the document's own bytes, and what entity references add
    std::string _text;
    Run _run = Run::None;
    void* _runContext = nullptr;
};
