/*
 * These free functions work on a layer's clock, its tree and its anchor point, and keep no state
 * of their own. pause leaves the stopped local time in the layer's timeOffset and resume reads it
 * back, so that property must not be changed between the two calls. The tree functions share one
 * recursive walk, and allAnimations builds on the list it gives.
 */
#include "app/mediacore/imaging/UXLayer+VXAdditions.h"

#include "platform/ui/UXPropertyAnimation.h"

bool isPaused(const UXLayer* layer) { return layer && layer->speed() == 0; }

void pause(UXLayer* layer) {
    if (!layer || isPaused(layer)) return;
    // Read before the speed becomes 0, because afterwards the conversion would no longer follow
    // the running clock.
    double now = layer->convertTime_fromLayer(UXCurrentMediaTime(), nullptr);
    layer->setSpeed(0);
    layer->setTimeOffset(now);
}

void resume(UXLayer* layer) {
    if (!isPaused(layer)) return;
    double pausedAt = layer->timeOffset();
    layer->setSpeed(1);
    layer->setTimeOffset(0);
    layer->setBeginTime(0);
    // The begin time was cleared first so that this conversion is not shifted by an old one. With
    // plain parent time, a layer paused at 10 and resumed at 15 gets begin time 5, and its local
    // time goes on from 15 - 5 = 10.
    layer->setBeginTime(layer->convertTime_fromLayer(UXCurrentMediaTime(), nullptr) - pausedAt);
}

Ref<UXAnimation> animationForKeyPath(const UXLayer* layer, const std::string& keyPath) {
    if (!layer) return nullptr;
    for (const auto& key : layer->animationKeys()) {
        Ref<UXAnimation> animation = layer->animationForKey(key);
        // An animation that has no key path fails the cast and is passed over.
        auto* property = dynamic_cast<UXPropertyAnimation*>(animation.get());
        if (property && property->keyPath() == keyPath) return animation;
    }
    return nullptr;
}

void _addSublayersToArray(const UXLayer* layer, std::vector<Ref<UXLayer>>* array) {
    if (!layer || !array) return;
    for (const auto& sublayer : layer->sublayers()) {
        array->push_back(sublayer);
        _addSublayersToArray(sublayer.get(), array);
        // A mask is not among the sublayers, so it needs its own visit. It is reached from the
        // parent's loop, which leaves the mask of the starting layer out.
        if (const Ref<UXLayer>& mask = sublayer->mask()) {
            array->push_back(mask);
            _addSublayersToArray(mask.get(), array);
        }
    }
}

std::vector<Ref<UXLayer>> allLayers(UXLayer* layer) {
    std::vector<Ref<UXLayer>> layers = allSublayers(layer);
    if (layer) layers.push_back(Ref<UXLayer>(layer));
    return layers;
}

std::vector<Ref<UXLayer>> allSublayers(const UXLayer* layer) {
    std::vector<Ref<UXLayer>> layers;
    layers.reserve(100);
    _addSublayersToArray(layer, &layers);
    return layers;
}

std::vector<Ref<UXAnimation>> allAnimations(const UXLayer* layer) {
    std::vector<Ref<UXAnimation>> animations;
    for (const auto& sublayer : allSublayers(layer))
        for (const auto& key : sublayer->animationKeys())
            if (Ref<UXAnimation> animation = sublayer->animationForKey(key)) animations.push_back(animation);
    return animations;
}

void encodeTreeToFile(const UXLayer*, const std::string&) {}

GFPoint anchorPointFromPoint_inLayer(const UXLayer* layer, GFPoint point, const UXLayer* other) {
    if (!layer) return {};
    GFPoint here = layer->convertPoint_fromLayer(point, other);
    GFRect bounds = layer->bounds();
    return {here.x / bounds.size.width, here.y / bounds.size.height};
}

void setAnchorPointNoMove(UXLayer* layer, GFPoint anchor) {
    if (!layer) return;
    GFSize size = layer->bounds().size;
    GFAffineTransform t = layer->affineTransform();
    GFPoint now = GFPointApplyAffineTransform(GFPoint{anchor.x * size.width, anchor.y * size.height}, t);
    GFPoint old = GFPointApplyAffineTransform(GFPoint{layer->anchorPoint().x * size.width, layer->anchorPoint().y * size.height}, t);
    GFPoint position = layer->position();
    // Both anchor points go through the same transform, so its translation cancels and the
    // difference is the shift needed. With bounds 100 × 50, scale 2 and the anchor going from
    // (0.5, 0.5) to (0, 0), the position moves by (-100, -50).
    layer->setPosition({position.x + now.x - old.x, position.y + now.y - old.y});
    layer->setAnchorPoint(anchor);
}
