#pragma once
// A gradient's `stop`: at its start, a stop of its offset and colour for the
// enclosing gradient.

#include "app/import/styles/PFXSvgElement.h"

class OBRegistry;

class PFXStop : public PFXSvgElement {
public:
    void start() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXStop() = default;
};
