#pragma once
// The MathML `math` of a textbook content document: the generic equation in
// each layout that processes it, flow first. Its children are not read again.

#include "app/import/drawables/PFXMath.h"

class OBRegistry;

class PFQWMath : public PFXMath {
public:
    static Ref<PFQWMath> make() { return adopt(new PFQWMath()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;  // always false
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

private:
    PFQWMath() = default;
};
