/*
 * Builds and keeps the record of one open element during a streamed XML read. An entry takes its
 * names from the element info or, without one, from the text reader, then gathers the attributes
 * while the reader stands on the start tag. Once a result is set on it, a parent entry can take
 * that result over under the child's element name. Lookups answer null or nullopt for what is
 * absent.
 */
#include "app/import/reader/PFXXmlStackEntry.h"

#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <cstring>

OB_REGISTERS(PFXXmlStackEntry);

namespace {

// Leading and trailing whitespace gone, every inner run one space.
std::string normalized(const char* value) {
    // Example: two spaces, "a", a line break, "b" and a space give "a b". A space is written only
    // when a further character follows, which drops trailing whitespace, and is remembered only
    // once out has content, which drops leading whitespace.
    std::string out;
    bool pendingSpace = false;
    for (const char* p = value; *p; ++p) {
        // Bytes of UTF-8 text above 127 can be negative as char, which isspace must not be given.
        if (std::isspace(static_cast<unsigned char>(*p))) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += *p;
    }
    return out;
}

}  // namespace

Ref<PFXXmlStackEntry> PFXXmlStackEntry::makeWithParentEntry(Ref<PFXXmlStackEntry> parent, Ref<PFXElementReader> reader,
                                                            const xmlChar* elementName, const xmlChar* elementNamespace,
                                                            std::string cfiPath, PFXXmlStreamReaderState* state) {
    if (!elementName) return nullptr;
    auto entry = adopt(new PFXXmlStackEntry());
    entry->setUp(std::move(parent), std::move(reader), elementName, elementNamespace, std::move(cfiPath), state);
    return entry;
}

void PFXXmlStackEntry::setUp(Ref<PFXXmlStackEntry> parent, Ref<PFXElementReader> reader, const xmlChar* name,
                             const xmlChar* ns, std::string cfiPath, PFXXmlStreamReaderState* state) {
    _parent = std::move(parent);
    _reader = std::move(reader);
    _elementName = name;
    _elementNamespace = ns;
    _cfiPath = std::move(cfiPath);
    _state = state;
}

Ref<PFXXmlStackEntry> PFXXmlStackEntry::createFromReader(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                         Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                         PFXXmlStreamReaderState* state) {
    return fillFromReader(adopt(new PFXXmlStackEntry()), std::move(reader), info, std::move(parent),
                          std::move(cfiPath), state);
}

Ref<PFXXmlStackEntry> PFXXmlStackEntry::fillFromReader(Ref<PFXXmlStackEntry> entry, Ref<PFXElementReader> reader,
                                                       const PFXElementReaderInfo* info, Ref<PFXXmlStackEntry> parent,
                                                       std::string cfiPath, PFXXmlStreamReaderState* state) {
    xmlTextReaderPtr stream = state ? state->streamAPI() : nullptr;
    const xmlChar* name = info ? info->elementName() : nullptr;
    const xmlChar* ns = info ? info->elementNamespace() : nullptr;
    // Names from the info win. An info whose name is null gives no entry, even when the text
    // reader could name the element.
    if (!info && stream) {
        name = xmlTextReaderConstLocalName(stream);
        ns = xmlTextReaderConstNamespaceUri(stream);
    }
    if (!name) return nullptr;
    entry->setUp(std::move(parent), std::move(reader), name, ns, std::move(cfiPath), state);
    if (!stream) return entry;
    // The move calls return 1 on success, 0 when no attribute is left and -1 on error, so an error
    // ends the loop as the last attribute does.
    for (int more = xmlTextReaderMoveToFirstAttribute(stream); more == 1; more = xmlTextReaderMoveToNextAttribute(stream)) {
        // The local name carries no prefix: xlink:href is stored as href.
        const xmlChar* attribute = xmlTextReaderConstLocalName(stream);
        const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(stream));
        if (!attribute) continue;
        if (!value) value = "";
        entry->addAttributeName_withValue(attribute, state->isRawAttribute(attribute) ? PFXString::makeWithXmlString(value)
                                                                                    : PFXString::makeWithString(normalized(value)));
    }
    // Moves from the last attribute back to the element; otherwise later name queries on this
    // reader would describe the attribute.
    xmlTextReaderMoveToElement(stream);
    return entry;
}

