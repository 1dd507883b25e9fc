/*
 * Builds audio locations and adds the playback offset to what the base location describes and
 * registers.
 */
#include "app/reader/bookmodel/FLAudioLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAudioLocation);

Ref<FLAudioLocation> FLAudioLocation::make() { return makeWithOrdinal_offset(0, 0); }

Ref<FLAudioLocation> FLAudioLocation::makeWithOrdinal_offset(int64_t ordinal, double offset) {
    return adopt(new FLAudioLocation(ordinal, offset));
}

void FLAudioLocation::describeFields(FLLocationFields& fields) {
    // The base fields come first, so the level named next marks where this class's own part
    // begins.
    FLLocation::describeFields(fields);
    fields.level("FLAudioLocation");
    fields.real(FLAudioLocationOffsetKey, _offset);
}

void FLAudioLocation::obRegister(OBRegistry& r) {
    r.def<FLAudioLocation, FLLocation>("FLAudioLocation")
        .property("offset", &FLAudioLocation::offset, &FLAudioLocation::setOffset);
    // The same class name is used here, in the definition above and in describeFields.
    registerLocationClass("FLAudioLocation", factoryOf<FLAudioLocation>());
}
