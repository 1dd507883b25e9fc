#pragma once
// The dual reader of `body`: the body reader in each layout. At the body's end
// the paginated pages get their body text boxes (one per slot of the page's
// single flow), their z-order (the drawables placed on them by z-index) and
// their character ranges (from the page starts the layout hints recorded).

#include "app/import/textbook/PFQWBody.h"
#include "app/import/textbook/PFQWDualReader.h"

class OBRegistry;
class PFQWContentState;
class PFQWDocOrientationState;

class PFQWDualBody : public PFQWDualReader {
public:
    static Ref<PFQWDualBody> make() { return adopt(new PFQWDualBody()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFQWBody>; }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "createBodiesWithContentState:": whether any page got a body box.
    static bool createBodiesWithContentState(PFQWContentState* state);
    static void addDrawablesToPageZOrderWithContentState(PFQWContentState* state);
    static void finalizePageHintsForOrientation(PFQWDocOrientationState* layout);

    static void obRegister(OBRegistry&);

private:
    PFQWDualBody() = default;
};
