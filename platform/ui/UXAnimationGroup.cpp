#include "platform/ui/UXAnimationGroup.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXAnimationGroup);

Ref<UXAnimationGroup> UXAnimationGroup::animation() { return adopt(new UXAnimationGroup()); }

void UXAnimationGroup::setAnimations(std::vector<Ref<UXAnimation>> animations) {
    _animations.clear();
    for (const auto& a : animations)
        if (a) _animations.push_back(a->copy());
}

void UXAnimationGroup::applyAtLayerTime(UXLayer* presentation, double layerTime) const {
    auto place = placeAtLayerTime(layerTime);
    if (!place) return;
    // The group's own curve bends its time; members then run on it.
    double time = duration() > 0 ? progressForTimeInPass(place->time) * duration() : place->time;
    for (const auto& member : _animations) {
        if (member->duration() == 0 && duration() > 0) {
            Ref<UXAnimation> sized = member->copy();
            sized->setDuration(duration());
            sized->applyAtLayerTime(presentation, time);
        } else {
            member->applyAtLayerTime(presentation, time);
        }
    }
}

Ref<UXAnimation> UXAnimationGroup::copy() const {
    Ref<UXAnimationGroup> c = animation();
    copyTimingTo(*c);
    c->setAnimations(_animations);
    return c;
}

void UXAnimationGroup::obRegister(OBRegistry& r) {
    r.def<UXAnimationGroup, UXAnimation>("UXAnimationGroup")
        .classMethod("animation", &UXAnimationGroup::animation)
        .property("animations", &UXAnimationGroup::animations, &UXAnimationGroup::setAnimations);
}
