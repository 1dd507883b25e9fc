/*
 * Builds a table from animation type number, then animation name, to effect class, and answers
 * lookups from it. make() walks the fixed list of class names, and each class the runtime finds is
 * asked for its types and its animation name. A lookup turns its type string into a number with
 * the same function that callers can use directly. The table is filled only while it is being
 * made; after that it is just read.
 */
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/SWAnimationType.h"

OB_REGISTERS(SWXZinjoAnimationRegistry);

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<std::string>& SWXZinjoAnimationRegistry::supportedAnimations() {
    static const std::vector<std::string> names = {
        "SWTransitionDroplet", "SWTransitionFlop",   "SWTransitionIris",   "SWTransitionPageFlip", "SWTransitionTwist",
        "SWTransitionWipe",    "SWTransitionConfetti", "SWTransitionColorPlanes", "SWBuildAnvil",   "SWBuildBlur",
        "SWBuildCrumble",      "SWBuildConfetti",    "SWBuildDiffuse",     "SWBuildFireworks",     "SWBuildFlame",
        "SWBuildFromDarkness", "SWBuildIris",        "SWBuildShimmer",     "SWBuildSparkle",       "SWBuildVanish",
        "SWBuildWipe"};
    return names;
}

OBValue SWXZinjoAnimationRegistry::p_animationTypeNumberFromString(std::string_view type) {
    return SWAnimationTypeAsNumber(type);
}

Ref<SWXZinjoAnimationRegistry> SWXZinjoAnimationRegistry::make() {
    Ref<SWXZinjoAnimationRegistry> registry = adopt(new SWXZinjoAnimationRegistry());
    for (const std::string& name : supportedAnimations())
        if (OBClass* cls = obClassNamed(name)) registry->add(cls);
    return registry;
}

// Enters the class once for each type it supports: one that answers types 1 and 2 gets an entry
// under both. A class that lacks either selector is skipped silently. If two classes share a type
// and a name the later one wins, so the order of the list matters.
void SWXZinjoAnimationRegistry::add(OBClass* cls) {
    static const OBSel types = obSel("supportedTypes"), name = obSel("animationName");
    if (!obRespondsToSelector(cls, types) || !obRespondsToSelector(cls, name)) return;
    // Effect classes are other libraries' classes: asked by name, with boxed answers.
    const OBValue supported = obSendBoxed(cls, types);
    const std::string animationName = obSendBoxed(cls, name).stringValue();
    for (const OBValue& type : supported.array()) classesForTypeAndName[type.longLongValue()][animationName] = cls;
}

OBClass* SWXZinjoAnimationRegistry::effectClassWithName_andType(const std::string& name, const std::string& type) const {
    // "buildOut" is looked up under 2. An unknown type string becomes 0 and shares its entries
    // with "none". find() is used because operator[] would add empty entries and cannot be called
    // in a const method.
    auto byType = classesForTypeAndName.find(p_animationTypeNumberFromString(type).longLongValue());
    if (byType == classesForTypeAndName.end()) return nullptr;
    auto found = byType->second.find(name);
    return found == byType->second.end() ? nullptr : found->second;
}

bool SWXZinjoAnimationRegistry::containsEffect_ofType(const std::string& name, const std::string& type) const {
    return effectClassWithName_andType(name, type) != nullptr;
}

// Counts table entries, not distinct classes: an effect for builds in and out counts twice.
size_t SWXZinjoAnimationRegistry::classCount() const {
    size_t n = 0;
    for (const auto& [type, names] : classesForTypeAndName) n += names.size();
    return n;
}

// Makes the lookups callable by selector. The number of colons in a selector matches the number of
// arguments.
void SWXZinjoAnimationRegistry::obRegister(OBRegistry& r) {
    using R = SWXZinjoAnimationRegistry;
    r.def<R, OBObject>("SWXZinjoAnimationRegistry")
        .classMethod("supportedAnimations", &R::supportedAnimations)
        .classMethod("p_animationTypeNumberFromString:", &R::p_animationTypeNumberFromString)
        .exposed("effectClassWithName:andType:", &R::effectClassWithName_andType)
        .exposed("containsEffect:ofType:", &R::containsEffect_ofType);
}
