/*
 * Derives a track's characteristics from its media type and exposes the track's basic properties
 * to the runtime. The list is worked out anew on each call from the stored track info, so there is
 * no second copy to keep in step.
 */
#include "OBAssetTrack.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(OBAssetTrack);

Ref<OBAssetTrack> OBAssetTrack::make(OBMediaTrackInfo info) { return adopt(new OBAssetTrack(std::move(info))); }

std::vector<std::string> OBAssetTrack::mediaCharacteristics() const {
    const std::string& t = _info.mediaType;
    if (t == OBMediaTypeAudio) return {std::string(OBMediaCharacteristicAudible)};
    if (t == OBMediaTypeVideo) return {std::string(OBMediaCharacteristicVisual)};
    if (t == OBMediaTypeSubtitle || t == OBMediaTypeText) return {std::string(OBMediaCharacteristicLegible)};
    // A type not listed above has no characteristics, so hasMediaCharacteristic is then false for
    // whatever is asked.
    return {};
}

bool OBAssetTrack::hasMediaCharacteristic(std::string_view characteristic) const {
    const auto all = mediaCharacteristics();
    return std::find(all.begin(), all.end(), characteristic) != all.end();
}

void OBAssetTrack::obRegister(OBRegistry& r) {
    r.def<OBAssetTrack, OBObject>("OBAssetTrack")
        .factory(nullptr)
        .exposed("trackID", &OBAssetTrack::trackID)
        .exposed("mediaType", &OBAssetTrack::mediaType)
        .exposed("languageCode", &OBAssetTrack::languageCode)
        .exposed("naturalSize", &OBAssetTrack::naturalSize);
}
