#pragma once
// The state of one read of a textbook's reference-text document for the references a query hit: the requested ids
// in ascending order ignoring case (the document's order), the one the read waits for, and the texts found.

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/textbook/search/PFQWSearchReadLink.h"

#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;

class PFQWSearchRefTextState : public PFXXmlStreamReaderState {
public:
    // "initWithEntry:searchArray:inArchive:documentRoot:": the ids are sorted here.
    static Ref<PFQWSearchRefTextState> makeWithEntry_searchArray_inArchive_documentRoot(std::string_view entry,
                                                                                       std::vector<std::string> ids,
                                                                                       Ref<PFXEntryArchive> archive,
                                                                                       HXDocumentRoot* root);

    bool isCancelled() const override { return _link.isCancelled(); }
    void cancelLoad() { _link.cancelLoad(); }
    HXDocumentRoot* hxDocumentRoot() const;
    OBObject* loadDelegate() const { return _link.loadDelegate(); }
    void setLoadDelegate(OBObject* delegate) { _link.setLoadDelegate(delegate); }

    // "currentRID": the id the read waits for; none (nullptr) past the last.
    const std::string* currentRID() const noexcept { return _current < _ids.size() ? &_ids[_current] : nullptr; }
    // "incrementFromRID:": on to the next id when the given one is the current one.
    const std::string* incrementFromRID(const std::string& id);
    // "addRefText:forRID:": stores the text, then moves on from the id.
    const std::string* addRefText_forRID(std::string text, const std::string& id);
    // "refTextForRIDs".
    const std::unordered_map<std::string, std::string>& refTextForRIDs() const noexcept { return _texts; }
    std::unordered_map<std::string, std::string> takeRefTextForRIDs() { return std::move(_texts); }
    // "switchReadToGetCfi": reads the book's search index document instead, from the first id again.
    void switchReadToGetCfi();

    static void obRegister(OBRegistry&);

private:
    PFQWSearchRefTextState() = default;

    PFQWSearchReadLink _link;

    std::vector<std::string> _ids;
    size_t _current = 0;
    std::unordered_map<std::string, std::string> _texts;
};
