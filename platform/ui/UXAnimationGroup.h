#pragma once
// Animations run together in one span: the group's timing maps the layer's
// time into the group's, and each member runs on that time from its own begin
// time (0 is the group's start). A member without a duration takes the
// group's; members are cut off where the group ends.

#include "platform/ui/UXAnimation.h"

class UXAnimationGroup : public UXAnimation {
public:
    static Ref<UXAnimationGroup> animation();

    const std::vector<Ref<UXAnimation>>& animations() const noexcept { return _animations; }
    void setAnimations(std::vector<Ref<UXAnimation>> animations);

    void applyAtLayerTime(UXLayer* presentation, double layerTime) const override;
    static Ref<UXAnimationGroup> make() { return animation(); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    UXAnimationGroup() = default;
    std::vector<Ref<UXAnimation>> _animations;
};
