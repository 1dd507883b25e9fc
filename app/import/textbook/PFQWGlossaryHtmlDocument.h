#pragma once
// The glossary document kind: its element table (built once per process; an element not listed falls
// through and its children are read), the character run as the text reader, and `xml-stylesheet`
// instructions whose CSS sheets serve the paginated media.

#include "app/import/reader/PFXHtmlDocument.h"

class OBRegistry;

class PFQWGlossaryHtmlDocument : public PFXHtmlDocument {
public:
    static PFQWGlossaryHtmlDocument* shared();
    PFXElementReaderDictionary* elementReaders() const override;
    PFXProcessingInstructionReaderClass processingInstructionReaderClass() const override {
        return &readProcessingInstructionFromStream;
    }
    // "handleStylesheetAt:ofType:withMediaType:readerState:": YES when the sheet is ignored, else the read's answer.
    static bool handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                        const std::string& media, PFXHtmlReaderState* state);
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryHtmlDocument() = default;
};
