#pragma once
// An audio location whose ordinal is an album track number counted from 1
// rather than a chapter index.

#include "app/reader/bookmodel/FLAudioLocation.h"

class FLAudioTrackNumberLocation : public FLAudioLocation {
public:
    static Ref<FLAudioTrackNumberLocation> make();
    static Ref<FLAudioTrackNumberLocation> makeWithOrdinal_offset(int64_t trackNumber, double offset);

    static void obRegister(OBRegistry&);

protected:
    using FLAudioLocation::FLAudioLocation;
};
