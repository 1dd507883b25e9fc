#pragma once
// Test support: sounds and movies made in code as the importer makes them,
// their files inside a book package folder of the test's temporary root, and
// the fake engine playing any file URL as described.

#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace hxwmediatest {

// A book package under the folder: its media files exist (empty: the fake engine plays its description).
struct Package {
    explicit Package(const std::string& root) : folder(root + "/book") { std::filesystem::create_directories(folder + "/OPS"); }
    // A file URL of a media file of the package, described to the fake engine as lasting the seconds.
    std::string media(const std::string& name, double seconds = 10) {
        const std::string path = folder + "/OPS/" + name;
        std::ofstream(path).put('\0');
        const std::string url = OBURL::fileURLWithPath(path)->absoluteString();
        OBFakeMediaDescription d;
        d.duration = seconds;
        OBFakePlaybackEngine::describe(url, d);
        return url;
    }
    std::string folder;
};

// Control styles: 1 the bar, 2 (or 0) the well.
inline Ref<HXWMovieInfo> sound(RVPObjectContext* context, const Package& package, const std::string& url, GFRect frame,
                               int64_t controlStyle = 2) {
    Ref<HXWMovieInfo> info = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr, url, nullptr);
    info->setAudioOnly(true);
    info->setControlStyle(controlStyle);
    info->setPackageFolder(package.folder);
    return info;
}

// A movie (not audio-only) of the package at the frame, with the poster data when given.
inline Ref<HXWMovieInfo> movie(RVPObjectContext* context, const Package& package, const std::string& url, GFRect frame,
                               Ref<RVPData> poster = nullptr) {
    Ref<HXWMovieInfo> info = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr, url, nullptr);
    info->setPackageFolder(package.folder);
    info->setPosterImageData(std::move(poster));
    return info;
}

// The fake engine for every URL, for as long as the scope lives.
struct FakeEngineScope {
    FakeEngineScope() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~FakeEngineScope() {
        OBPlaybackEngine::setUsesFakeEngine(false);
        OBFakePlaybackEngine::forgetDescriptions();
    }
};

}  // namespace hxwmediatest
