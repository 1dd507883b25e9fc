/*
 * Receives libxml2's parse events and builds the document's nodes from them through the tree
 * builder. Character events gather in a buffer that the other events flush first, which keeps
 * nodes in document order. Content of entities arrives on a context other than the main one, and
 * that difference decides what is charged against the limits. A failure empties the buffer and
 * stops the parser, and later events are ignored. Attach the reader before the parse and call
 * finish after it.
 */
#include "platform/web/dom/DOMXMLTreeReader.h"
#include "platform/core/OBError.h"
#include "platform/web/dom/DOMCDATASection.h"
#include "platform/web/dom/DOMComment.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/web/dom/DOMText.h"
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <cstring>
#include <vector>

namespace {

std::string text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

std::string_view view(const xmlChar* begin, const xmlChar* end) {
    return {reinterpret_cast<const char*>(begin), size_t(end - begin)};
}

// Writes one to four bytes by the size of the code point: 0xE9 is below 0x800 and becomes 0xC3
// 0xA9. The caller keeps c at or below 0x10FFFF.
void appendUTF8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// "#38" or "#x26" (what follows "&" up to ";") as a character; none if it is not one.
std::optional<uint32_t> characterReference(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') return std::nullopt;
    const bool hex = body[1] == 'x';
    uint32_t value = 0;
    size_t digits = 0;
    for (char c : body.substr(hex ? 2 : 1)) {
        int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        // Eight hexadecimal digits just fill 32 bits, so value cannot wrap before the range check
        // below. "#x26" gives 2 * 16 + 6 = 38.
        if (d < 0 || ++digits > 8) return std::nullopt;
        value = value * (hex ? 16 : 10) + uint32_t(d);
    }
    if (!digits || value > 0x10FFFF) return std::nullopt;
    return value;
}

}  // namespace

// The count starts at the document's own size, so the limit covers document and expansions
// together.
DOMXMLTreeReader::DOMXMLTreeReader(DOMDocument* document, size_t documentBytes)
    : _document(document), _tree(document), _expandedBytes(documentBytes) {}

