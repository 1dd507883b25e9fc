#pragma once
// The part of a backdrop view that blurs: a view over a UXBackdropLayer. A
// backdrop view has one only while its settings blur.

#include "platform/ui/UXView.h"

class UXBackdropLayer;

class UXBackdropEffectView : public UXView {
public:
    UXBackdropLayer* backdropLayer() const;
    static OBClass* layerClass();
    static void obRegister(OBRegistry&);
};
