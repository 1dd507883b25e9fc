#pragma once
// Reads a PDF's outline into entries (none when the catalog has no "Outlines",
// its "Count" is below 1, or the root has no children), and maps page
// dictionaries to their 1-based page numbers.

#include "app/reader/pdf/FLPdfTocEntry.h"

#include "platform/core/OBObject.h"
#include "platform/pdf/GFPDFDocument.h"

#include <cstdint>

class FLPdfTocParser : public OBObject {
public:
    // "initWithDocument:": keeps the document and parses at once.
    static Ref<FLPdfTocParser> makeWithDocument(Ref<GFPDFDocument> document);

    GFPDFDocument* document() const noexcept { return _document.get(); }
    FLPdfTocEntry* tocRoot() const noexcept { return _tocRoot.get(); }
    void parse();
    // The 1-based page whose dictionary is this very object; FLPdfTocEntry::kNotFound for none.
    int64_t pageNumberForPageDictionary(const GFPDFObject* page) const;

    // Counts each entry made; false once the layer's bound of outline items is reached.
    bool admitEntry();

    static void obRegister(OBRegistry&);

private:
    FLPdfTocParser() = default;

    Ref<GFPDFDocument> _document;
    Ref<FLPdfTocEntry> _tocRoot;
    int64_t _entries = 0;
};
