/*
 * Makes, describes and registers a range inside an EPUB document, held as a node path and an
 * offset for each end. The factory stores its arguments as given; isNodePath comes in when
 * describeFields lists both paths with it as their test. The single-page flag stays out of that
 * list and is read by adjustRangeForSinglePageMode to narrow a range of pages.
 */
#include "app/reader/bookmodel/FLEpubLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLEpubLocation);

namespace {

// A node path: a bounded list of dictionaries whose "index" is an integer and
// whose names are strings.
bool isNodePath(const OBValue& value) {
    // Exactly kMaxPathLength nodes still pass, and so does an empty path.
    if (!value.isArray() || value.array().size() > FLEpubLocation::kMaxPathLength) return false;
    for (const OBValue& node : value.array()) {
        if (!node.isDictionary()) return false;
        const OBValue& index = node["index"];
        // Null passes for the index and for the names alike, so what fails a node is a value of
        // the wrong type.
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
    location->_startPath = OBValue(std::move(startPath));
    location->_startOffset = startOffset;
    location->_endPath = OBValue(std::move(endPath));
    location->_endOffset = endOffset;
    return location;
}

OBRange FLEpubLocation::adjustRangeForSinglePageMode(OBRange range) const {
    // The last page is the start plus the length minus one: {10, 3} gives {12, 1}. Lengths of 0
    // and 1 come back as they are.
    if (_singlePage && range.length > 1 && !range.isNotFound()) return {range.location + range.length - 1, 1};
    return range;
}

void FLEpubLocation::describeFields(FLLocationFields& fields) {
    FLLocation::describeFields(fields);
    fields.level("FLEpubLocation");
    fields.value(FLEpubLocationStartPathKey, _startPath, &isNodePath);
    fields.integer(FLEpubLocationStartOffsetKey, _startOffset);
    fields.value(FLEpubLocationEndPathKey, _endPath, &isNodePath);
    fields.integer(FLEpubLocationEndOffsetKey, _endOffset);
}

void FLEpubLocation::obRegister(OBRegistry& r) {
    r.def<FLEpubLocation, FLLocation>("FLEpubLocation")
        .exposed("startPath", &FLEpubLocation::startPath)
        .exposed("startOffset", &FLEpubLocation::startOffset)
        .exposed("endPath", &FLEpubLocation::endPath)
        .exposed("endOffset", &FLEpubLocation::endOffset)
        .exposed("setSinglePage:", &FLEpubLocation::setSinglePage)
        .exposed("adjustRangeForSinglePageMode:", &FLEpubLocation::adjustRangeForSinglePageMode);
    registerLocationClass("FLEpubLocation", factoryOf<FLEpubLocation>());
}
