#pragma once
// One page's dot in a page control: the layer that shows it.

#include "platform/core/OBObject.h"

class UXLayer;

class HXWPageIndicator : public OBObject {
public:
    static Ref<HXWPageIndicator> makeWithLayer(UXLayer* layer);  // "initWithLayer:"
    UXLayer* layer() const noexcept { return _layer.get(); }      // "layer"
    void setLayer(UXLayer* layer);                                // "setLayer:"

    static void obRegister(OBRegistry&);

private:
    HXWPageIndicator() = default;
    Ref<UXLayer> _layer;
};
