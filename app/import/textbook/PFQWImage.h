#pragma once
// The image reader of textbook content documents (each layout's subreader of
// `PFQWDualImage`): the generic image, except that a gutter image is placed
// in the flow layout only, its bounds always computed.

#include "app/import/drawables/PFXImage.h"

class OBRegistry;

class PFQWImage : public PFXImage {
public:
    static Ref<PFQWImage> make() { return adopt(new PFQWImage()); }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWImage() = default;
};
