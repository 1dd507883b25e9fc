#pragma once
// A shape layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer.

#include "platform/ui/UXShapeLayer.h"

class RVDNoDefaultImplicitActionShapeLayer : public UXShapeLayer {
public:
    static Ref<RVDNoDefaultImplicitActionShapeLayer> make();
    static Ref<OBObject> defaultActionForKey(const std::string& key);  // "defaultActionForKey:": none
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionShapeLayer() = default;
};
