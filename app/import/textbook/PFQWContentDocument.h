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

    static void obRegister(OBRegistry&);

private:
    PFQWContentDocument() = default;
};
