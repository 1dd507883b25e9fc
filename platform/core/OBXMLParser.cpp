/*
 * Feeds bytes to libxml2's push parser and turns its SAX callbacks into delegate messages. The
 * first chunk builds a State, which the callbacks find again through the context's _private field;
 * later chunks reuse it, and finishParsing() closes the document and drops it. An XML error, an
 * abort and an exception from a delegate all end in stop(), which sets `failed` and silences
 * further messages. Exceptions wait in the State until libxml2 has returned, because they must not
 * unwind through its C frames.
 */
#include "platform/core/OBXMLParser.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLibXML2.h"
#include "platform/core/OBRuntime.h"

#include <libxml/parserInternals.h>

#include <climits>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

OB_REGISTERS(OBXMLParser);
OB_REGISTERS_FN(obRegisterXMLParserDelegate);

void obEnsureXMLInitialized() { OBLibXML2::shared(); }

namespace {

const OBLibXML2& libxml() { return OBLibXML2::shared(); }

enum Message {
    StartDocument, EndDocument, StartElement, EndElement, StartMapping, EndMapping,
    Characters, Whitespace, Instruction, Comment, CDATA, Error, MessageCount
};

// Indexed by Message, so both lists must keep the same order. A selector missing at the end would
// compile and leave a null pointer here.
constexpr const char* kSelectors[MessageCount] = {
    "parserDidStartDocument:",
    "parserDidEndDocument:",
    "parser:didStartElement:namespaceURI:qualifiedName:attributes:",
    "parser:didEndElement:namespaceURI:qualifiedName:",
    "parser:didStartMappingPrefix:toURI:",
    "parser:didEndMappingPrefix:",
    "parser:foundCharacters:",
    "parser:foundIgnorableWhitespace:",
    "parser:foundProcessingInstructionWithTarget:data:",
    "parser:foundComment:",
    "parser:foundCDATA:",
    "parser:parseErrorOccurred:",
};

std::string text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }
// For runs that libxml2 hands over by length, with no terminating null after them.
std::string text(const xmlChar* s, int len) { return std::string(reinterpret_cast<const char*>(s), size_t(len)); }

std::string qualified(const xmlChar* prefix, const xmlChar* local) {
    return prefix ? text(prefix) + ":" + text(local) : text(local);
}

}  // namespace

// Lives from the first chunk until finishParsing() completes or the next parse() begins. After a
// failure it can stay in place, and further chunks then return false without being parsed.
struct OBXMLParser::State {
    OBXMLParser* owner;
    xmlParserCtxtPtr ctxt = nullptr;
    // Filled once when the state is made, so a callback costs an array lookup rather than a
    // question to the runtime.
    bool answers[MessageCount] = {};
    OBWeakDelegate<OBXMLParserDelegate>::Held delegate;  // held only while a chunk is parsed
    std::vector<std::vector<std::string>> mappedPrefixes;  // per open element, when prefixes are reported
    bool failed = false;
    size_t pushed = 0;
    std::exception_ptr thrown;

    explicit State(OBXMLParser* p) : owner(p) {}
    ~State() {
        if (!ctxt) return;
        // Freeing a parser context does not free its document, so the document goes first, while
        // the context still points to it.
        if (ctxt->myDoc) libxml().FreeDoc(ctxt->myDoc);  // holds only the declarations of the internal subset
        libxml().FreeParserCtxt(ctxt);
    }

