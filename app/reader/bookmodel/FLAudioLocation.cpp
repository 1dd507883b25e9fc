#include "app/reader/bookmodel/FLAudioLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAudioLocation);

Ref<FLAudioLocation> FLAudioLocation::make() { return makeWithOrdinal_offset(0, 0); }

Ref<FLAudioLocation> FLAudioLocation::makeWithOrdinal_offset(int64_t ordinal, double offset) {
    return adopt(new FLAudioLocation(ordinal, offset));
}

// The dictionary names the object's own kind, so a track-number location (which
// adds nothing) keeps its kind through a round trip.
OBDictionary FLAudioLocation::serializeLocationToDictionary() const {
    return nestedDictionary(obClassNameOf(this), {{std::string(FLAudioLocationOffsetKey), OBValue(_offset)}},
                            FLLocation::serializeLocationToDictionary());
}

bool FLAudioLocation::readLocationDictionary(const OBDictionary& dictionary) {
    const OBDictionary* base = superDictionary(dictionary);
    return base && FLLocation::readLocationDictionary(*base) && readReal(dictionary[FLAudioLocationOffsetKey], _offset);
}

void FLAudioLocation::assignLocation(const FLLocation& other) {
    FLLocation::assignLocation(other);
    _offset = static_cast<const FLAudioLocation&>(other)._offset;
}

bool FLAudioLocation::isEqualToLocation(const FLLocation& other) const {
    return FLLocation::isEqualToLocation(other) && _offset == static_cast<const FLAudioLocation&>(other)._offset;
}

size_t FLAudioLocation::locationHash() const { return FLLocation::locationHash() * 31 + std::hash<double>{}(_offset); }

std::string FLAudioLocation::describeFields() const { return " offset=" + std::to_string(_offset); }

void FLAudioLocation::obRegister(OBRegistry& r) {
    r.def<FLAudioLocation, FLLocation>("FLAudioLocation")
        .property("offset", &FLAudioLocation::offset, &FLAudioLocation::setOffset);
    registerLocationClass("FLAudioLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
