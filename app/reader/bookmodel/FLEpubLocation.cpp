#include "app/reader/bookmodel/FLEpubLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLEpubLocation);

namespace {

// A node path: a bounded list of dictionaries whose "index" is an integer and
// whose names are strings.
bool isNodePath(const OBValue& value) {
    if (!value.isArray() || value.array().size() > FLEpubLocation::kMaxPathLength) return false;
    for (const OBValue& node : value.array()) {
        if (!node.isDictionary()) return false;
        const OBValue& index = node["index"];
        if (!index.isNull() && !index.isInteger()) return false;
        for (const char* key : {"tagName", "id", "className"})
            if (!node[key].isNull() && !node[key].isString()) return false;
    }
    return true;
}

}  // namespace

Ref<FLEpubLocation> FLEpubLocation::make() { return adopt(new FLEpubLocation()); }

Ref<FLEpubLocation> FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(
    int64_t ordinal, OBArray startPath, int64_t startOffset, OBArray endPath, int64_t endOffset) {
    Ref<FLEpubLocation> location = make();
    location->setOrdinal(ordinal);
    location->_startPath = std::move(startPath);
    location->_startOffset = startOffset;
    location->_endPath = std::move(endPath);
    location->_endOffset = endOffset;
    return location;
}

FLPageRange FLEpubLocation::adjustRangeForSinglePageMode(FLPageRange range) const {
    if (_singlePage && range.length > 1 && range.location != FLNotFound)
        return {range.location + range.length - 1, 1};
    return range;
}

OBDictionary FLEpubLocation::serializeLocationToDictionary() const {
    return nestedDictionary("FLEpubLocation",
                            {{std::string(FLEpubLocationStartPathKey), OBValue(_startPath)},
                             {std::string(FLEpubLocationStartOffsetKey), OBValue(_startOffset)},
                             {std::string(FLEpubLocationEndPathKey), OBValue(_endPath)},
                             {std::string(FLEpubLocationEndOffsetKey), OBValue(_endOffset)}},
                            FLLocation::serializeLocationToDictionary());
}

bool FLEpubLocation::readLocationDictionary(const OBDictionary& dictionary) {
    const OBDictionary* base = superDictionary(dictionary);
    const OBValue& start = dictionary[FLEpubLocationStartPathKey];
    const OBValue& end = dictionary[FLEpubLocationEndPathKey];
    if (!base || !FLLocation::readLocationDictionary(*base) || !isNodePath(start) || !isNodePath(end)) return false;
    if (!readInteger(dictionary[FLEpubLocationStartOffsetKey], _startOffset) ||
        !readInteger(dictionary[FLEpubLocationEndOffsetKey], _endOffset))
        return false;
    _startPath = start.array();
    _endPath = end.array();
    return true;
}

void FLEpubLocation::assignLocation(const FLLocation& other) {
    FLLocation::assignLocation(other);
    auto& o = static_cast<const FLEpubLocation&>(other);
    _startPath = o._startPath;
    _startOffset = o._startOffset;
    _endPath = o._endPath;
    _endOffset = o._endOffset;
    _singlePage = o._singlePage;
}

bool FLEpubLocation::isEqualToLocation(const FLLocation& other) const {
    auto& o = static_cast<const FLEpubLocation&>(other);
    return FLLocation::isEqualToLocation(other) && _startOffset == o._startOffset && _endOffset == o._endOffset &&
           OBValue(_startPath) == OBValue(o._startPath) && OBValue(_endPath) == OBValue(o._endPath);
}

size_t FLEpubLocation::locationHash() const {
    return (FLLocation::locationHash() * 31 + std::hash<int64_t>{}(_startOffset)) * 31 + std::hash<int64_t>{}(_endOffset);
}

std::string FLEpubLocation::describeFields() const {
    return " start=" + std::to_string(_startPath.size()) + " steps:" + std::to_string(_startOffset) +
           " end=" + std::to_string(_endPath.size()) + " steps:" + std::to_string(_endOffset);
}

void FLEpubLocation::obRegister(OBRegistry& r) {
    r.def<FLEpubLocation, FLLocation>("FLEpubLocation")
        .exposed("startPath", &FLEpubLocation::startPath)
        .exposed("startOffset", &FLEpubLocation::startOffset)
        .exposed("endPath", &FLEpubLocation::endPath)
        .exposed("endOffset", &FLEpubLocation::endOffset)
        .exposed("setSinglePage:", &FLEpubLocation::setSinglePage);
    registerLocationClass("FLEpubLocation", [](const OBDictionary& d) { return readInto(make(), d); });
}