    // Works because the context is created with null user data, which makes libxml2 pass the
    // context itself as `ctx`.
    static State* of(void* ctx) { return static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

    // Runs a delegate message when the delegate answers it; an exception stops the parse and
    // is rethrown once libxml2 has returned.
    template <class F>
    void tell(Message m, F&& call) {
        if (!answers[m] || !delegate || failed) return;
        try {
            call(delegate.view);
        } catch (...) {
            thrown = std::current_exception();
            stop();
        }
    }

    void stop() {
        // Set before the library call, so tell() drops whatever callbacks still arrive while
        // libxml2 winds down.
        failed = true;
        libxml().StopParser(ctxt);
    }

    void fail(int64_t code, const std::string& message, int line, int column) {
        // The first failure stands; errors that libxml2 raises as a consequence of it are ignored.
        if (failed) return;
        OBDictionary info;
        info.set(std::string(OBLocalizedDescriptionKey), OBValue(message));
        info.set(std::string(OBXMLParserErrorLineNumberKey), OBValue(int64_t(line)));
        info.set(std::string(OBXMLParserErrorColumnNumberKey), OBValue(int64_t(column)));
        owner->_error = OBError::make(std::string(OBXMLParserErrorDomain), code, std::move(info));
        // A second reference keeps this error alive during the message: a delegate that calls
        // abortParsing() from it replaces `_error`.
        Ref<OBError> error = owner->_error;
        // Has to come before stop(), since tell() sends nothing once `failed` is set.
        tell(Error, [&](OBXMLParserDelegate* d) { d->parser_parseErrorOccurred(owner, error.get()); });
        stop();
    }
};

namespace {

using State = OBXMLParser::State;

void onStartDocument(void* ctx) {
    libxml().SAX2StartDocument(ctx);  // keeps the internal subset's entity declarations
    State* s = State::of(ctx);
    s->tell(StartDocument, [&](OBXMLParserDelegate* d) { d->parserDidStartDocument(s->owner); });
}

void onEndDocument(void* ctx) {
    State* s = State::of(ctx);
    s->tell(EndDocument, [&](OBXMLParserDelegate* d) { d->parserDidEndDocument(s->owner); });
}

void onStartElement(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
                    const xmlChar** namespaces, int nbAttributes, int, const xmlChar** attributes) {
    State* s = State::of(ctx);
    bool ns = s->owner->shouldProcessNamespaces();
    OBDictionary attrs;
    // libxml2 reports namespace declarations apart from the attributes. Without namespace
    // processing they are put back among them: xmlns:p="u" becomes the key "xmlns:p" with the
    // value "u", and a default declaration becomes "xmlns".
    if (!ns) {
        for (int i = 0; i < nbNamespaces; ++i) {
            const xmlChar* p = namespaces[2 * i];
            attrs.set(p ? "xmlns:" + text(p) : std::string("xmlns"), OBValue(text(namespaces[2 * i + 1])));
        }
    }
    for (int i = 0; i < nbAttributes; ++i) {
        // An attribute takes five pointers: local name, prefix, namespace URI, start of the value
        // and end of the value. The value "ab" therefore has a[4] - a[3] == 2, and its length must
        // come from that difference.
        const xmlChar** a = attributes + 5 * i;
        attrs.set(qualified(a[1], a[0]), OBValue(text(a[3], int(a[4] - a[3]))));
    }
    if (ns && s->owner->shouldReportNamespacePrefixes()) {
        std::vector<std::string> mapped;
        for (int i = 0; i < nbNamespaces; ++i) {
            std::string p = text(namespaces[2 * i]), u = text(namespaces[2 * i + 1]);
            s->tell(StartMapping, [&](OBXMLParserDelegate* d) { d->parser_didStartMappingPrefix_toURI(s->owner, p, u); });
            // Moved only after the message, which reads `p` by reference.
            mapped.push_back(std::move(p));
        }
        // Pushed even when the element declares nothing, so that each closing element pops its own
        // list. For <a xmlns:p="u"><b/></a> the pushes are {"p"} and {}; closing b pops the empty
        // list and closing a ends the mapping of p.
        s->mappedPrefixes.push_back(std::move(mapped));
    }
    // With namespaces, <p:a xmlns:p="u"> gives the name "a", the URI "u" and the qualified name
    // "p:a". Without them the name is "p:a" and the other two are empty. onEndElement() must split
    // names the same way.
    std::string name = ns ? text(local) : qualified(prefix, local);
    std::string nsURI = ns ? text(uri) : std::string();
    std::string qname = ns ? qualified(prefix, local) : std::string();
    s->tell(StartElement, [&](OBXMLParserDelegate* d) {
        d->parser_didStartElement_namespaceURI_qualifiedName_attributes(s->owner, name, nsURI, qname, attrs);
    });
}

void onEndElement(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
    State* s = State::of(ctx);
    bool ns = s->owner->shouldProcessNamespaces();
    std::string name = ns ? text(local) : qualified(prefix, local);
    std::string nsURI = ns ? text(uri) : std::string();
    std::string qname = ns ? qualified(prefix, local) : std::string();
    s->tell(EndElement, [&](OBXMLParserDelegate* d) {
        d->parser_didEndElement_namespaceURI_qualifiedName(s->owner, name, nsURI, qname);
    });
    // Mappings end after the element's own end message, mirroring the start, where they are
    // announced before it.
    if (ns && s->owner->shouldReportNamespacePrefixes() && !s->mappedPrefixes.empty()) {
        for (const std::string& p : s->mappedPrefixes.back())
            s->tell(EndMapping, [&](OBXMLParserDelegate* d) { d->parser_didEndMappingPrefix(s->owner, p); });
        s->mappedPrefixes.pop_back();
    }
}

void onCharacters(void* ctx, const xmlChar* ch, int len) {
    State* s = State::of(ctx);
    // The string is built inside the callback, so text no delegate asks for is not copied.
    s->tell(Characters, [&](OBXMLParserDelegate* d) { d->parser_foundCharacters(s->owner, text(ch, len)); });
}

void onWhitespace(void* ctx, const xmlChar* ch, int len) {
    State* s = State::of(ctx);
    s->tell(Whitespace, [&](OBXMLParserDelegate* d) { d->parser_foundIgnorableWhitespace(s->owner, text(ch, len)); });
}

void onCDATA(void* ctx, const xmlChar* value, int len) {
    State* s = State::of(ctx);
    // A delegate that does not answer the CDATA message receives the content as ordinary
    // characters instead of losing it.
    if (!s->answers[CDATA]) return onCharacters(ctx, value, len);
    s->tell(CDATA, [&](OBXMLParserDelegate* d) { d->parser_foundCDATA(s->owner, OBData(value, size_t(len))); });
}

void onInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    State* s = State::of(ctx);
    s->tell(Instruction, [&](OBXMLParserDelegate* d) {
        d->parser_foundProcessingInstructionWithTarget_data(s->owner, text(target), text(data));
    });
}

void onComment(void* ctx, const xmlChar* value) {
    State* s = State::of(ctx);
    s->tell(Comment, [&](OBXMLParserDelegate* d) { d->parser_foundComment(s->owner, text(value)); });
}

void onError(void* ctx, xmlErrorPtr e) {
    State* s = State::of(ctx);
    // Anything above a warning ends the parse, including errors libxml2 itself could recover from.
    if (!e || e->level == XML_ERR_WARNING) return;
    // Without namespace processing, prefixes are plain parts of names.
    if (e->domain == XML_FROM_NAMESPACE && !s->owner->shouldProcessNamespaces()) return;
    std::string message = e->message ? e->message : "XML error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    // libxml2 keeps the column of a parser error in int2.
    s->fail(e->code, message, e->line, e->int2);
}

// An external entity (or an external parameter entity) ends the parse rather than being loaded.
xmlEntityPtr refuseExternal(void* ctx, xmlEntityPtr entity) {
    // Null means that libxml2's own lookup found no such entity, and is passed on. Given <!ENTITY
    // x SYSTEM "a.xml">, a reference to x reaches the external case below and fails the parse,
    // while an internal entity falls through to the default and is expanded.
    if (!entity) return nullptr;
    switch (entity->etype) {
        case XML_EXTERNAL_GENERAL_PARSED_ENTITY:
        case XML_EXTERNAL_GENERAL_UNPARSED_ENTITY:
        case XML_EXTERNAL_PARAMETER_ENTITY: {
            auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
            State::of(ctx)->fail(OBXMLParserEntityIsExternalError,
                                 "external entity \"" + text(entity->name) + "\" is not loaded",
                                 libxml().SAX2GetLineNumber(ctx), libxml().SAX2GetColumnNumber(ctx));
            ctxt->wellFormed = 0;  // keeps libxml2 from looking the entity up again itself
            return nullptr;
        }
        default: return entity;
    }
}

xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) { return refuseExternal(ctx, libxml().SAX2GetEntity(ctx, name)); }
xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name) {
    return refuseExternal(ctx, libxml().SAX2GetParameterEntity(ctx, name));
}
// Answers no input for any identifier, so this route gives libxml2 nothing to open.
xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

