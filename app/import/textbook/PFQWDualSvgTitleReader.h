#pragma once
// The dual reader of an SVG `title`: the title reader in each layout, whose
// text becomes the description of its drawing there.

#include "app/import/reader/PFXSvgTitleReader.h"
#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;

class PFQWDualSvgTitleReader : public PFQWDualReader {
public:
    static Ref<PFQWDualSvgTitleReader> make() { return adopt(new PFQWDualSvgTitleReader()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXSvgTitleReader>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualSvgTitleReader() = default;
};
