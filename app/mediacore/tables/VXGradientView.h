#pragma once
// A view whose layer is a gradient layer.

#include "platform/ui/UXView.h"

class UXGradientLayer;

class VXGradientView : public UXView {
public:
    static Ref<VXGradientView> make(GFRect frame = GFRectZero) { return makeWithFrame<VXGradientView>(frame); }
    VXGradientView() = default;

    UXGradientLayer* gradientLayer() const;
    static OBClass* layerClass();
    static void obRegister(OBRegistry&);
};
