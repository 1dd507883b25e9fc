#pragma once
// Animations run together in one span: the group's timing maps the layer's
// time into the group's, and each member runs on that time from its own begin
// time (0 is the group's start). A member without a duration takes the
// group's; members are cut off where the group ends.
//
// A group given its members copies them. One read from an archive keeps the
// decoded members, shared where the archive shares them, and counts what they
// hold at every depth, so an archive cannot make it copy its way past the
// archive's limits.

#include "platform/ui/UXAnimation.h"

class UXAnimationGroup : public UXAnimation {
public:
    static Ref<UXAnimationGroup> animation();

    const std::vector<Ref<UXAnimation>>& animations() const noexcept { return _animations; }
    void setAnimations(std::vector<Ref<UXAnimation>> animations);
    // This group and the animations in it at every depth, as of its last setAnimations or decoding:
    // what a copy of it makes.
    size_t animationCount() const noexcept { return _count; }
    // The same for any animation: 1 but for a group.
    static size_t animationCountOf(const UXAnimation& animation);

    void applyAtLayerTime(UXLayer* presentation, double layerTime) const override;
    static Ref<UXAnimationGroup> make() { return animation(); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    UXAnimationGroup() = default;
    bool readMembers(OBCoder* coder);
    std::vector<Ref<UXAnimation>> _animations;
    size_t _count = 1;
    bool _decoding = false;  // a member met while it is set reaches back to this group: a cycle
};
