#pragma once
// A `linearGradient` definition: at its end, a linear engine gradient of its stops.

#include "app/import/styles/PFXGradient.h"

class OBRegistry;

class PFXLinearGradient : public PFXGradient {
public:
    void end() override;
    PFX_SVG_DEFINITION(PFXLinearGradient)
};
