#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPageLocation);

Ref<FLPageLocation> FLPageLocation::make() { return makeWithOrdinal_andOffset(0, 0); }

Ref<FLPageLocation> FLPageLocation::makeWithOrdinal(int64_t ordinal) { return makeWithOrdinal_andOffset(ordinal, 0); }

Ref<FLPageLocation> FLPageLocation::makeWithOrdinal_andOffset(int64_t ordinal, int64_t pageOffset) {
    return adopt(new FLPageLocation(ordinal, pageOffset));
}

OBDictionary FLPageLocation::serializeLocationToDictionary() const {
    return nestedDictionary("FLPageLocation", {{std::string(FLPageLocationPageOffsetKey), OBValue(_pageOffset)}},
                            FLLocation::serializeLocationToDictionary());
}

bool FLPageLocation::readLocationDictionary(const OBDictionary& dictionary) {
    const OBDictionary* base = superDictionary(dictionary);
    return base && FLLocation::readLocationDictionary(*base) &&
           readInteger(dictionary[FLPageLocationPageOffsetKey], _pageOffset);
}

void FLPageLocation::assignLocation(const FLLocation& other) {
    FLLocation::assignLocation(other);
    _pageOffset = static_cast<const FLPageLocation&>(other)._pageOffset;
}

bool FLPageLocation::isEqualToLocation(const FLLocation& other) const {
    return FLLocation::isEqualToLocation(other) && _pageOffset == static_cast<const FLPageLocation&>(other)._pageOffset;
}

size_t FLPageLocation::locationHash() const { return FLLocation::locationHash() * 31 + std::hash<int64_t>{}(_pageOffset); }

std::string FLPageLocation::describeFields() const { return " pageOffset=" + std::to_string(_pageOffset); }

void FLPageLocation::obRegister(OBRegistry& r) {
    r.def<FLPageLocation, FLLocation>("FLPageLocation")
        .property("pageOffset", &FLPageLocation::pageOffset, &FLPageLocation::setPageOffset);
    registerLocationClass("FLPageLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
