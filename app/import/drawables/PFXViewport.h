#pragma once
// The reader of a viewport widget: its background shape and the drawables
// shown on its canvas become a viewport info. A viewport without a background
// is reported and still made.

#include "app/import/drawables/PFXDrawable.h"

class PFXViewport : public PFXDrawable {
public:
    static Ref<PFXViewport> make() { return adopt(new PFXViewport()); }

    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXViewport() = default;
};
