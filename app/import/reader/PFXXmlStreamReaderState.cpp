/*
 * Opens one package entry as a libxml2 text reader and keeps the stack of elements open in it.
 * openEntry fills the state, cleanupEntry empties it, and switchEntryTo runs the two in turn, so
 * one state can walk several entries of an archive. Pushes and pops keep _current equal to the top
 * of _stack, and each pop hands the finished child's result to its parent. Relative URIs resolve
 * against the entry's own path, which is set even when no text reader could be opened.
 */
#include "app/import/reader/PFXXmlStreamReaderState.h"

#include "app/import/reader/PFXCommon.h"
#include "app/import/reader/PFXXmlDepthBound.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(PFXXmlStreamReaderState);

namespace {

// Parser messages are neither printed nor logged: a broken document fails its read.
void ignoreParserMessage(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

// "word/a.xml" becomes "/word/a.xml", a path that already starts with "/" is unchanged, and an
// empty path becomes "/".
std::string withLeadingSlash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
    return out;
}

}  // namespace

Ref<PFXXmlStreamReaderState> PFXXmlStreamReaderState::makeWithEntry_inArchive(std::string_view entry,
                                                                              Ref<PFXEntryArchive> archive) {
    auto state = adopt(new PFXXmlStreamReaderState());
    state->openEntry(entry, std::move(archive));
    return state;
}

PFXXmlStreamReaderState::~PFXXmlStreamReaderState() { cleanupEntry(); }

// The view must not point into _entryUri, which is overwritten first while the view is still
// needed for the archive lookup.
void PFXXmlStreamReaderState::openEntry(std::string_view entry, Ref<PFXEntryArchive> archive) {
    _entryUri = withLeadingSlash(entry);
    _entryURL = OBURL::fileURLWithPath_isDirectory(_entryUri, false);
    _archive = std::move(archive);
    // The text limit is counted per entry, so an entry opened after a switch starts again from
    // zero.
    _substitutedText = 0;
    // The lookup takes the name as given, without the slash added for _entryUri. A null archive
    // counts as an entry not found, and _stream stays null.
    Ref<SFUDataRepresentation> data = _archive ? _archive->entryWithName(entry) : nullptr;
    if (!data) return;
    // An entry of exactly 67108864 bytes (64 << 20) still opens. One byte more sets the limit text
    // and leaves no text reader.
    if (data->dataLength() > kMaximumEntryBytes) {
        _limitExceeded = "an XML entry of at most " + std::to_string(kMaximumEntryBytes) + " bytes";
        return;
    }
    _stream = PFXXmlDepthBound::readerOfEntry(*data, _entryUri);
    if (!_stream) return;
    // With substitution on, the reader delivers entity content as ordinary text instead of entity
    // reference nodes.
    xmlTextReaderSetParserProp(_stream, XML_PARSER_SUBST_ENTITIES, 1);
    xmlTextReaderSetErrorHandler(_stream, ignoreParserMessage, nullptr);
}

void PFXXmlStreamReaderState::switchEntryTo(std::string_view entry) {
    // Holds its own reference, because cleanupEntry clears _archive before openEntry needs it.
    Ref<PFXEntryArchive> archive = _archive;
    cleanupEntry();
    openEntry(entry, std::move(archive));
}

// May run repeatedly: the destructor calls it again after an explicit cleanup, and the null
// _stream then prevents a second free.
void PFXXmlStreamReaderState::cleanupEntry() {
    // The text reader goes first: the entries only borrow its names and are only released after it.
    if (_stream) xmlFreeTextReader(_stream);
    _stream = nullptr;
    _archive = nullptr;
    // _current is a plain pointer owned through _stack, so it is cleared before the entries are
    // released, from the innermost outwards.
    _current = nullptr;
    while (!_stack.empty()) _stack.pop_back();
    _entryUri.clear();
    _entryURL = nullptr;
}

// Virtual, so that a derived state can supply its own kind of entry;
// pushReader_elementInfo_cfiPath creates its entries through it.
Ref<PFXXmlStackEntry> PFXXmlStreamReaderState::newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                             Ref<PFXXmlStackEntry> parent, std::string cfiPath) {
    return PFXXmlStackEntry::createFromReader(std::move(reader), info, std::move(parent), std::move(cfiPath), this);
}

