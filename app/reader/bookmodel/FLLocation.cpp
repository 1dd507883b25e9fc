#include "app/reader/bookmodel/FLLocation.h"

#include "platform/core/OBRuntime.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>

OB_REGISTERS(FLLocation);

namespace {

struct LocationKinds {
    std::shared_mutex lock;
    std::map<std::string, FLLocation::Factory, std::less<>> factories;
};

LocationKinds& kinds() {
    static LocationKinds* k = new LocationKinds;  // lives for the process
    return *k;
}

FLLocation::Factory factoryFor(std::string_view className) {
    LocationKinds& k = kinds();
    std::shared_lock read(k.lock);
    auto it = k.factories.find(className);
    return it == k.factories.end() ? FLLocation::Factory() : it->second;
}

// Counts "super" levels without recursing, so a hostile nesting cannot exhaust the stack.
bool withinDepth(const OBDictionary& dictionary) {
    const OBDictionary* level = &dictionary;
    for (int depth = 0; depth <= FLLocation::kMaxDictionaryDepth; ++depth) {
        const OBValue* next = level->find(FLLocationSuperKey);
        if (!next || !next->isDictionary()) return true;
        level = &next->dictionary();
    }
    return false;
}

}  // namespace

Ref<FLLocation> FLLocation::make() { return adopt(new FLLocation()); }

Ref<FLLocation> FLLocation::makeWithOrdinal(int64_t ordinal) { return adopt(new FLLocation(ordinal)); }

bool FLLocation::isOrdinalOnlyLocation() const { return obClass() == obClassOf<FLLocation>(); }

OBDictionary FLLocation::serializeLocationToDictionary() const {
    return OBDictionary{{std::string(FLLocationClassKey), OBValue("FLLocation")},
                        {std::string(FLLocationOrdinalKey), OBValue(_ordinal)}};
}

OBDictionary FLLocation::nestedDictionary(std::string_view className, OBDictionary own, OBDictionary base) {
    if (base.empty()) return {};
    OBDictionary out;
    out.set(std::string(FLLocationClassKey), OBValue(className));
    for (auto& [key, value] : own) out.set(key, value);
    out.set(std::string(FLLocationSuperKey), OBValue(std::move(base)));
    return out;
}

const OBDictionary* FLLocation::superDictionary(const OBDictionary& dictionary) {
    const OBValue* base = dictionary.find(FLLocationSuperKey);
    return base && base->isDictionary() ? &base->dictionary() : nullptr;
}

bool FLLocation::readLocationDictionary(const OBDictionary& dictionary) {
    return readInteger(dictionary[FLLocationOrdinalKey], _ordinal);
}

Ref<FLLocation> FLLocation::deserializeLocationFromDictionary(const OBDictionary& dictionary) {
    const OBValue& className = dictionary[FLLocationClassKey];
    if (!className.isString() || !withinDepth(dictionary)) return nullptr;
    Factory factory = factoryFor(className.string());
    return factory ? factory(dictionary) : nullptr;
}

Ref<FLLocation> FLLocation::deserializeLocationFromDictionary(const OBValue& dictionary) {
    return dictionary.isDictionary() ? deserializeLocationFromDictionary(dictionary.dictionary()) : nullptr;
}

void FLLocation::registerLocationClass(std::string className, Factory factory) {
    LocationKinds& k = kinds();
    std::unique_lock write(k.lock);
    k.factories[std::move(className)] = std::move(factory);
}

bool FLLocation::isRegisteredLocationClass(std::string_view className) { return bool(factoryFor(className)); }

Ref<FLLocation> FLLocation::copy() const {
    Ref<FLLocation> fresh = obCast<FLLocation>(obClass()->makeInstance());
    if (fresh) fresh->assignLocation(*this);
    return fresh;
}

void FLLocation::assignLocation(const FLLocation& other) { _ordinal = other._ordinal; }

bool FLLocation::isEqual(const OBObject* other) const {
    if (other == this) return true;
    auto* location = dynamic_cast<const FLLocation*>(other);
    // The same C++ type too, so subclasses may compare their own fields directly.
    return location && location->obClass() == obClass() && typeid(*location) == typeid(*this) &&
           isEqualToLocation(*location);
}

bool FLLocation::isEqualToLocation(const FLLocation& other) const { return _ordinal == other._ordinal; }

size_t FLLocation::locationHash() const { return std::hash<int64_t>{}(_ordinal); }

size_t FLLocation::hash() const { return locationHash(); }

std::string FLLocation::description() const {
    return "<" + obClassNameOf(this) + ": ordinal=" + std::to_string(_ordinal) + describeFields() + ">";
}

bool FLLocation::readInteger(const OBValue& value, int64_t& out) {
    if (value.isInteger()) {
        // An unsigned value beyond the signed range is no ordinal or offset of ours.
        if (value.isUnsigned() && value.unsignedLongLongValue() > uint64_t(std::numeric_limits<int64_t>::max()))
            return false;
        out = value.longLongValue();
        return true;
    }
    if (value.isReal()) {
        double d = value.doubleValue();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return false;
        out = int64_t(d);
        return true;
    }
    return false;
}

bool FLLocation::readReal(const OBValue& value, double& out) {
    if (!(value.isInteger() || value.isReal())) return false;
    out = value.doubleValue();
    return std::isfinite(out);
}

bool FLLocation::readOptionalString(const OBValue& value, std::string& out) {
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString()) return false;
    out = value.string();
    return true;
}

OBValue FLLocation::stringOrNull(const std::string& s) { return s.empty() ? OBValue() : OBValue(s); }

void FLLocation::obRegister(OBRegistry& r) {
    r.def<FLLocation, OBObject>("FLLocation")
        .property("ordinal", &FLLocation::ordinal, &FLLocation::setOrdinal)
        .exposed("copy", &FLLocation::copy)
        .exposed("serializeLocationToDictionary", &FLLocation::serializeLocationToDictionary)
        .classMethod("deserializeLocationFromDictionary:",
                     static_cast<Ref<FLLocation> (*)(const OBDictionary&)>(&FLLocation::deserializeLocationFromDictionary));
    registerLocationClass("FLLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
