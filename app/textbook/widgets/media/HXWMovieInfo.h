#pragma once
// A textbook movie or sound: the engine's movie with the package file it plays,
// its poster picture, transport controls, loop and the part of the file it
// plays. The player and its transport reps come with the media widgets.

#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"

#include <optional>
#include <string>

class OBRegistry;

class HXWMovieInfo : public RVDMovieInfo {
public:
    // "initWithContext:geometry:style:movieRemoteURL:loadedAsset:": the file URL of the movie inside
    // the package and the media asset opened for it (none while no player can open one).
    static Ref<HXWMovieInfo> makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVSStyle> style, std::string movieRemoteURL,
        Ref<OBObject> loadedAsset);

    const std::string& movieRemoteURL() const noexcept { return _movieRemoteURL; }
    OBObject* loadedAsset() const noexcept { return _loadedAsset.get(); }

    bool loopOption() const noexcept { return _loopOption; }
    void setLoopOption(bool loop) { _loopOption = loop; }
    RVPData* posterImageData() const noexcept { return _posterImageData.get(); }
    void setPosterImageData(Ref<RVPData> data) { _posterImageData = std::move(data); }
    // 0 for a movie's own controls; 1 and 2 the two styles of a sound's transport controls.
    int64_t controlStyle() const noexcept { return _controlStyle; }
    void setControlStyle(int64_t style) { _controlStyle = style; }
    const std::string& urlForMPMPC() const noexcept { return _urlForMPMPC; }
    void setUrlForMPMPC(std::string url) { _urlForMPMPC = std::move(url); }
    // The part of the file played, in seconds; none for its start or end.
    std::optional<double> startTime() const noexcept { return _startTime; }
    void setStartTime(double seconds) { _startTime = seconds; }
    std::optional<double> endTime() const noexcept { return _endTime; }
    void setEndTime(double seconds) { _endTime = seconds; }
    double stoppedVolume() const noexcept { return _stoppedVolume; }

    static void obRegister(OBRegistry&);

private:
    using RVDMovieInfo::RVDMovieInfo;

    std::string _movieRemoteURL;
    Ref<OBObject> _loadedAsset;
    bool _loopOption = false;
    Ref<RVPData> _posterImageData;
    int64_t _controlStyle = 0;
    std::string _urlForMPMPC;
    std::optional<double> _startTime, _endTime;
    double _stoppedVolume = 1;
};
