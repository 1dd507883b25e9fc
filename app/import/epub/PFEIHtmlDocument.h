#pragma once
// The EPUB-variant document kind: its element table (built once per process; an
// element not listed falls through and its children are read) over the generic
// readers and the few of this variant, and `xml-stylesheet` instructions whose
// CSS sheets serve all media.

#include "app/import/reader/PFXHtmlDocument.h"

class OBRegistry;

class PFEIHtmlDocument : public PFXHtmlDocument {
public:
    static PFEIHtmlDocument* shared();
    PFXElementReaderDictionary* elementReaders() const override;
    PFXProcessingInstructionReaderClass processingInstructionReaderClass() const override {
        return &readProcessingInstructionFromStream;
    }
    // "handleStylesheetAt:ofType:withMediaType:readerState:": YES when the instruction is ignored, else the read's answer.
    static bool handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                        const std::string& media, PFXHtmlReaderState* state);
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFEIHtmlDocument() = default;
};
