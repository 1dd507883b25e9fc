#pragma once
// The reader of `body`: reading enters the body (text runs get CFI anchors from
// here on), the default paragraph style starts the storage, and at the end the
// note references are linked to their footnotes' pop-up targets.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXBody : public PFXElementReader {
public:
    static Ref<PFXBody> make() { return adopt(new PFXBody()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

protected:
    PFXBody() = default;
};
