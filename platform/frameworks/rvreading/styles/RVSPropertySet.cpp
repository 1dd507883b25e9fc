/*
 * Walks the property numbers for a caller's block and compares two sets by content.
 */
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVSPropertySet);

void RVSPropertySet::enumeratePropertiesUsingBlock(const std::function<void(int32_t, bool*)>& block) const {
    // Calling an empty std::function would throw.
    if (!block) return;
    bool stop = false;
    for (int32_t property : _properties) {
        // The block must not remove the current property from this set, as that would invalidate
        // the loop's iterator.
        block(property, &stop);
        if (stop) return;
    }
}

bool RVSPropertySet::isEqual(const OBObject* other) const {
    auto* set = dynamic_cast<const RVSPropertySet*>(other);
    return set && set->_properties == _properties;
}

void RVSPropertySet::obRegister(OBRegistry& r) {
    r.def<RVSPropertySet, OBObject>("RVSPropertySet")
        .exposed("enumeratePropertiesUsingBlock:", &RVSPropertySet::enumeratePropertiesUsingBlock)
        .exposed("count", &RVSPropertySet::count);
}
