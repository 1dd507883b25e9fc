#pragma once
// One track of a media asset: its media type, the characteristics that follow
// from it (audible, visual, legible) and its language.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/media/OBMediaProbe.h"

#include <string>
#include <vector>

class OBAssetTrack : public OBObject {
public:
    static Ref<OBAssetTrack> make(OBMediaTrackInfo info);

    int32_t trackID() const noexcept { return _info.trackID; }
    const std::string& mediaType() const noexcept { return _info.mediaType; }
    const std::string& languageCode() const noexcept { return _info.language; }
    // "naturalSize": a video track's picture size; zero for other tracks.
    GFSize naturalSize() const noexcept { return {GFFloat(_info.width), GFFloat(_info.height)}; }
    std::vector<std::string> mediaCharacteristics() const;
    bool hasMediaCharacteristic(std::string_view characteristic) const;

    static void obRegister(OBRegistry&);

private:
    explicit OBAssetTrack(OBMediaTrackInfo info) : _info(std::move(info)) {}
    OBMediaTrackInfo _info;
};
