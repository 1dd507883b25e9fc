#pragma once
// What one import brings to a media library: the library's database path, the track data (a keyed
// archive of {"track_items": [track dictionary, …]}) and the playlist data.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <string>

class VM3DatabaseImport : public OBObject {
public:
    static Ref<VM3DatabaseImport> initWithLibraryPath_trackData_playlistData(std::string libraryPath, OBData trackData,
                                                                            OBData playlistData);

    const std::string& libraryPath() const { return _libraryPath; }
    const OBData& trackData() const { return _trackData; }
    const OBData& playlistData() const { return _playlistData; }

    static void obRegister(OBRegistry&);

private:
    VM3DatabaseImport(std::string path, OBData tracks, OBData playlists)
        : _libraryPath(std::move(path)), _trackData(std::move(tracks)), _playlistData(std::move(playlists)) {}
    std::string _libraryPath;
    OBData _trackData;
    OBData _playlistData;
};
