/*
 * Keeps values in an ordered map keyed by property number and lets new ones in through one setter
 * that asks the shared registry first. Merging and subtracting work directly on the entries
 * without a second check, because the other map's entries passed the same setter. A null marker is
 * stored as a null value under its key, so presence is judged by the key and not by the value.
 */
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"

OB_REGISTERS(RVSPropertyMap);

Ref<RVSPropertyMap> RVSPropertyMap::copy() const {
    Ref<RVSPropertyMap> map = make();
    map->_values = _values;
    return map;
}

bool RVSPropertyMap::setObject_forProperty(const OBValue& value, int32_t property) {
    if (!RVSPropertyRegistry::sharedRegistry()->checkValue_forProperty_caller(value, property,
                                                                            "-[RVSPropertyMap setObject:forProperty:]"))
        return false;
    // Replaces an earlier value, unlike the merge below, which leaves it alone.
    _values.insert_or_assign(property, value);
    return true;
}

bool RVSPropertyMap::holdsNullMarkerForProperty(int32_t property) const {
    auto it = _values.find(property);
    // objectForProperty returns null both for a missing key and for the marker; only the key
    // lookup tells them apart.
    return it != _values.end() && it->second.isNull();
}

OBValue RVSPropertyMap::objectForProperty(int32_t property) const {
    auto it = _values.find(property);
    return it == _values.end() ? OBValue() : it->second;
}

Ref<RVSPropertySet> RVSPropertyMap::propertySet() const {
    std::set<int32_t> properties;
    for (const auto& [n, v] : _values) properties.insert(n);
    return RVSPropertySet::make(std::move(properties));
}

void RVSPropertyMap::addValuesFromPropertyMap(const RVSPropertyMap* other) {
    if (!other || other == this) return;
    // try_emplace leaves a held key untouched even when it holds the null marker, so an explicit
    // "no fill" here is not overwritten by the other map's colour.
    for (const auto& [n, v] : other->_values) _values.try_emplace(n, v);
}

void RVSPropertyMap::minusPropertyMap(const RVSPropertyMap* other) {
    if (!other) return;
    // The loop below would erase entries from the very map it walks and so invalidate its own
    // iterator.
    if (other == this) {
        _values.clear();
        return;
    }
    for (const auto& [n, v] : other->_values) {
        auto it = _values.find(n);
        // A differing value stays: 20 for property 17 survives subtracting a map that holds 13 for
        // it.
        if (it != _values.end() && it->second == v) _values.erase(it);
    }
}

bool RVSPropertyMap::isEqual(const OBObject* other) const {
    auto* map = dynamic_cast<const RVSPropertyMap*>(other);
    return map && map->_values == _values;
}

void RVSPropertyMap::obRegister(OBRegistry& r) {
    r.def<RVSPropertyMap, OBObject>("RVSPropertyMap")
        .exposed("setObject:forProperty:", &RVSPropertyMap::setObject_forProperty)
        .exposed("objectForProperty:", &RVSPropertyMap::objectForProperty)
        .exposed("containsProperty:", &RVSPropertyMap::containsProperty)
        .exposed("addValuesFromPropertyMap:", &RVSPropertyMap::addValuesFromPropertyMap)
        .exposed("count", &RVSPropertyMap::count);
}
