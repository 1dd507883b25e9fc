#pragma once
// The XHTML document kind: the text readers' element table (elements without a
// reader fall through, their children read), the character run as the text
// reader, and the `xml-stylesheet` instruction, whose style sheet is recorded
// as a package path for the style-sheet reader when it stays inside the package.

#include "app/import/reader/PFXXmlDocument.h"

#include <string>

class OBRegistry;
class PFXHtmlReaderState;

class PFXHtmlDocument : public PFXXmlDocument {
public:
    static PFXHtmlDocument* shared();

    PFXElementReaderDictionary* elementReaders() const override;
    PFXTextReaderClass textReaderClass() const override;
    PFXProcessingInstructionReaderClass processingInstructionReaderClass() const override {
        return &readProcessingInstructionFromStream;
    }

    // YES when the document reads on: a sheet of another type or outside the package is ignored.
    static bool handleStylesheetAt_ofType_withMediaType(const std::string& href, const std::string& type,
                                                        const std::string& media, PFXHtmlReaderState* state);
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);
    // An `xml-stylesheet` instruction's href, type and media handed to a document kind's handler.
    using StylesheetHandler = bool (*)(const std::string& href, const std::string& type, const std::string& media,
                                       PFXHtmlReaderState* state);
    static bool readStylesheetInstruction(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state,
                                          StylesheetHandler handler);

    static void obRegister(OBRegistry&);

protected:
    PFXHtmlDocument() = default;
};
