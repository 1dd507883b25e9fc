#pragma once
// The effect classes the newer-format player draws GL builds and transitions
// with, by animation type and animation name. The classes are found by name
// when the registry is made; a name this program does not hold is left out, and
// a lookup it does not hold answers none (the effect then plays its layer
// animations only). Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBClass;
class OBRegistry;

class SWXZinjoAnimationRegistry : public OBObject {
public:
    // "init": builds the table.
    static Ref<SWXZinjoAnimationRegistry> make();

    // The 21 effect class names, in order.
    static const std::vector<std::string>& supportedAnimations();
    // "none" 0, "buildIn" 1, "buildOut" 2, "transition" 3, "actionBuild" 4, anything else 0.
    static OBValue p_animationTypeNumberFromString(std::string_view type);
    // "effectClassWithName:andType:"
    OBClass* effectClassWithName_andType(const std::string& name, const std::string& type) const;
    // "containsEffect:ofType:"
    bool containsEffect_ofType(const std::string& name, const std::string& type) const;
    size_t classCount() const;

    static void obRegister(OBRegistry&);

private:
    SWXZinjoAnimationRegistry() = default;
    void add(OBClass* cls);

    std::map<int64_t, std::map<std::string, OBClass*>> classesForTypeAndName;
};
