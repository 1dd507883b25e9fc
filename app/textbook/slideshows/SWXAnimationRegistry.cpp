/*
 * Fills a map from animation name to effect class by asking each class of a fixed list for its own
 * name. make() does all the filling; afterwards the lookups only read the map, and an unknown name
 * gives null.
 */
#include "app/textbook/slideshows/SWXAnimationRegistry.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(SWXAnimationRegistry);

const std::vector<std::string>& SWXAnimationRegistry::supportedAnimations() {
    static const std::vector<std::string> names = {"SWTransitionFlop", "SWTransitionIris", "SWTransitionPageFlip",
                                                   "SWTransitionTwist", "SWTransitionWipe"};
    return names;
}

Ref<SWXAnimationRegistry> SWXAnimationRegistry::make() {
    Ref<SWXAnimationRegistry> registry = adopt(new SWXAnimationRegistry());
    static const OBSel animationName = obSel("animationName");
    for (const std::string& className : supportedAnimations()) {
        OBClass* cls = obClassNamed(className);
        // A class the program does not hold, or one that cannot say its animation name, is skipped
        // rather than treated as an error.
        if (!cls || !obRespondsToSelector(cls, animationName)) continue;
        // Effect classes are other libraries' classes: asked by name, with a boxed answer.
        const std::string name = obSendBoxed(cls, animationName).stringValue();
        // Should two classes give the same name, the later one in the list replaces the earlier.
        if (!name.empty()) registry->mClassesForAnimationName[name] = cls;
    }
    return registry;
}

OBClass* SWXAnimationRegistry::effectClassWithName(const std::string& animationName) const {
    auto found = mClassesForAnimationName.find(animationName);
    return found == mClassesForAnimationName.end() ? nullptr : found->second;
}

std::vector<std::string> SWXAnimationRegistry::animationNames() const {
    std::vector<std::string> names;
    // The map is ordered by key, which is what puts the names in order.
    for (const auto& [name, cls] : mClassesForAnimationName) names.push_back(name);
    return names;
}

void SWXAnimationRegistry::obRegister(OBRegistry& r) {
    using R = SWXAnimationRegistry;
    r.def<R, OBObject>("SWXAnimationRegistry")
        .classMethod("supportedAnimations", &R::supportedAnimations)
        .exposed("effectClassWithName:", &R::effectClassWithName)
        .exposed("containsEffect:", &R::containsEffect)
        .factory([] { return Ref<OBObject>(make()); });
}
