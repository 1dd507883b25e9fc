#pragma once
// Reads an element only under the parents a subclass accepts (`isParentValid:`
// is given the element's own entry, whose parent is the one to judge).

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFXXmlStackEntry;

class PFXValidatedElementReader : public PFXElementReader {
public:
    static Ref<PFXValidatedElementReader> make() { return adopt(new PFXValidatedElementReader()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
    virtual bool isParentValid(PFXXmlStackEntry*) const { return false; }
    static void obRegister(OBRegistry&);

protected:
    PFXValidatedElementReader() = default;
};
