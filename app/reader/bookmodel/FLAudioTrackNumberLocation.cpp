/*
 * Builds track-numbered audio locations on the parent's constructor and registers them as a
 * location class of their own.
 */
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAudioTrackNumberLocation);

// The default is track 1, since no track 0 exists in a count from 1.
Ref<FLAudioTrackNumberLocation> FLAudioTrackNumberLocation::make() { return makeWithOrdinal_offset(1, 0); }

Ref<FLAudioTrackNumberLocation> FLAudioTrackNumberLocation::makeWithOrdinal_offset(int64_t trackNumber, double offset) {
    return adopt(new FLAudioTrackNumberLocation(trackNumber, offset));
}

void FLAudioTrackNumberLocation::obRegister(OBRegistry& r) {
    // The offset property is already defined on the parent.
    r.def<FLAudioTrackNumberLocation, FLAudioLocation>("FLAudioTrackNumberLocation");
    registerLocationClass("FLAudioTrackNumberLocation", factoryOf<FLAudioTrackNumberLocation>());
}
