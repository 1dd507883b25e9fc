#pragma once
// A `radialGradient` definition: at its end, a radial engine gradient of its stops.

#include "app/import/styles/PFXGradient.h"

class OBRegistry;

class PFXRadialGradient : public PFXGradient {
public:
    void end() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXRadialGradient() = default;
};
