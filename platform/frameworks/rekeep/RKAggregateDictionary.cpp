#include "platform/frameworks/rekeep/RKAggregateDictionary.h"

#include "platform/core/OBRuntime.h"

void RKAggregateDictionary::addValue_forScalarKey(int64_t value, const std::string& key) {
    std::lock_guard lock(_lock);
    _scalars[key] += value;
}

void RKAggregateDictionary::setValue_forScalarKey(int64_t value, const std::string& key) {
    std::lock_guard lock(_lock);
    _scalars[key] = value;
}

int64_t RKAggregateDictionary::valueForScalarKey(const std::string& key) const {
    std::lock_guard lock(_lock);
    auto it = _scalars.find(key);
    return it == _scalars.end() ? 0 : it->second;
}

OBDictionary RKAggregateDictionary::dictionary() const {
    std::lock_guard lock(_lock);
    OBDictionary out;
    for (const auto& [key, value] : _scalars) out.set(key, OBValue(value));
    return out;
}

OB_REGISTERS(RKAggregateDictionary);

void RKAggregateDictionary::obRegister(OBRegistry& r) {
    r.def<RKAggregateDictionary, OBObject>("RKAggregateDictionary")
        .exposed("addValue:forScalarKey:", &RKAggregateDictionary::addValue_forScalarKey)
        .exposed("setValue:forScalarKey:", &RKAggregateDictionary::setValue_forScalarKey);
}