xmlSAXHandler makeHandler() {
    xmlSAXHandler h;
    // Must come first: it fills the whole structure, and the assignments below then replace single
    // entries.
    libxml().SAXVersion(&h, 2);  // libxml2's own handlers keep the DTD's declarations
    h.startDocument = onStartDocument;
    h.endDocument = onEndDocument;
    h.startElement = nullptr;
    h.endElement = nullptr;
    h.startElementNs = onStartElement;
    h.endElementNs = onEndElement;
    h.characters = onCharacters;
    h.ignorableWhitespace = onWhitespace;
    h.cdataBlock = onCDATA;
    h.processingInstruction = onInstruction;
    h.comment = onComment;
    h.reference = nullptr;
    h.warning = nullptr;
    h.error = nullptr;
    h.fatalError = nullptr;
    // With a structured handler set, libxml2 reports through it in place of the plain ones cleared
    // above.
    h.serror = onError;
    h.getEntity = onGetEntity;
    h.getParameterEntity = onGetParameterEntity;
    h.resolveEntity = onResolveEntity;
    h.externalSubset = nullptr;  // an external DTD is never read
    return h;
}

}  // namespace

Ref<OBXMLParser> OBXMLParser::makeWithData(OBData data) { return adopt(new OBXMLParser(std::move(data))); }
Ref<OBXMLParser> OBXMLParser::make() { return adopt(new OBXMLParser(OBData())); }
Ref<OBXMLParser> OBXMLParser::makeWithReader(Reader reader) {
    Ref<OBXMLParser> p = adopt(new OBXMLParser(OBData()));
    p->_reader = std::move(reader);
    return p;
}

