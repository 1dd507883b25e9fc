#pragma once
// The textbook content document kind: its element table (built once per
// process; elements not listed fall through and their children are read) and
// the text reader that writes each text node into both layouts.

#include "app/import/reader/PFXHtmlDocument.h"

class OBRegistry;

class PFQWContentDocument : public PFXHtmlDocument {
public:
    static PFQWContentDocument* shared();
    PFXElementReaderDictionary* elementReaders() const override;
    PFXTextReaderClass textReaderClass() const override;
    PFXProcessingInstructionReaderClass processingInstructionReaderClass() const override {
        return &readProcessingInstructionFromStream;
    }
    // "handleStylesheetAt:ofType:withMediaType:readerState:": a CSS sheet read into each layout its media
    // serves, paginated first; NO when a read failed.
    static bool handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                        const std::string& media, PFXHtmlReaderState* state);
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);
    // The read is one stage of the import progress: a step per byte of the entry as stored.
    bool readWithState(PFXXmlStreamReaderState* state) const override;
    // The position in the current stage, when the import progress is there (asked by name).
    static void reportProgress(double bytes);

    static void obRegister(OBRegistry&);

private:
    PFQWContentDocument() = default;
};
