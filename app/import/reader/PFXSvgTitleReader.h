#pragma once
// The reader of an SVG `title`: its text goes to the layout's scratch storage,
// never the body, and becomes the alternative description of the `svg` around it.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXSvgTitleReader : public PFXElementReader {
public:
    static Ref<PFXSvgTitleReader> make() { return adopt(new PFXSvgTitleReader()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXSvgTitleReader() = default;
};
