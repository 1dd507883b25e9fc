#include "UXLayer+HXAdditions.h"

#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"

#include <string>

void addCABasicOpacityAnimationToValue(UXLayer* layer, float value, double duration, bool removedOnCompletion) {
    if (!layer) return;
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(OBValue(double(value)));
    if (duration > 0) fade->setDuration(duration);
    fade->setRemovedOnCompletion(removedOnCompletion);
    fade->setFillMode(std::string(UXFillModeForwards));
    layer->addAnimation_forKey(fade.get(), std::string(kHXOpacityAnimationKey));
}
