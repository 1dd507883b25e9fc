/*
 * Loads defaults and variants from a property list and answers keys from them. Every typed getter
 * goes through objectForKey, which returns a remembered choice or copies the state under the lock,
 * chooses from the copy with the lock released, and then remembers the result. A generation
 * number, raised whenever the choices are forgotten, keeps a result worked out from old state from
 * being remembered.
 */
#include "platform/frameworks/vxcommoncore/VXPlistConfiguration.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"

OB_REGISTERS(VXPlistConfiguration);

namespace {

// With an array, one equal member is enough: small meets (small, medium). An empty array is met by
// nothing.
bool conditionHolds(const OBValue& actual, const OBValue& wanted) {
    if (!wanted.isArray()) return actual == wanted;
    for (const auto& w : wanted.array())
        if (actual == w) return true;
    return false;
}

}  // namespace

bool VXPlistConfiguration::loadConfiguration(const std::string& name) {
    std::string path = OBBundle::mainBundle()->pathForResource(name, "plist");
    std::optional<OBData> data = path.empty() ? std::nullopt : OBData::dataWithContentsOfFile(path);
    // A missing resource, an unreadable file and a failed parse are all meant to end as a value
    // that is no dictionary, so the one check and report below serve them all.
    OBValue plist = data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr)
                         : OBValue();
    if (loadConfigurationFromPropertyList(plist)) return true;
    OB_REPORT("-[VXPlistConfiguration loadConfiguration:]", "no usable configuration named '%s'", name.c_str());
    return false;
}

bool VXPlistConfiguration::loadConfigurationFromPropertyList(const OBValue& plist) {
    // Returning before anything is assigned leaves the earlier configuration in force.
    if (!plist.isDictionary()) return false;
    const OBDictionary& root = plist.dictionary();
    std::vector<Variant> variants;
    // A variant without a values dictionary is skipped and the others still load. One without
    // conditions gets an empty set, so it applies everywhere. The list is built before the lock is
    // taken, so readers wait only for the assignment.
    if (root["variants"].isArray())
        for (const auto& v : root["variants"].array())
            if (v.isDictionary() && v.dictionary()["values"].isDictionary())
                variants.push_back({v.dictionary()["conditions"].isDictionary() ? v.dictionary()["conditions"].dictionary()
                                                                                : OBDictionary{},
                                    v.dictionary()["values"].dictionary()});
    std::lock_guard guard(_lock);
    _defaults = root["defaults"].isDictionary() ? root["defaults"].dictionary() : OBDictionary{};
    _variants = std::move(variants);
    forgetChoices();
    return true;
}

VXPlistConfigurationEnvironment* VXPlistConfiguration::enviroment() const {
    std::lock_guard guard(_lock);
    return _environment.get();
}

void VXPlistConfiguration::setEnviroment(VXPlistConfigurationEnvironment* environment) {
    std::lock_guard guard(_lock);
    _environment = Ref<VXPlistConfigurationEnvironment>(environment);
    forgetChoices();
}

// Outside the lock: an environment's answers may read other configurations, or this one.
OBValue VXPlistConfiguration::choose(const std::string& key, const Source& source) {
    // Going backwards makes the first match the last applying variant. With a default of 44 and a
    // variant giving 50 when landscape is 1, a landscape environment gets 50; otherwise the
    // condition fails, the loop moves on and 44 is returned.
    for (auto it = source.variants.rbegin(); it != source.variants.rend(); ++it) {
        // Checked before the conditions, so the environment is not asked on behalf of a variant
        // that could not supply the key.
        if (!it->values.contains(key)) continue;
        bool applies = true;
        for (const auto& [condition, wanted] : it->conditions) {
            // Without an environment every condition is compared with a null value.
            OBValue actual = source.environment ? source.environment->valueForKey(condition) : OBValue();
            if (!(applies = conditionHolds(actual, wanted))) break;
        }
        if (applies) return it->values[key];
    }
    return source.defaults.contains(key) ? source.defaults[key] : OBValue();
}

OBValue VXPlistConfiguration::objectForKey(const std::string& key) {
    Source source;
    {
        std::lock_guard guard(_lock);
        // Null results are remembered too, so a key found nowhere is not searched for again until
        // the choices are forgotten.
        if (auto it = _chosen.find(key); it != _chosen.end()) return it->second;
        source = {_environment, _defaults, _variants, _generation};
    }
    OBValue value = choose(key, source);
    std::lock_guard guard(_lock);
    // If the copy was taken at generation 3 and a new environment has since raised it to 4, this
    // caller still gets the value but later callers choose afresh.
    if (source.generation == _generation) _chosen[key] = value;  // unless invalidated meanwhile
    return value;
}

double VXPlistConfiguration::floatForKey(const std::string& key) {
    OBValue v = objectForKey(key);
    return v.isNumber() ? v.doubleValue() : 0;
}

GFEdgeInsets VXPlistConfiguration::edgeInsetsForKey(const std::string& key) {
    OBValue v = objectForKey(key);
    // All or nothing: three or five entries, or one that is not a number, give zero insets rather
    // than a partly filled result.
    if (!v.isArray() || v.array().size() != 4) return GFEdgeInsetsZero;
    const auto& a = v.array();
    for (const auto& part : a)
        if (!part.isNumber()) return GFEdgeInsetsZero;
    return {a[0].doubleValue(), a[1].doubleValue(), a[2].doubleValue(), a[3].doubleValue()};
}

bool VXPlistConfiguration::boolForKey(const std::string& key) {
    OBValue v = objectForKey(key);
    return v.isNumber() && v.doubleValue() != 0;
}

// Needed when the environment's own answers change, as when its view turns to landscape, since
// nothing here watches for that.
void VXPlistConfiguration::invalidate() {
    std::lock_guard guard(_lock);
    forgetChoices();
}

void VXPlistConfiguration::forgetChoices() {
    // Clearing removes finished choices; raising the generation also stops one still being worked
    // out from being stored.
    _chosen.clear();
    ++_generation;
}

void VXPlistConfiguration::obRegister(OBRegistry& r) {
    r.def<VXPlistConfiguration, OBObject>("VXPlistConfiguration")
        .exposed("loadConfiguration:", &VXPlistConfiguration::loadConfiguration)
        .property("enviroment", &VXPlistConfiguration::enviroment, &VXPlistConfiguration::setEnviroment)
        .exposed("objectForKey:", &VXPlistConfiguration::objectForKey)
        .exposed("floatForKey:", &VXPlistConfiguration::floatForKey)
        .exposed("edgeInsetsForKey:", &VXPlistConfiguration::edgeInsetsForKey)
        .exposed("boolForKey:", &VXPlistConfiguration::boolForKey)
        .exposed("invalidate", &VXPlistConfiguration::invalidate);
}
