#pragma once
// The table-of-contents configuration document kind: its element table (built once per process; an element
// not listed falls through and its children are read), the character run as the text reader, and
// `xml-stylesheet` instructions whose CSS sheets serve the paginated media.

#include "app/import/textbook/PFQWPaginatedHtmlDocument.h"

class OBRegistry;

class PFQWTocConfigHtmlDocument : public PFQWPaginatedHtmlDocument {
public:
    static PFQWTocConfigHtmlDocument* shared();
    PFXElementReaderDictionary* elementReaders() const override;

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfigHtmlDocument() = default;
};
