/*
 * Answers every action lookup of a layer with the null action, so changes to that layer's
 * properties take effect without implicit animation. The runtime reaches the one shared object
 * through its class method.
 */
#include "HXNoAnimationLayerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXNoAnimationLayerDelegate);

HXNoAnimationLayerDelegate* HXNoAnimationLayerDelegate::sharedInstance() {
    static HXNoAnimationLayerDelegate* shared = new HXNoAnimationLayerDelegate();  // lives for the process
    return shared;
}

Ref<OBObject> HXNoAnimationLayerDelegate::actionForLayer_forKey(UXLayer*, const std::string&) {
    return Ref<OBObject>(UXLayer::nullAction());
}

void HXNoAnimationLayerDelegate::obRegister(OBRegistry& r) {
    r.def<HXNoAnimationLayerDelegate, OBObject>("HXNoAnimationLayerDelegate")
        .factory([] {
            // Creation through the runtime ends here: the attempt is reported and the caller gets
            // a null reference, not the shared instance.
            RVU_ASSERT_FAILURE("+[HXNoAnimationLayerDelegate allocWithZone:]", "Don't alloc a singleton");
            return Ref<OBObject>();
        })
        .classMethod("sharedInstance", &HXNoAnimationLayerDelegate::sharedInstance)
        .exposed("actionForLayer:forKey:", &HXNoAnimationLayerDelegate::actionForLayer_forKey);
}
