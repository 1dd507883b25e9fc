#pragma once
// The EPUB variant's `figure`: its children's results as (name, result) pairs,
// for the widget around it; a gallery item figure becomes a gallery item.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFEIFigure : public PFXElementReader {
public:
    static Ref<PFEIFigure> make() { return adopt(new PFEIFigure()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState*) override { return true; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIFigure() = default;
};
