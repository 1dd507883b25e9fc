/*
 * Lets reader tests run without files and compare what happened as plain lines of text.
 * MemoryArchive serves the package, RecordingDocument binds element names to RecordingReader, and
 * the reader and recordText() append to one shared journal in the order the stream calls them.
 * NamespaceFreeState opens a single document from such an archive with the namespace check turned
 * off. A test binds its names before it reads, then checks the journal.
 */
#pragma once
// For the readers' tests: a package of named in-memory entries, and a document
// kind whose element readers record what they saw (starts, ends, CFI paths,
// attributes, text runs with their child indices).

#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/PFXXmlDocument.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"

#include <map>
#include <string>
#include <vector>

namespace pfxtest {

class MemoryArchive : public PFXEntryArchive {
public:
    static Ref<MemoryArchive> make(std::map<std::string, std::string> entries) {
        auto archive = adopt(new MemoryArchive());
        archive->entries = std::move(entries);
        return archive;
    }
    Ref<SFUDataRepresentation> entryWithName(std::string_view name) const override {
        std::string key(name);
        // Drops one leading slash, so "/doc.xml" finds the entry "doc.xml". An unknown name gives
        // null.
        if (!key.empty() && key[0] == '/') key.erase(0, 1);
        auto found = entries.find(key);
        if (found == entries.end()) return nullptr;
        return SFUMemoryDataRepresentation::makeWithDataNoCopy(OBData::fromString(found->second));
    }
    std::map<std::string, std::string> entries;
};

// What the recording readers saw, in order.
inline std::vector<std::string>& journal() {
    // One list for the whole process: lines from earlier reads remain until a test clears them.
    static std::vector<std::string> lines;
    return lines;
}

class RecordingReader : public PFXElementReader {
public:
    static Ref<RecordingReader> make() { return adopt(new RecordingReader()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override {
        PFXXmlStackEntry* entry = state->currentXmlStackEntry();
        // An element p at path 4/2 with the id x gives a line that begins "start p [4/2] id=x",
        // followed by its attributes as name=value.
        std::string line = "start " + std::string(reinterpret_cast<const char*>(entry->xmlElementName())) + " [" +
                           entry->cfiPath() + "]";
        if (entry->xmlElementId()) line += " id=" + std::string(entry->xmlElementId());
        for (const auto& [name, value] : entry->xmlAttributes())
            line += " " + std::string(reinterpret_cast<const char*>(name)) + "=" + value->nsString();
        journal().push_back(line);
        const char* answer = entry->xmlValueForAttribute("answer");
        // An attribute answer="no" makes the start return false, which is how a test document asks
        // for an element's content to be passed over. Any other value, or none, lets the read go
        // on.
        return !(answer && std::string(answer) == "no");
    }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        // The entry is still the current one when its end is reported, so the name can be read
        // from it.
        journal().push_back("end " + std::string(reinterpret_cast<const char*>(state->currentXmlStackEntry()->xmlElementName())));
    }
};

// Has the signature of a text reader, so the document can hand out its address. The stream owns
// the string it returns, and the journal line keeps a copy.
inline void recordText(xmlTextReaderPtr stream, unsigned index, PFXXmlStreamReaderState*) {
    journal().push_back("text " + std::to_string(index) + " " +
                        reinterpret_cast<const char*>(xmlTextReaderConstValue(stream)));
}

// Every element read by the recording reader, in any namespace, but "skipme", which no class reads.
class RecordingDocument : public PFXXmlDocument {
public:
    explicit RecordingDocument(bool withText = true) : _withText(withText) {
        _readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(false);
    }
    PFXElementReaderDictionary* elementReaders() const override { return _readers.get(); }
    // A null text reader leaves the document without text lines in the journal.
    PFXTextReaderClass textReaderClass() const override { return _withText ? &recordText : nullptr; }
    void bind(const char* name) { _readers->addEntryWithElementName(name, "", &pfxReaderClass<RecordingReader>); }
    // Registers the name under the XHTML namespace, for documents whose elements declare it.
    void bindInXhtml(const char* name) {
        _readers->addEntryWithElementName(name, "http://www.w3.org/1999/xhtml", &pfxReaderClass<RecordingReader>);
    }

private:
    Ref<PFXElementReaderDictionary> _readers;
    bool _withText;
};

class NamespaceFreeState : public PFXXmlStreamReaderState {
public:
    static Ref<NamespaceFreeState> make(const std::string& xml, bool countText = false) {
        auto state = adopt(new NamespaceFreeState());
        // Set before the entry is opened, so the answer is already right if it is asked for during
        // opening.
        state->_count = countText;
        // The name has a leading slash and the archive's key has none; the archive strips it on
        // lookup.
        state->openEntry("/doc.xml", MemoryArchive::make({{"doc.xml", xml}}));
        return state;
    }
    bool namespaceCheck() const override { return false; }
    bool shouldCountText() const override { return _count; }
    bool isRawAttribute(const xmlChar* name) const override { return xmlStrEqual(name, BAD_CAST "raw"); }

private:
    bool _count = false;
};

}  // namespace pfxtest
