#include "app/reader/bookmodel/FLAnchorPathLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAnchorPathLocation);

Ref<FLAnchorPathLocation> FLAnchorPathLocation::make() { return makeWithOrdinal_anchor_andPath(-1, {}, {}); }

Ref<FLAnchorPathLocation> FLAnchorPathLocation::makeWithPath(std::string_view pathWithFragment) {
    size_t hash = pathWithFragment.find('#');
    if (hash == std::string_view::npos) return makeWithOrdinal_anchor_andPath(-1, {}, std::string(pathWithFragment));
    return makeWithOrdinal_anchor_andPath(-1, std::string(pathWithFragment.substr(hash + 1)),
                                          std::string(pathWithFragment.substr(0, hash)));
}

Ref<FLAnchorPathLocation> FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(int64_t ordinal, std::string anchor,
                                                                             std::string path) {
    return adopt(new FLAnchorPathLocation(ordinal, std::move(anchor), std::move(path)));
}

OBDictionary FLAnchorPathLocation::serializeLocationToDictionary() const {
    OBDictionary own;
    if (!_path.empty()) own.set(std::string(FLAnchorPathLocationPathKey), OBValue(_path));
    return nestedDictionary("FLAnchorPathLocation", std::move(own), FLAnchorLocation::serializeLocationToDictionary());
}

bool FLAnchorPathLocation::readLocationDictionary(const OBDictionary& dictionary) {
    const OBDictionary* base = superDictionary(dictionary);
    return base && FLAnchorLocation::readLocationDictionary(*base) &&
           readOptionalString(dictionary[FLAnchorPathLocationPathKey], _path);
}

void FLAnchorPathLocation::assignLocation(const FLLocation& other) {
    FLAnchorLocation::assignLocation(other);
    _path = static_cast<const FLAnchorPathLocation&>(other)._path;
}

bool FLAnchorPathLocation::isEqualToLocation(const FLLocation& other) const {
    return FLAnchorLocation::isEqualToLocation(other) && _path == static_cast<const FLAnchorPathLocation&>(other)._path;
}

size_t FLAnchorPathLocation::locationHash() const {
    return FLAnchorLocation::locationHash() * 31 + std::hash<std::string>{}(_path);
}

std::string FLAnchorPathLocation::describeFields() const { return FLAnchorLocation::describeFields() + " path=" + _path; }

void FLAnchorPathLocation::obRegister(OBRegistry& r) {
    r.def<FLAnchorPathLocation, FLAnchorLocation>("FLAnchorPathLocation")
        .method("path", std::function<OBValue(OBObject*)>([](OBObject* self) {
                    return stringOrNull(static_cast<FLAnchorPathLocation*>(self)->_path);
                }))
        .exposed("setPath:", &FLAnchorPathLocation::setPath);
    registerLocationClass("FLAnchorPathLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
