#pragma once
// A scroll layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer:
// a scroll jumps unless an animation is added explicitly.

#include "platform/ui/UXScrollLayer.h"

class RVDNoDefaultImplicitActionScrollLayer : public UXScrollLayer {
public:
    static Ref<RVDNoDefaultImplicitActionScrollLayer> make();
    static Ref<OBObject> defaultActionForKey(const std::string& key);  // "defaultActionForKey:": none
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionScrollLayer() = default;
};