OBXMLParser::OBXMLParser(OBData data) : _data(std::move(data)) {}
OBXMLParser::~OBXMLParser() = default;

bool OBXMLParser::parse() {
    // Keeps the parser alive if a delegate drops the last outside reference to it during a
    // message.
    Ref<OBXMLParser> keep(this);
    _state.reset();
    if (!_reader) return parseChunk(_data) && finishParsing();
    std::vector<uint8_t> buffer(16384);
    for (;;) {
        int64_t n = _reader(buffer.data(), buffer.size());
        // Zero or less ends the input. finishParsing() then judges what arrived, so a document cut
        // short fails there, and so does one with no bytes.
        if (n <= 0) break;
        if (!parseChunk(buffer.data(), size_t(n))) return false;
    }
    return finishParsing();
}

bool OBXMLParser::parseChunk(const OBData& chunk) { return parseChunk(chunk.bytes(), chunk.length()); }

bool OBXMLParser::parseChunk(const void* bytes, size_t length) {
    Ref<OBXMLParser> keep(this);
    if (!_state) {
        obEnsureXMLInitialized();
        _error = nullptr;
        _state = std::make_unique<State>(this);
        for (int m = 0; m < MessageCount; ++m) _state->answers[m] = _delegate.respondsToSelector(obSel(kSelectors[m]));
        if (!libxml().available()) {
            _error = OBError::make(std::string(OBXMLParserErrorDomain), OBXMLParserInternalError, libxml().failure);
            _state->failed = true;
            return false;
        }
        // One table can serve all parsers because it holds functions and no data of a parse.
        static xmlSAXHandler handler = makeHandler();
        _state->ctxt = libxml().CreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        if (!_state->ctxt) {
            _error = OBError::make(std::string(OBXMLParserErrorDomain), OBXMLParserInternalError, "out of memory");
            _state->failed = true;
            return false;
        }
        // Needed before the first ParseChunk, since the callbacks reach the State through it.
        _state->ctxt->_private = _state.get();
        // Entities are replaced (under libxml2's expansion limits); external ones are refused above.
        libxml().CtxtUseOptions(_state->ctxt, XML_PARSE_NOENT | XML_PARSE_NONET);
    }
    State& s = *_state;
    const auto* p = static_cast<const char*>(bytes);
    // Locked for the whole chunk, so the delegate cannot go away between two messages, and let go
    // afterwards so that the parser does not own it between chunks.
    s.delegate = _delegate.lock();
    s.pushed += length;
    while (!s.failed && length > 0) {
        // ParseChunk takes an int length, so a large chunk goes in pieces. 3,000,000,000 bytes
        // become two of 1,073,741,823 and one of 852,516,354.
        int n = int(std::min<size_t>(length, INT_MAX / 2));
        // The result code is not needed: errors arrive through onError(), which sets `failed` and
        // ends the loop.
        libxml().ParseChunk(s.ctxt, p, n, 0);
        p += n;
        length -= size_t(n);
    }
    s.delegate = {};
    // The exchange clears the stored exception, so a later call does not throw it again.
    if (s.thrown) std::rethrow_exception(std::exchange(s.thrown, nullptr));
    return !s.failed;
}

