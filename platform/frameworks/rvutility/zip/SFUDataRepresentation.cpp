#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

OB_REGISTERS(SFUDataRepresentation);

namespace {

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ParseState {
    bool refused = false;
    bool sawElement = false;
};

// External entities are never loaded, and an entity made of other entities (the
// way a few bytes expand to gigabytes) is refused.
void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* state = static_cast<ParseState*>(ctxt->_private);
    const bool external = type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY &&
                          type != XML_INTERNAL_PREDEFINED_ENTITY;
    const bool nested = content && (std::strchr(reinterpret_cast<const char*>(content), '&') ||
                                    std::strchr(reinterpret_cast<const char*>(content), '%'));
    if (external || nested || systemId) {
        state->refused = true;
        xmlStopParser(ctxt);
        return;
    }
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

// Without a handler of its own libxml2 writes a refused document's errors (with a line of the document) to
// standard error; the caller learns of the refusal from the answer.
void ignoreError(void*, xmlErrorPtr) {}

// Marks the root element of a check that builds no tree.
void onStartElementUnbuilt(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                           const xmlChar**) {
    static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private)->sawElement = true;
}

// The parse refuses what the readers refuse. Built, it answers the document (or null); unbuilt, it checks the same
// bytes with the same hooks but makes no element, text or comment nodes (only the document and its entity
// declarations), and answers the bare document for a good one, which the caller frees.
xmlDocPtr parseHardened(const OBData& data, bool build = true) {
    initOnce();
    if (data.length() > size_t(INT_MAX)) return nullptr;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(data.bytes()), int(data.length()));
    if (!ctxt) return nullptr;
    ParseState state;
    ctxt->_private = &state;
    ctxt->sax->entityDecl = onEntityDecl;
    ctxt->sax->resolveEntity = onResolveEntity;
    ctxt->sax->warning = nullptr;
    ctxt->sax->error = nullptr;
    ctxt->sax->serror = ignoreError;
    if (!build) {
        ctxt->sax->startElementNs = onStartElementUnbuilt;
        ctxt->sax->endElementNs = nullptr;
        ctxt->sax->characters = nullptr;
        ctxt->sax->ignorableWhitespace = nullptr;
        ctxt->sax->cdataBlock = nullptr;
        ctxt->sax->comment = nullptr;
        ctxt->sax->processingInstruction = nullptr;
        ctxt->sax->reference = nullptr;
    }
    xmlCtxtUseOptions(ctxt, kOptions);
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed;
    xmlFreeParserCtxt(ctxt);
    const bool rooted = build ? doc && xmlDocGetRootElement(doc) : state.sawElement;
    if (state.refused || !wellFormed || !doc || !rooted) {
        if (doc) xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

// The reader's bytes, owned by the reader through its close callback.
struct ReaderInput {
    OBData data;
    size_t offset = 0;
};

int readInput(void* context, char* buffer, int length) {
    auto* input = static_cast<ReaderInput*>(context);
    const size_t n = std::min(size_t(length), input->data.length() - input->offset);
    std::memcpy(buffer, input->data.bytes() + input->offset, n);
    input->offset += n;
    return int(n);
}

int closeInput(void* context) {
    delete static_cast<ReaderInput*>(context);
    return 0;
}

}  // namespace

bool SFUDataRepresentation::readIntoData(OBData* data, Ref<OBError>* outError) const {
    if (!data) return false;
    if (const OBData* resident = residentBytes()) {
        data->append(*resident);
        return true;
    }
    std::optional<OBData> all = bytes(outError);
    if (!all) return false;
    data->append(*all);
    return true;
}

_xmlDoc* SFUDataRepresentation::xmlDocument() const {
    if (const OBData* resident = residentBytes()) return parseHardened(*resident);
    std::optional<OBData> all = bytes();
    return all ? parseHardened(*all) : nullptr;
}

_xmlTextReader* SFUDataRepresentation::xmlReader() const {
    // The reader outlives nothing it borrows: it owns its bytes.
    std::optional<OBData> all = bytes();
    return all ? xmlReaderWithBytes(std::move(*all)) : nullptr;
}

_xmlTextReader* SFUDataRepresentation::xmlReaderWithBytes(OBData bytes) {
    // The reader cannot take the entity hooks, so the bytes pass the hardened
    // parse first (without building their tree); what it accepts holds nothing
    // the reader could load.
    xmlDocPtr checked = parseHardened(bytes, false);
    if (!checked) return nullptr;
    xmlFreeDoc(checked);
    auto input = std::make_unique<ReaderInput>();
    input->data = std::move(bytes);
    ReaderInput* context = input.release();
    // On failure libxml2 calls the close callback, which frees the input.
    return xmlReaderForIO(readInput, closeInput, context, nullptr, nullptr, kOptions);
}

void SFUDataRepresentation::obRegister(OBRegistry& r) {
    r.def<SFUDataRepresentation, OBObject>("SFUDataRepresentation")
        .exposed("dataLength", &SFUDataRepresentation::dataLength)
        .factory(nullptr);
}
