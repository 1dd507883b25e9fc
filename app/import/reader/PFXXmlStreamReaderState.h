#pragma once
// The state of one read: the package entry being read and its text reader,
// the stack of open elements, URI resolution against the entry, cancellation
// and the text counters. Richer states derive from it. One thread at a time.
//
// Outside bytes are bounded here: an entry past kMaximumEntryBytes is not
// opened, and the stream reader stops a document whose text, entities
// substituted, grows past kMaximumTextBytes (`limitExceeded` names the limit).

#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/PFXXmlStackEntry.h"
#include "platform/core/OBURL.h"

#include <libxml/xmlreader.h>

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class OBURL;

class PFXXmlStreamReaderState : public OBObject {
public:
    static constexpr uint64_t kMaximumEntryBytes = 64ull << 20;
    static constexpr uint64_t kMaximumTextBytes = 64ull << 20;

    // "initWithEntry:inArchive:": the state even when the entry does not open (then no text reader).
    static Ref<PFXXmlStreamReaderState> makeWithEntry_inArchive(std::string_view entry, Ref<PFXEntryArchive> archive);
    ~PFXXmlStreamReaderState() override;

    virtual bool isCancelled() const { return false; }
    void incrementTextReadBy(int64_t count) { _textRead += uint64_t(count); }
    // "switchEntryTo:": the next entry of the same archive.
    void switchEntryTo(std::string_view entry);
    void cleanupEntry();
    virtual bool namespaceCheck() const { return true; }

    void pushReader_elementInfo_cfiPath(Ref<PFXElementReader> reader, const class PFXElementReaderInfo* info,
                                        std::string cfiPath = {});
    virtual void popReader();
    PFXElementReader* currentReader() const;

    // The nearest entry below the current one whose reader is a Reader (never the current one).
    template <class Reader>
    PFXXmlStackEntry* ancestorEntryWithReaderClass() const {
        for (size_t i = _stack.size() >= 2 ? _stack.size() - 1 : 0; i-- > 0;)
            if (dynamic_cast<Reader*>(_stack[i]->reader())) return _stack[i].get();
        return nullptr;
    }
    template <class Reader>
    Reader* ancestorReaderWithClass() const {
        PFXXmlStackEntry* entry = ancestorEntryWithReaderClass<Reader>();
        return entry ? static_cast<Reader*>(entry->reader()) : nullptr;
    }
    PFXXmlStackEntry* ancestorEntryWithElementName(const char* name) const;

    // "absoluteUrlForRelativeUri:": none when the text is not a URL.
    Ref<OBURL> absoluteUrlForRelativeUri(std::string_view uri) const;
    // "absoluteEntryForRelativeUri:": the package path, decoded, without a leading "/".
    std::string absoluteEntryForRelativeUri(std::string_view uri) const;
    // "documentRelativeEntryForRelativeUri:": the package path with its "#fragment".
    std::string documentRelativeEntryForRelativeUri(std::string_view uri) const;
    virtual bool isRawAttribute(const xmlChar*) const { return false; }

    void resetTotalTextRead() { _textRead = 0; }
    uint64_t totalTextRead() const noexcept { return _textRead; }
    virtual bool shouldCountText() const { return false; }

    xmlTextReaderPtr streamAPI() const noexcept { return _stream; }
    PFXEntryArchive* archive() const noexcept { return _archive.get(); }
    const std::string& entryURI() const noexcept { return _entryUri; }
    const Ref<OBURL>& entryOBURL() const noexcept { return _entryURL; }
    PFXXmlStackEntry* currentXmlStackEntry() const noexcept { return _current; }
    size_t stackDepth() const noexcept { return _stack.size(); }

    // "newStackEntryFromReader:elementInfo:parentEntry:cfiPath:readerState:" of the state's class.
    virtual Ref<PFXXmlStackEntry> newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                Ref<PFXXmlStackEntry> parent, std::string cfiPath);

    // The stream reader's guard on what a document may cost; the limit that stopped a read.
    bool addSubstitutedTextBytes(uint64_t count);
    const std::string& limitExceeded() const noexcept { return _limitExceeded; }
    void setLimitExceeded(std::string limit) { _limitExceeded = std::move(limit); }

    static void obRegister(OBRegistry&);

protected:
    PFXXmlStreamReaderState() = default;
    void openEntry(std::string_view entry, Ref<PFXEntryArchive> archive);

private:
    PFXXmlStackEntry* _current = nullptr;  // the top of _stack
    xmlTextReaderPtr _stream = nullptr;
    std::vector<Ref<PFXXmlStackEntry>> _stack;
    Ref<PFXEntryArchive> _archive;
    Ref<OBURL> _entryURL;
    std::string _entryUri;
    uint64_t _textRead = 0;
    uint64_t _substitutedText = 0;
    std::string _limitExceeded;
};
