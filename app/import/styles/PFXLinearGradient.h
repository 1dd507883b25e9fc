#pragma once
// A `linearGradient` definition: at its end, a linear engine gradient of its stops.

#include "app/import/styles/PFXGradient.h"

class OBRegistry;

class PFXLinearGradient : public PFXGradient {
public:
    void end() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXLinearGradient() = default;
};
