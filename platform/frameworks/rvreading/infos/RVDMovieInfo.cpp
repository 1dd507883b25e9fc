/*
 * Builds movie and sound infos and replaces their media data, title and audio flag, calling
 * willModify before each change. One class serves both kinds: the audio flag decides which rep
 * class the registered repClass answers with.
 */
#include "RVDMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDMovieInfo);

Ref<RVDMovieInfo> RVDMovieInfo::makeWithContext_geometry_movieData(RVPObjectContext* context,
                                                                   Ref<RVDInfoGeometry> geometry, Ref<RVPData> data) {
    return adopt(new RVDMovieInfo(context, std::move(geometry), std::move(data)));
}

void RVDMovieInfo::setMovieData(Ref<RVPData> data) {
    willModify();
    mMovieData = std::move(data);
}

void RVDMovieInfo::setTitle(std::string title) {
    willModify();
    _title = std::move(title);
}

// repClass reads the flag anew at every call, so a rep class fetched earlier doesn't follow a
// change.
void RVDMovieInfo::setAudioOnly(bool audioOnly) {
    willModify();
    _audioOnly = audioOnly;
}

void RVDMovieInfo::obRegister(OBRegistry& r) {
    // The encoding is spelled out here: an object pointer of class RVPData.
    r.def<RVDMovieInfo, RVDDrawableInfo>("RVDMovieInfo")
        .ivar("mMovieData", &RVDMovieInfo::mMovieData, "@\"RVPData\"")
        .exposed("movieData", &RVDMovieInfo::movieData)
        .exposed("title", &RVDMovieInfo::title)
        .exposed("setTitle:", &RVDMovieInfo::setTitle)
        .exposed("isAudioOnly", &RVDMovieInfo::isAudioOnly)
        .dispatched("layoutClass", &RVDMovieInfo::impl_layoutClass)
        .dispatched("repClass", &RVDMovieInfo::impl_repClass);
}