void PFXXmlStackEntry::addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value) {
    if (!name || !value) return;
    // The id is kept apart from the attribute map, so xmlElementId finds it and
    // pfxStringForAttribute("id") does not.
    if (xmlStrEqual(name, BAD_CAST "id")) {
        setElementId(value->xmlString());
        return;
    }
    // The map keeps the name pointer, not a copy of the characters, so the name must outlive the
    // entry.
    _attributes[name] = std::move(value);
}

void PFXXmlStackEntry::setElementId(const char* identifier) {
    // The flag tells an empty id from none: after "" xmlElementId gives an empty string, after
    // null it gives null.
    _hasId = identifier != nullptr;
    _elementId = identifier ? identifier : "";
}

PFXElementReader* PFXXmlStackEntry::reader() const {
    PFXElementReader* current = _reader.get();
    while (current && current->conformsToElementReaderDelegate()) {
        PFXElementReader* next = current->delegate();
        // A reader that is its own delegate is taken as the end of the chain; following it would
        // loop forever.
        if (next == current) break;
        current = next;
    }
    return current;
}

PFXString* PFXXmlStackEntry::pfxStringForAttribute(const char* name) const {
    if (!name) return nullptr;
    auto found = _attributes.find(BAD_CAST name);
    return found == _attributes.end() ? nullptr : found->second.get();
}

std::optional<std::string> PFXXmlStackEntry::valueForAttribute(const char* name) const {
    PFXString* value = pfxStringForAttribute(name);
    if (!value) return std::nullopt;
    return value->nsString();
}

const char* PFXXmlStackEntry::xmlValueForAttribute(const char* name) const {
    PFXString* value = pfxStringForAttribute(name);
    return value ? value->xmlString() : nullptr;
}

const PFXXmlStackEntry::ChildPair* PFXXmlStackEntry::childPairAtIndex(size_t index) const {
    // The pointer goes into the vector, as does the name from childElementNameAtIndex;
    // addResultFromChildEntry may reallocate the vector, so hold neither across that call.
    return index < _childResults.size() ? &_childResults[index] : nullptr;
}

const char* PFXXmlStackEntry::childElementNameAtIndex(size_t index) const {
    const ChildPair* pair = childPairAtIndex(index);
    return pair ? pair->first.c_str() : nullptr;
}

OBObject* PFXXmlStackEntry::childResultAtIndex(size_t index) const {
    const ChildPair* pair = childPairAtIndex(index);
    return pair ? pair->second.get() : nullptr;
}

OBObject* PFXXmlStackEntry::firstChildResultWithElementName(const char* name) const {
    if (!name) return nullptr;
    for (const ChildPair& pair : _childResults)
        if (pair.first == name) return pair.second.get();
    return nullptr;
}

void PFXXmlStackEntry::addResultFromChildEntry(const PFXXmlStackEntry* child) {
    // A child without a result leaves no pair, so indexes count results, not child elements, and
    // the child's setResult must come before this call.
    if (!child || !child->_elementName || !child->_result) return;
    _childResults.emplace_back(reinterpret_cast<const char*>(child->_elementName), child->_result);
}

void PFXXmlStackEntry::obRegister(OBRegistry& r) {
    r.def<PFXXmlStackEntry, OBObject>("PFXXmlStackEntry")
        .ivar("mCfiPath", &PFXXmlStackEntry::_cfiPath)
        .exposed("cfiPath", &PFXXmlStackEntry::cfiPath)
        .exposed("childResultCount", &PFXXmlStackEntry::childResultCount)
        .factory(nullptr);
}
