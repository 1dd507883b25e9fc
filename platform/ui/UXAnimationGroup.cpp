/*
 * Runs member animations on the time of the group that holds them. setAnimations and decoding fill
 * the same member list and the same running count, the first by copying each member, the second by
 * keeping what the archive gave. When a layer asks for a time, the group places it within its own
 * pass and hands the result to each member as if it were layer time. Decoding marks the group
 * while its members are read, so that a member leading back to it is refused.
 */
#include "platform/ui/UXAnimationGroup.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"

OB_REGISTERS(UXAnimationGroup);

Ref<UXAnimationGroup> UXAnimationGroup::animation() { return adopt(new UXAnimationGroup()); }

void UXAnimationGroup::setAnimations(std::vector<Ref<UXAnimation>> animations) {
    _animations.clear();
    // The group counts itself: two plain members give 3, and a group holding that one and a plain
    // member gives 5.
    _count = 1;
    for (const auto& a : animations) {
        if (!a) continue;
        _animations.push_back(a->copy());
        _count += animationCountOf(*_animations.back());
    }
}

size_t UXAnimationGroup::animationCountOf(const UXAnimation& animation) {
    auto* group = dynamic_cast<const UXAnimationGroup*>(&animation);
    return group ? group->_count : 1;
}

void UXAnimationGroup::applyAtLayerTime(UXLayer* presentation, double layerTime) const {
    auto place = placeAtLayerTime(layerTime);
    if (!place) return;
    // The group's own curve bends its time; members then run on it.
    double time = duration() > 0 ? progressForTimeInPass(place->time) * duration() : place->time;
    for (const auto& member : _animations) {
        if (member->duration() == 0 && duration() > 0) {
            // Sized on a copy, so the stored member keeps its 0 and follows a later change of the
            // group's duration.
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

void UXAnimationGroup::encodeWithCoder(OBCoder* coder) {
    UXAnimation::encodeWithCoder(coder);
    OBArray members;
    for (const auto& a : _animations) members.push_back(OBValue(a));
    coder->encodeObject_forKey(OBValue(std::move(members)), "animations");
}

bool UXAnimationGroup::initWithCoder(OBCoder* coder) {
    // Set before any member is read, because the reading can come back to this same object through
    // the archive.
    _decoding = true;
    struct Done {  // also when a failure raises
        bool& decoding;
        ~Done() { decoding = false; }
    } done{_decoding};
    return readMembers(coder);
}

bool UXAnimationGroup::readMembers(OBCoder* coder) {
    if (!UXAnimation::initWithCoder(coder)) return false;
    OBValue members = UXLayerArchive::decodeValue(coder, "animations");
    if (!members.isNull() && !members.isArray()) return UXLayerArchive::fail(coder, "a group's members are not a list");
    size_t count = 1;
    for (const OBValue& v : members.isArray() ? members.array() : OBArray()) {
        Ref<UXAnimation> a = v.objectAs<UXAnimation>();
        if (!a) return UXLayerArchive::fail(coder, "a group member is not an animation");
        // A group inside itself would apply for ever.
        if (auto group = obCast<UXAnimationGroup>(a); group && group->_decoding)
            return UXLayerArchive::fail(coder, "a group holds itself");
        count += animationCountOf(*a);
        // A shared member counts each time it is listed, since a copy of the group would copy it
        // each time.
        if (count > UXLayerArchive::maximumAnimations) return UXLayerArchive::failPastLimits(coder);
        _animations.push_back(std::move(a));
    }
    _count = count;
    return true;
}

void UXAnimationGroup::obRegister(OBRegistry& r) {
    r.def<UXAnimationGroup, UXAnimation>("UXAnimationGroup")
        .classMethod("animation", &UXAnimationGroup::animation)
        .property("animations", &UXAnimationGroup::animations, &UXAnimationGroup::setAnimations);
}
