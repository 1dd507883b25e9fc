#pragma once
// The reader of a MathML `math`: an equation info of the element's MathML,
// inline in the text as one attachment character in the parent's run style.
// The MathML subtree is not read as text.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXMath : public PFXElementReader {
public:
    static Ref<PFXMath> make() { return adopt(new PFXMath()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

protected:
    PFXMath() = default;
};