// Relies on _private holding the reader on each context that delivers events, those for entity
// content included.
DOMXMLTreeReader& DOMXMLTreeReader::of(void* context) {
    return *static_cast<DOMXMLTreeReader*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The context keeps a bare pointer to the reader, which must outlive the parse.
void DOMXMLTreeReader::attachTo(xmlParserCtxtPtr context) {
    _context = context;
    context->_private = this;
    xmlSAXHandler& sax = *context->sax;
    // Has to come first, since it fills in the whole handler table and would overwrite the
    // reader's own callbacks.
    xmlSAXVersion(&sax, 2);  // libxml2's own for the document, the DTD and entity declarations
    sax.startElementNs = startElement;
    sax.endElementNs = endElement;
    sax.characters = characters;
    // White space that a DTD would let a parser ignore is kept as ordinary text.
    sax.ignorableWhitespace = characters;
    sax.cdataBlock = cdataBlock;
    sax.comment = comment;
    sax.processingInstruction = processingInstruction;
    sax.internalSubset = internalSubset;
    sax.reference = reference;
}

Ref<OBError> DOMXMLTreeReader::finish() {
    // Text at the very end may still be waiting in the buffer and must go in before the tree is
    // closed. After a failure the buffer is empty and this does nothing.
    flushText();
    _tree.finish();
    return _tree.error();
}

// Past a bound the parse stops too: libxml2 would otherwise go on parsing every reference's
// content again for nothing.
void DOMXMLTreeReader::fail(void* context, int64_t code, const char* message) {
    _tree.fail(code, message);
    // Dropping the pending run keeps the flush in finish from adding a node after the failure.
    _text.clear();
    _run = Run::None;
    xmlStopParser(_context);
    // Entity content is parsed on a context of its own, so both that one and the main one have to
    // stop.
    if (context != _context) xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

bool DOMXMLTreeReader::accepts(void* context) {
    // Comments and processing instructions inside the DTD belong to it, not to the document.
    return !_tree.failed() && !static_cast<xmlParserCtxtPtr>(context)->inSubset;
}

bool DOMXMLTreeReader::expands(void* context, size_t bytes) {
    // The running total is never lowered, so many small expansions reach the limit just as one
    // large one does. A total equal to the limit still passes.
    if ((_expandedBytes += bytes) <= DOMDocumentBuilder::kMaximumExpandedBytes) return true;
    fail(context, DOMDocumentBuilderErrorTooLarge, "the document's entities expand too far");
    return false;
}

// A node of the document or of an entity's content (counted, with the bytes it adds).
bool DOMXMLTreeReader::append(void* context, Ref<DOMNode> node, size_t bytes) {
    const bool entity = fromEntity(context);
    // Only nodes from entity content are counted here; those written in the document itself pass
    // straight to the tree builder.
    if (entity && ++_entityNodes > DOMDocumentBuilder::kMaximumEntityNodes) {
        fail(context, DOMDocumentBuilderErrorTooManyNodes, "the document has too many nodes");
        return false;
    }
    if (entity && !expands(context, bytes)) return false;
    if (_tree.append(std::move(node))) return true;
    // The tree builder refused the node and has recorded the reason, so only the parse is left to
    // stop.
    fail(context, 0, nullptr);
    return false;
}

void DOMXMLTreeReader::addText(void* context, Run run, const xmlChar* data, int length) {
    if (!accepts(context)) return;
    // libxml2 may deliver one stretch of text in several pieces, which join while kind and context
    // stay the same. If entity x holds "c", then "a", a reference to x and "b" become three text
    // nodes, not one.
    if (_run != run || _runContext != context) flushText();
    _run = run, _runContext = context;
    _text.append(reinterpret_cast<const char*>(data), size_t(length));
}

void DOMXMLTreeReader::flushText() {
    if (_run == Run::None) return;
    const Run run = _run;
    _run = Run::None;
    // Measured before the buffer is cleared; append charges it only when the run came from an
    // entity.
    const size_t bytes = _text.size();
    // A copy of its own size; the buffer stays for the next run.
    Ref<DOMNode> node = run == Run::Text ? Ref<DOMNode>(_document->createTextNode(_text))
                                         : Ref<DOMNode>(_document->createCDATASection(_text));
    _text.clear();
    append(_runContext, std::move(node), bytes);
}

// A value as libxml2 hands it over without replacing entities: "&#38;" for "&", "&name;" for
// a reference, expanded here (an entity's own text may name others), in a loop and bounded.
std::optional<std::string> DOMXMLTreeReader::attributeValue(std::string_view written, bool& expanded) {
    expanded = false;
    if (written.find('&') == std::string_view::npos) return std::string(written);
    std::string value;
    // A stack of the parts still to be read, the innermost entity on top. For "a&x;b" with x
    // holding "c", "a" is copied, "b" stays as the rest, "c" is pushed and read first, and the
    // value is "acb".
    std::vector<std::string_view> pending{written};
    size_t references = 0;
    while (!pending.empty()) {
        std::string_view& at = pending.back();
        const size_t amp = at.find('&');
        value.append(at.substr(0, amp));
        if (amp == std::string_view::npos) {
            pending.pop_back();
        } else {
            const size_t semicolon = at.find(';', amp);
            const std::string_view body = at.substr(amp + 1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - amp - 1);
            // The rest is stored before anything is pushed, because growing the vector would
            // invalidate this reference. The body stays usable, as it views the text and not the
            // vector.
            at = semicolon == std::string_view::npos ? std::string_view() : at.substr(semicolon + 1);
            if (std::optional<uint32_t> c = characterReference(body)) {
                appendUTF8(value, *c);
            } else if (xmlEntityPtr entity = xmlGetDocEntity(_context->myDoc, reinterpret_cast<const xmlChar*>(std::string(body).c_str()))) {
                // Predefined entities do not mark the value as expanded, so by themselves they
                // cost nothing against the byte limit.
                if (entity->etype != XML_INTERNAL_PREDEFINED_ENTITY) expanded = true;
                // Also ends entities that name each other in a circle, even when they add no text.
                if (++references > DOMDocumentBuilder::kMaximumEntityNodes) return std::nullopt;
                // The view points into the entity's own storage, so the parser's document must
                // stay alive during the loop.
                if (entity->content) pending.push_back(reinterpret_cast<const char*>(entity->content));
            }
        }
        // Checked on each pass, so a value can exceed the limit by no more than the last piece
        // copied.
        if (value.size() > DOMDocumentBuilder::kMaximumExpandedAttributeBytes || pending.size() > DOMDocumentBuilder::kMaximumEntityNodes)
            return std::nullopt;
    }
    return value;
}

void DOMXMLTreeReader::startElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* URI,
                                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                                    const xmlChar** attributes) {
    DOMXMLTreeReader& reader = of(ctx);
    if (!reader.accepts(ctx)) return;
    reader.flushText();
    const bool entity = reader.fromEntity(ctx);
    const std::string_view ns = URI ? std::string_view(reinterpret_cast<const char*>(URI)) : std::string_view();
    Ref<DOMElement> element = reader._document->createParsedElement(ns, text(localName), text(prefix));
    DOMElement* e = element.get();
    // Defaulted attributes come from a DTD's declarations, which are not applied.
    const int written = attributeCount - defaultedCount;
    DOMDocumentBuilder::reserveParsedAttributes(e, size_t(namespaceCount + written));
    for (int i = 0; i < namespaceCount; ++i) {
        // Declarations come as pairs of prefix and URI. A null prefix is the default namespace,
        // stored under the plain name xmlns.
        const xmlChar* p = namespaces[2 * i];
        DOMDocumentBuilder::addParsedAttribute(e, {std::string(DOMXMLNSNamespace), p ? "xmlns" : "", p ? text(p) : "xmlns",
                                                   text(namespaces[2 * i + 1])});
    }
    for (int i = 0; i < written; ++i) {
        // Each attribute takes five pointers: local name, prefix, URI, and the start and end of
        // the value, which is not null-terminated. Defaulted ones come last, so with 3 attributes
        // of which 1 is defaulted, the loop reads from 0 and 5 only.
        const xmlChar** a = attributes + 5 * i;
        bool expanded = false;
        std::optional<std::string> value = reader.attributeValue(view(a[3], a[4]), expanded);
        if (!value) return reader.fail(ctx, DOMDocumentBuilderErrorTooLarge, "the document's entities expand too far");
        // The whole value is charged, not just the part that references added. When this returns,
        // expands has already stopped the parse.
        if ((expanded || entity) && !reader.expands(ctx, value->size())) return;
        DOMDocumentBuilder::addParsedAttribute(e, {text(a[2]), text(a[1]), text(a[0]), std::move(*value)});
    }
    if (entity && ++reader._entityNodes > DOMDocumentBuilder::kMaximumEntityNodes)
        return reader.fail(ctx, DOMDocumentBuilderErrorTooManyNodes, "the document has too many nodes");
    // Opened only after its attributes are in place, so a failure among them leaves the element
    // out of the tree.
    if (!reader._tree.openElement(std::move(element))) reader.fail(ctx, 0, nullptr);
}

void DOMXMLTreeReader::endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    DOMXMLTreeReader& reader = of(ctx);
    if (!reader.accepts(ctx)) return;
    // Pending text belongs inside the element, so it goes in while the element is still open.
    reader.flushText();
    reader._tree.closeElement();
}

