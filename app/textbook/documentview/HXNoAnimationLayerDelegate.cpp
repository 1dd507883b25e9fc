#include "HXNoAnimationLayerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXNoAnimationLayerDelegate);

HXNoAnimationLayerDelegate* HXNoAnimationLayerDelegate::sharedDelegate() {
    static HXNoAnimationLayerDelegate* shared = new HXNoAnimationLayerDelegate();  // lives for the process
    return shared;
}

Ref<OBObject> HXNoAnimationLayerDelegate::actionForLayer_forKey(UXLayer*, const std::string&) {
    return Ref<OBObject>(UXLayer::nullAction());
}

void HXNoAnimationLayerDelegate::obRegister(OBRegistry& r) {
    r.def<HXNoAnimationLayerDelegate, OBObject>("HXNoAnimationLayerDelegate")
        .classMethod("sharedDelegate", &HXNoAnimationLayerDelegate::sharedDelegate)
        .exposed("actionForLayer:forKey:", &HXNoAnimationLayerDelegate::actionForLayer_forKey);
}
