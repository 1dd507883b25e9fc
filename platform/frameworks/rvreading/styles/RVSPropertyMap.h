#pragma once
// Values by property number. Every value is checked against the property
// registry; a wrong one is reported and not set. A property may hold the null
// marker (no fill), which is a value, not an absence.
//
// One merge rule: `addValuesFromPropertyMap:` adds only the properties the
// receiver does not hold, so what was set first wins.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>

class OBRegistry;
class RVSPropertySet;

class RVSPropertyMap : public OBObject {
public:
    static Ref<RVSPropertyMap> make() { return adopt(new RVSPropertyMap()); }
    Ref<RVSPropertyMap> copy() const;

    // "setObject:forProperty:"; false when reported and not set.
    bool setObject_forProperty(const OBValue& value, int32_t property);
    bool setFloatValue_forProperty(double value, int32_t property) { return setObject_forProperty(OBValue(value), property); }
    bool setIntValue_forProperty(int64_t value, int32_t property) { return setObject_forProperty(OBValue(value), property); }
    bool setBoolValue_forProperty(bool value, int32_t property) { return setObject_forProperty(OBValue(value), property); }
    // "setNullMarkerForProperty:" (only where the registry takes it).
    bool setNullMarkerForProperty(int32_t property) { return setObject_forProperty(OBValue(), property); }
    void removeValueForProperty(int32_t property) { _values.erase(property); }

    bool containsProperty(int32_t property) const { return _values.contains(property); }
    bool holdsNullMarkerForProperty(int32_t property) const;
    // Null when absent (or the null marker).
    OBValue objectForProperty(int32_t property) const;
    double floatValueForProperty(int32_t property) const { return objectForProperty(property).doubleValue(); }
    int64_t intValueForProperty(int32_t property) const { return objectForProperty(property).longLongValue(); }
    size_t count() const noexcept { return _values.size(); }
    const std::map<int32_t, OBValue>& values() const noexcept { return _values; }
    Ref<RVSPropertySet> propertySet() const;

    // "addValuesFromPropertyMap:": the other's values for the properties not held here.
    void addValuesFromPropertyMap(const RVSPropertyMap* other);
    // "minusPropertyMap:": drops each property the other holds with an equal value.
    void minusPropertyMap(const RVSPropertyMap* other);

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVSPropertyMap() = default;
    std::map<int32_t, OBValue> _values;
};
