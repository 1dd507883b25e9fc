#pragma once
// The asides of a textbook content document: read into the paginated layout
// only (the generic aside there), so nothing inside reaches the flow body.

#include "app/import/reader/PFXAside.h"

class OBRegistry;

class PFQWAside : public PFXAside {
public:
    static Ref<PFQWAside> make() { return adopt(new PFQWAside()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;  // always true
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWAside() = default;
};