void DOMXMLTreeReader::characters(void* ctx, const xmlChar* data, int length) { of(ctx).addText(ctx, Run::Text, data, length); }

void DOMXMLTreeReader::cdataBlock(void* ctx, const xmlChar* data, int length) { of(ctx).addText(ctx, Run::CDATA, data, length); }

void DOMXMLTreeReader::comment(void* ctx, const xmlChar* data) {
    DOMXMLTreeReader& reader = of(ctx);
    if (!reader.accepts(ctx)) return;
    reader.flushText();
    std::string content = text(data);
    // Read before content is moved into the new node.
    const size_t bytes = content.size();
    reader.append(ctx, reader._document->createComment(std::move(content)), bytes);
}

void DOMXMLTreeReader::processingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    DOMXMLTreeReader& reader = of(ctx);
    if (!reader.accepts(ctx)) return;
    reader.flushText();
    reader.append(ctx, reader._document->createProcessingInstruction_data(text(target), text(data)), 0);
}

void DOMXMLTreeReader::internalSubset(void* ctx, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID) {
    // Without this call the entity declarations would have no subset to go into, and the lookups
    // in attributeValue and reference could not find them.
    xmlSAX2InternalSubset(ctx, name, externalID, systemID);  // where libxml2 keeps the entities declared
    DOMXMLTreeReader& reader = of(ctx);
    if (reader._tree.failed()) return;  // (the parser is in the DTD already)
    reader.flushText();
    reader.append(ctx, reader._document->createDocumentType(text(name), text(externalID), text(systemID)), 0);
}

// Comes after an entity's content was handed over (or, for an external entity, in its place).
void DOMXMLTreeReader::reference(void* ctx, const xmlChar* name) {
    DOMXMLTreeReader& reader = of(ctx);
    if (!reader.accepts(ctx)) return;
    // Ends the entity's last run of text, so that what follows the reference starts a new node.
    reader.flushText();
    xmlEntityPtr entity = xmlGetDocEntity(static_cast<xmlParserCtxtPtr>(ctx)->myDoc, name);
    // An internal entity needs nothing more, its content having already arrived as events. A name
    // that is not found is passed over here.
    if (entity && entity->etype != XML_INTERNAL_GENERAL_ENTITY && entity->etype != XML_INTERNAL_PREDEFINED_ENTITY) {
        const std::string message = "external entity \"" + text(name) + "\" is not loaded";
        reader.fail(ctx, DOMDocumentBuilderErrorExternalEntity, message.c_str());
    }
}