bool OBXMLParser::finishParsing() {
    Ref<OBXMLParser> keep(this);
    // With no chunk so far, an empty one builds the state, which gives the empty-document error
    // below something to be reported through.
    if (!_state && !parseChunk(nullptr, 0)) return false;
    State& s = *_state;
    s.delegate = _delegate.lock();
    // libxml2 calls an empty push "extra content"; it is an empty document.
    if (!s.failed && s.pushed == 0) s.fail(XML_ERR_DOCUMENT_EMPTY, "the document is empty", 1, 1);
    if (!s.failed) {
        // The final flag makes libxml2 check that the document is complete, and the
        // end-of-document message is sent from within this call.
        libxml().ParseChunk(s.ctxt, nullptr, 0, 1);
        // Catches a document marked malformed for which onError() passed no error on; its position
        // is given as 0, 0.
        if (!s.failed && !s.ctxt->wellFormed) s.fail(OBXMLParserInternalError, "the document is not well-formed", 0, 0);
    }
    s.delegate = {};
    if (s.thrown) std::rethrow_exception(std::exchange(s.thrown, nullptr));
    bool ok = !s.failed;
    // From here the line and column read 0, and another chunk would start a new parse.
    _state.reset();
    return ok;
}

void OBXMLParser::abortParsing() {
    // An earlier error is kept. A state that has not failed has a context, which stop() needs.
    if (!_state || _state->failed) return;
    _error = OBError::make(std::string(OBXMLParserErrorDomain), OBXMLParserDelegateAbortedParseError,
                           "the parse was aborted");
    // Goes to stop() rather than fail(), so the delegate gets no error message for an abort; the
    // error is read from parserError().
    _state->stop();
}

Ref<OBError> OBXMLParser::parserError() const { return _error; }

int64_t OBXMLParser::lineNumber() const { return _state && _state->ctxt ? libxml().SAX2GetLineNumber(_state->ctxt) : 0; }
int64_t OBXMLParser::columnNumber() const { return _state && _state->ctxt ? libxml().SAX2GetColumnNumber(_state->ctxt) : 0; }

void OBXMLParser::obRegister(OBRegistry& r) {
    r.def<OBXMLParser, OBObject>("OBXMLParser")
        .property("delegate", &OBXMLParser::delegate)
        .property("shouldProcessNamespaces", &OBXMLParser::shouldProcessNamespaces, &OBXMLParser::setShouldProcessNamespaces)
        .property("shouldReportNamespacePrefixes", &OBXMLParser::shouldReportNamespacePrefixes,
                  &OBXMLParser::setShouldReportNamespacePrefixes)
        .exposed("parse", &OBXMLParser::parse)
        .exposed("abortParsing", &OBXMLParser::abortParsing)
        .exposed("parserError", &OBXMLParser::parserError)
        .exposed("lineNumber", &OBXMLParser::lineNumber)
        .exposed("columnNumber", &OBXMLParser::columnNumber);
}

// Registers the same selector strings that parseChunk() asks about. Each message is optional, so a
// delegate may answer just some of them, and the argument types here must match the calls made in
// the callbacks above.
void obRegisterXMLParserDelegate(OBRegistry& r) {
    using S = const std::string&;
    r.protocol("OBXMLParserDelegate")
        .optional<void(OBXMLParser*)>(kSelectors[StartDocument])
        .optional<void(OBXMLParser*)>(kSelectors[EndDocument])
        .optional<void(OBXMLParser*, S, S, S, const OBDictionary&)>(kSelectors[StartElement])
        .optional<void(OBXMLParser*, S, S, S)>(kSelectors[EndElement])
        .optional<void(OBXMLParser*, S, S)>(kSelectors[StartMapping])
        .optional<void(OBXMLParser*, S)>(kSelectors[EndMapping])
        .optional<void(OBXMLParser*, S)>(kSelectors[Characters])
        .optional<void(OBXMLParser*, S)>(kSelectors[Whitespace])
        .optional<void(OBXMLParser*, S, S)>(kSelectors[Instruction])
        .optional<void(OBXMLParser*, S)>(kSelectors[Comment])
        .optional<void(OBXMLParser*, const OBData&)>(kSelectors[CDATA])
        .optional<void(OBXMLParser*, OBError*)>(kSelectors[Error]);
}
