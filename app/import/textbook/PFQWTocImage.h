#pragma once
// An SVG `image` of a table-of-contents page: read exactly as any image.

#include "app/import/drawables/PFXImage.h"

class OBRegistry;

class PFQWTocImage : public PFXImage {
public:
    static Ref<PFQWTocImage> make() { return adopt(new PFQWTocImage()); }

    static void obRegister(OBRegistry&);

private:
    PFQWTocImage() = default;
};