void PFXXmlStreamReaderState::pushReader_elementInfo_cfiPath(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                             std::string cfiPath) {
    // The entry that is current now becomes the parent; it is null for the first element. If no
    // entry is made, _stack and _current stay as they were.
    Ref<PFXXmlStackEntry> entry = newStackEntry(std::move(reader), info, Ref<PFXXmlStackEntry>(_current), std::move(cfiPath));
    if (!entry) return;
    _stack.push_back(entry);
    _current = entry.get();
}

void PFXXmlStreamReaderState::popReader() {
    if (_stack.empty()) return;
    // This reference keeps the entry alive after it leaves the stack, while its parent takes the
    // result and _current still points to it.
    Ref<PFXXmlStackEntry> top = std::move(_stack.back());
    _stack.pop_back();
    if (PFXXmlStackEntry* parent = top->parentEntry()) parent->addResultFromChildEntry(top.get());
    _current = _stack.empty() ? nullptr : _stack.back().get();
}

PFXElementReader* PFXXmlStreamReaderState::currentReader() const { return _current ? _current->reader() : nullptr; }

PFXXmlStackEntry* PFXXmlStreamReaderState::ancestorEntryWithElementName(const char* name) const {
    // Starts one below the top. With three entries, i starts at 2 and the body sees indexes 1 and
    // 0; with one entry or none the loop doesn't run.
    for (size_t i = _stack.size() >= 2 ? _stack.size() - 1 : 0; i-- > 0;)
        if (xmlStrEqual(_stack[i]->xmlElementName(), BAD_CAST name)) return _stack[i].get();
    return nullptr;
}

Ref<OBURL> PFXXmlStreamReaderState::absoluteUrlForRelativeUri(std::string_view uri) const {
    return OBURL::URLWithString_relativeToURL(uri, _entryURL);
}

std::string PFXXmlStreamReaderState::absoluteEntryForRelativeUri(std::string_view uri) const {
    return PFXCommon::absolutePathWithUrl_relativeToFile(uri, _entryUri);
}

std::string PFXXmlStreamReaderState::documentRelativeEntryForRelativeUri(std::string_view uri) const {
    Ref<OBURL> resolved = OBURL::URLWithString_relativeToURL(uri, OBURL::fileURLWithPath_isDirectory(_entryUri, false));
    if (!resolved) return {};
    std::string out;
    for (const std::string& component : resolved->absoluteURL()->pathComponents()) {
        // Drops the leading root component. From "/word/document.xml", "media/a.png#x" gives
        // "word/media/a.png#x".
        if (component == "/" && out.empty()) continue;
        if (!out.empty()) out += '/';
        out += component;
    }
    if (std::optional<std::string> fragment = resolved->fragment()) out += "#" + *fragment;
    return out;
}

// Adds before comparing, so a total of exactly kMaximumTextBytes passes and the next byte returns
// false. The caller has to stop the read on false.
bool PFXXmlStreamReaderState::addSubstitutedTextBytes(uint64_t count) {
    _substitutedText += count;
    if (_substitutedText <= kMaximumTextBytes) return true;
    _limitExceeded = "a document text of at most " + std::to_string(kMaximumTextBytes) + " bytes";
    return false;
}

void PFXXmlStreamReaderState::obRegister(OBRegistry& r) {
    r.def<PFXXmlStreamReaderState, OBObject>("PFXXmlStreamReaderState")
        .ivar("mEntryUri", &PFXXmlStreamReaderState::_entryUri)
        .ivar("mTextRead", &PFXXmlStreamReaderState::_textRead)
        .exposed("entryURI", &PFXXmlStreamReaderState::entryURI)
        .exposed("totalTextRead", &PFXXmlStreamReaderState::totalTextRead)
        .exposed("resetTotalTextRead", &PFXXmlStreamReaderState::resetTotalTextRead)
        .exposed("isCancelled", &PFXXmlStreamReaderState::isCancelled)
        .factory(nullptr);
}
