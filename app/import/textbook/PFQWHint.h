#pragma once
// The hint elements of a content document ("lp" and "sp" in the line-hints
// namespace): a line of the paginated text, or a hinted shape ("idref"),
// starts here.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFQWHint : public PFXElementReader {
public:
    static Ref<PFQWHint> make() { return adopt(new PFQWHint()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

private:
    PFQWHint() = default;
};
