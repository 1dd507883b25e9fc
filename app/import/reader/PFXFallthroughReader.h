#pragma once
// Reads an element's content without making anything of the element itself:
// its children reach their readers, and their results stay in its own entry.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXFallthroughReader : public PFXElementReader {
public:
    static Ref<PFXFallthroughReader> make() { return adopt(new PFXFallthroughReader()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

protected:
    PFXFallthroughReader() = default;
};
