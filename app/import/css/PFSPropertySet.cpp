/*
 * Keeps property names with their value lists and answers lookups, fallbacks over several names,
 * filtering and overlaying. A name holds one list, and the latest one added wins. Copies duplicate
 * the map but share the lists, so a change made inside a list would show in every set that holds
 * it.
 */
#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSPropertySet);

Ref<PFSPropertySet> PFSPropertySet::make() { return Ref<PFSPropertySet>::adopt(new PFSPropertySet()); }

Ref<PFSPropertySet> PFSPropertySet::makeWithPropertySet(const PFSPropertySet& other) {
    Ref<PFSPropertySet> set = make();
    set->mProperties = other.mProperties;
    return set;
}

void PFSPropertySet::removeUninheritedProperties(const std::function<bool(std::string_view)>& propertyIsInherited) {
    // erase returns the next element and leaves the iterator it was given dead, so the loop header
    // has no step of its own.
    for (auto it = mProperties.begin(); it != mProperties.end();)
        it = propertyIsInherited(it->first) ? std::next(it) : mProperties.erase(it);
}

// The pointer leads into the map: adding other names does not move it, removing this name ends it.
const PFSValueListRef* PFSPropertySet::valueForProperty(std::string_view name) const {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? nullptr : &it->second;
}

const PFSValueListRef* PFSPropertySet::firstValueFromCandidatePropertyNames_selectedIndex(
    const std::vector<std::string_view>& names, size_t* selectedIndex) const {
    for (size_t i = 0; i < names.size(); ++i) {
        if (const PFSValueListRef* value = valueForProperty(names[i])) {
            if (selectedIndex) *selectedIndex = i;
            return value;
        }
    }
    // With two candidates a miss gives 2, a hit 0 or 1.
    if (selectedIndex) *selectedIndex = names.size();
    return nullptr;
}

void PFSPropertySet::addPropertyValue_forProperty(PFSValueListRef value, std::string_view name) {
    mProperties.insert_or_assign(std::string(name), std::move(value));
}

void PFSPropertySet::removeValueForProperty(std::string_view name) {
    auto it = mProperties.find(name);
    if (it != mProperties.end()) mProperties.erase(it);
}

void PFSPropertySet::setPropertiesFromPropertySet(const PFSPropertySet& other) {
    for (const auto& [name, value] : other.mProperties) addPropertyValue_forProperty(value, name);
}

void PFSPropertySet::obRegister(OBRegistry& r) { r.def<PFSPropertySet, OBObject>("PFSPropertySet").factory([] { return make(); }); }
