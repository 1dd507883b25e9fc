/*
 * Treats the origin of a scroll layer's bounds as its scroll position; the plain setter is the
 * animated one with animation off, so both change the bounds in the same place.
 */
#include "UXScrollLayer+HXAdditions.h"

#include "platform/core/OBBoxing.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScrollLayer.h"

#include <string>

GFPoint contentOffset(const UXScrollLayer* layer) { return layer ? layer->bounds().origin : GFPoint{}; }

void setContentOffset(UXScrollLayer* layer, GFPoint offset) { setContentOffset_animated(layer, offset, false); }

void setContentOffset_animated(UXScrollLayer* layer, GFPoint offset, bool animated) {
    if (!layer) return;
    // Read before the bounds change, since it supplies both the size to keep and the animation's
    // starting value.
    const GFRect from = layer->bounds();
    layer->setBounds({offset, from.size});
    if (!animated) return;
    Ref<UXBasicAnimation> scroll = UXBasicAnimation::animationWithKeyPath("bounds");
    scroll->setFromValue(obBox(from));
    scroll->setDuration(0.2);
    scroll->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    layer->addAnimation_forKey(scroll.get(), std::string(kHXScrollAnimationKey));
}
