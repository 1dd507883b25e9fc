/*
 * Builds, describes and registers a location made of an ordinal and an element id, adding the
 * anchor to what FLLocation already provides.
 */
#include "app/reader/bookmodel/FLAnchorLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAnchorLocation);

// Starts at ordinal 0 with no anchor.
Ref<FLAnchorLocation> FLAnchorLocation::make() { return makeWithOrdinal_anchor(0, {}); }

Ref<FLAnchorLocation> FLAnchorLocation::makeWithOrdinal_anchor(int64_t ordinal, std::string anchor) {
    return adopt(new FLAnchorLocation(ordinal, std::move(anchor)));
}

void FLAnchorLocation::describeFields(FLLocationFields& fields) {
    // The base describes its fields first; this class then opens its own level before adding the
    // anchor, so the anchor falls under it.
    FLLocation::describeFields(fields);
    fields.level("FLAnchorLocation");
    fields.text(FLAnchorLocationAnchorKey, _anchor);
}

void FLAnchorLocation::obRegister(OBRegistry& r) {
    r.def<FLAnchorLocation, FLLocation>("FLAnchorLocation")
        .method("anchor", std::function<OBValue(OBObject*)>([](OBObject* self) {
                    // The cast is unchecked, so self must be an FLAnchorLocation.
                    return stringOrNull(static_cast<FLAnchorLocation*>(self)->_anchor);
                }))
        .exposed("setAnchor:", &FLAnchorLocation::setAnchor);
    registerLocationClass("FLAnchorLocation", factoryOf<FLAnchorLocation>());
}
