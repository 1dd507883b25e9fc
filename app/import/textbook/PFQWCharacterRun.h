#pragma once
// The text runs of a textbook content document (`b`, `span`, `code`, …) and
// its text reader: the generic run in each layout that processes it, flow
// first; the run's id becomes a reference anchor over its text in each layout.
// Text nodes go to each processing layout, split where the paginated layout's
// line hints start a line.

#include "app/import/reader/PFXCharacterRun.h"

#include <string_view>

class OBRegistry;
class PFQWContentState;

class PFQWCharacterRun : public PFXCharacterRun {
public:
    static Ref<PFQWCharacterRun> make() { return adopt(new PFQWCharacterRun()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // Reference anchors of runs, kept per layout.
    void startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) override;
    void endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout, PFXHtmlReaderState* state) override;

    // "readTextFromStream:childIndex:readerState:": the text reader of content documents.
    static void readTextFromStream(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* state);
    // "readText:readerState:": one text node into the current layout, split at its line hints.
    static void readText_readerState(std::string_view text, PFQWContentState* state);
    // "readTextRange:fromText:readerState:": bytes [location, location + length) of the UTF-8 text.
    static void readTextRange_fromText_readerState(size_t location, size_t length, std::string_view text,
                                                   PFQWContentState* state);

    static void obRegister(OBRegistry&);

protected:
    PFQWCharacterRun() = default;
};
