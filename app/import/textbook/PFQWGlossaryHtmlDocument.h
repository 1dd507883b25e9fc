#pragma once
// The glossary document kind: its element table (built once per process; an element not listed falls
// through and its children are read), the character run as the text reader, and `xml-stylesheet`
// instructions whose CSS sheets serve the paginated media.

#include "app/import/textbook/PFQWPaginatedHtmlDocument.h"

class OBRegistry;

class PFQWGlossaryHtmlDocument : public PFQWPaginatedHtmlDocument {
public:
    static PFQWGlossaryHtmlDocument* shared();
    PFXElementReaderDictionary* elementReaders() const override;

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryHtmlDocument() = default;
};
