#pragma once
// A textbook movie or sound: the engine's movie with the package file it plays,
// its poster picture, transport controls, loop, autoplay and the part of the
// file it plays; sounds are laid out and drawn by the audio widget, movies by
// the movie widget. The file comes from the book, so only a file inside the
// book's package (no "..", no link out of it) or an http(s) address is ever
// opened; anything else plays nothing and the poster stays.

#include "app/textbook/widgets/HXWAutoplayableMedia.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"

#include <optional>
#include <string>

class HXWAutoplayConfig;
class OBRegistry;
class OBURL;
class OBURLAsset;
class RVDImageInfo;

class HXWMovieInfo : public RVDMovieInfo, public RVDContainerInfo, public HXWAutoplayableMedia {
public:
    // "initWithContext:geometry:style:"
    static Ref<HXWMovieInfo> makeWithContext_geometry_style(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                            Ref<RVSStyle> style);
    // "initWithContext:geometry:style:movieRemoteURL:loadedAsset:": the file URL of the movie inside
    // the package and the media asset opened for it (none while no player can open one).
    static Ref<HXWMovieInfo> makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVSStyle> style, std::string movieRemoteURL,
        Ref<OBObject> loadedAsset);

    ~HXWMovieInfo() override;

    const std::string& movieRemoteURL() const noexcept { return _movieRemoteURL; }
    void setMovieRemoteURL(std::string url) { _movieRemoteURL = std::move(url); }
    // The book package's folder that a file URL must lie in; none refuses every file.
    const std::string& packageFolder() const noexcept { return _packageFolder; }
    void setPackageFolder(std::string folder) { _packageFolder = std::move(folder); }
    // The address to play when the book may open it (above); none otherwise.
    Ref<OBURL> playableURL() const;
    // "makeAVAsset": the asset to play (the loaded one when its address may be opened), or none.
    Ref<OBURLAsset> makeAVAsset() const;
    // Whether a URL string may be opened for a book whose package is the folder.
    static bool isPlayableURL(const std::string& url, const std::string& packageFolder);
    // Whether a URL string names a file inside the package folder (a "file" URL, no "..", no link out).
    static bool isPackageFileURL(const std::string& url, const std::string& packageFolder);
    OBObject* loadedAsset() const noexcept { return _loadedAsset.get(); }

    // 0 plays once, 1 loops; at any other value a sound loops and a movie stays at its end.
    int64_t loopOption() const noexcept { return _loopOption; }
    void setLoopOption(int64_t loop) { _loopOption = loop; }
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
    // The same span as plain seconds: 0 for none and for a value that is not a finite number above 0.
    double startTimeSeconds() const noexcept;
    double endTimeSeconds() const noexcept;
    double stoppedVolume() const noexcept { return _stoppedVolume; }
    void setStoppedVolume(double volume) { _stoppedVolume = volume; }
    double stoppedTime() const noexcept { return _stoppedTime; }
    void setStoppedTime(double seconds) { _stoppedTime = seconds; }
    OBObject* stoppedImage() const noexcept { return _stoppedImage.get(); }
    void setStoppedImage(OBObject* image) { _stoppedImage = Ref<OBObject>(image); }
    std::string mediaDisplayName() const { return title(); }  // "mediaDisplayName"

    // The poster as a child image (its parent info is this info).
    RVDImageInfo* posterImageInfo() const noexcept { return _posterImageInfo.get(); }
    void setPosterImageInfo(RVDImageInfo* poster);
    std::vector<Ref<OBObject>> childInfos() override;

    HXWAutoplayConfig* autoplayConfig() override { return _autoplayConfig.get(); }
    void setAutoplayConfig(HXWAutoplayConfig* config) override;
    bool autoplayEnabled() const;

    bool allowsCastwayVideo() const noexcept { return _allowsCastwayVideo; }
    void setAllowsCastwayVideo(bool allows) { _allowsCastwayVideo = allows; }
    bool usesCastwayVideoWhileCastwayScreenIsActive() const noexcept { return _usesCastwayWhileActive; }
    void setUsesCastwayVideoWhileCastwayScreenIsActive(bool uses) { _usesCastwayWhileActive = uses; }

    static void obRegister(OBRegistry&);

private:
    using RVDMovieInfo::RVDMovieInfo;
    OBClass* impl_layoutClass();
    OBClass* impl_repClass();

    Ref<OBObject> _stoppedImage;
    Ref<RVDImageInfo> _posterImageInfo;
    double _stoppedTime = 0;
    Ref<HXWAutoplayConfig> _autoplayConfig;
    bool _allowsCastwayVideo = true, _usesCastwayWhileActive = true;
    std::string _packageFolder;
    std::string _movieRemoteURL;
    Ref<OBObject> _loadedAsset;
    int64_t _loopOption = 0;
    Ref<RVPData> _posterImageData;
    int64_t _controlStyle = 0;
    std::string _urlForMPMPC;
    std::optional<double> _startTime, _endTime;
    double _stoppedVolume = 1;
};
