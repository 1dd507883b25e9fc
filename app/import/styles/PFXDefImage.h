#pragma once
// A pattern's `image`: at its end, its `href` resolved against the definitions
// document becomes the pattern's image. A reference with a scheme, or one that
// climbs above the package, names no image.

#include "app/import/styles/PFXSvgElement.h"

class OBRegistry;

class PFXDefImage : public PFXSvgElement {
public:
    void end() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXDefImage() = default;
};
