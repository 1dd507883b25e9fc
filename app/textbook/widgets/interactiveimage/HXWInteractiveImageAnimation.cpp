/*
 * Builds eased basic animations timed against a layer's own clock, and adds them to the layer
 * under their key path.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageAnimation.h"

#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <cmath>

Ref<UXBasicAnimation> HXWInteractiveImageAnimation(UXLayer* layer, const std::string& keyPath, double begin, double duration) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    // Begin times are in the layer's local time: at 12.5, a begin of 0.25 becomes 12.75. Without a
    // layer, or with a clock that is not finite, the begin counts from 0.
    const double now = layer ? layer->localTime() : 0;
    // A begin time of exactly 0 reads as "now" to the layer, which is what a window at once means.
    a->setBeginTime(begin == 0 ? 0 : (std::isfinite(now) ? now : 0) + begin);
    a->setDuration(duration);
    a->setFillMode(std::string(UXFillModeBoth));
    a->setRemovedOnCompletion(true);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    return a;
}

void HXWInteractiveImageAddAnimation(UXLayer* layer, const std::string& keyPath, double begin, double duration, OBValue from, OBValue to) {
    // Written as a negation so that a NaN duration is turned away along with zero and negative
    // ones.
    if (!layer || !(duration > 0)) return;
    Ref<UXBasicAnimation> a = HXWInteractiveImageAnimation(layer, keyPath, begin, duration);
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    layer->addAnimation_forKey(a.get(), keyPath);
}
