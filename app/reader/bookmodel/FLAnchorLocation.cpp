#include "app/reader/bookmodel/FLAnchorLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAnchorLocation);

Ref<FLAnchorLocation> FLAnchorLocation::make() { return makeWithOrdinal_anchor(0, {}); }

Ref<FLAnchorLocation> FLAnchorLocation::makeWithOrdinal_anchor(int64_t ordinal, std::string anchor) {
    return adopt(new FLAnchorLocation(ordinal, std::move(anchor)));
}

OBDictionary FLAnchorLocation::serializeLocationToDictionary() const {
    OBDictionary own;
    if (!_anchor.empty()) own.set(std::string(FLAnchorLocationAnchorKey), OBValue(_anchor));
    return nestedDictionary("FLAnchorLocation", std::move(own), FLLocation::serializeLocationToDictionary());
}

bool FLAnchorLocation::readLocationDictionary(const OBDictionary& dictionary) {
    const OBDictionary* base = superDictionary(dictionary);
    return base && FLLocation::readLocationDictionary(*base) &&
           readOptionalString(dictionary[FLAnchorLocationAnchorKey], _anchor);
}

void FLAnchorLocation::assignLocation(const FLLocation& other) {
    FLLocation::assignLocation(other);
    _anchor = static_cast<const FLAnchorLocation&>(other)._anchor;
}

bool FLAnchorLocation::isEqualToLocation(const FLLocation& other) const {
    return FLLocation::isEqualToLocation(other) && _anchor == static_cast<const FLAnchorLocation&>(other)._anchor;
}

size_t FLAnchorLocation::locationHash() const { return FLLocation::locationHash() * 31 + std::hash<std::string>{}(_anchor); }

std::string FLAnchorLocation::describeFields() const { return " anchor=" + _anchor; }

void FLAnchorLocation::obRegister(OBRegistry& r) {
    r.def<FLAnchorLocation, FLLocation>("FLAnchorLocation")
        .method("anchor", std::function<OBValue(OBObject*)>([](OBObject* self) {
                    return stringOrNull(static_cast<FLAnchorLocation*>(self)->_anchor);
                }))
        .exposed("setAnchor:", &FLAnchorLocation::setAnchor);
    registerLocationClass("FLAnchorLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
