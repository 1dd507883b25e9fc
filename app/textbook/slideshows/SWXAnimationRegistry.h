#pragma once
// The GL transitions a legacy show can play: each effect class this program
// holds, of the five the legacy player offers, under its animation name. A name
// without a class is left out, and events then play nothing for that effect.
// Made per session. Main thread only.

#include "platform/core/OBObject.h"

#include <map>
#include <string>
#include <vector>

class OBClass;
class OBRegistry;

class SWXAnimationRegistry : public OBObject {
public:
    // "init": looks the offered classes up by name.
    static Ref<SWXAnimationRegistry> make();

    // The five effect class names, in order.
    static const std::vector<std::string>& supportedAnimations();
    OBClass* effectClassWithName(const std::string& animationName) const;
    bool containsEffect(const std::string& animationName) const { return effectClassWithName(animationName) != nullptr; }
    // The animation names registered, in name order.
    std::vector<std::string> animationNames() const;

    static void obRegister(OBRegistry&);

private:
    SWXAnimationRegistry() = default;

    std::map<std::string, OBClass*> mClassesForAnimationName;
};
