#pragma once
// A document kind read for the paginated layout only (glossary entries, table-of-contents pages):
// `xml-stylesheet` instructions whose CSS sheets serve the paginated media are read, the rest ignored.
// Each kind gives its own element table.

#include "app/import/reader/PFXHtmlDocument.h"

class PFQWPaginatedHtmlDocument : public PFXHtmlDocument {
public:
    PFXProcessingInstructionReaderClass processingInstructionReaderClass() const override {
        return &readProcessingInstructionFromStream;
    }
    // "handleStylesheetAt:ofType:withMediaType:readerState:": YES when the sheet is ignored, else the read's answer.
    static bool handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                        const std::string& media, PFXHtmlReaderState* state);
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);

protected:
    PFQWPaginatedHtmlDocument() = default;
};
