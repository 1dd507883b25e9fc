#pragma once
// A part of an anchored object ("application/x-folians+anchorednormal" or
// "+anchoredgutter"): at its end its paginated result is its one child's, and
// in the flow layout a gutter part's image and paragraph style become the
// gutter description the anchored drawable builds its gutter item from.

#include "app/import/reader/PFXFallthroughReader.h"

class OBRegistry;

class PFQWAnchoredDrawableChild : public PFXFallthroughReader {
public:
    static Ref<PFQWAnchoredDrawableChild> make() { return adopt(new PFQWAnchoredDrawableChild()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

protected:
    PFQWAnchoredDrawableChild() = default;
};
