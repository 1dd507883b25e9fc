#pragma once
// A movie or a sound: its media data (the file as stored with its name) and a
// title for people; a sound is a movie without a picture.
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <string>

class RVDMovieInfo : public RVDDrawableInfo {
public:
    // "initWithContext:geometry:movieData:"
    static Ref<RVDMovieInfo> makeWithContext_geometry_movieData(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                Ref<RVPData> movieData);
    RVPData* movieData() const noexcept { return mMovieData.get(); }  // "movieData"
    void setMovieData(Ref<RVPData> data);                             // sends willModify
    const std::string& title() const noexcept { return _title; }      // "title"
    void setTitle(std::string title);                                 // sends willModify
    bool isAudioOnly() const noexcept { return _audioOnly; }          // "isAudioOnly": drawn by a sound's rep
    void setAudioOnly(bool audioOnly);                                // sends willModify
    // Its stroke, shadow, reflection and opacity (an "RVDMediaStyle"), or none.
    RVSStyle* mediaStyle() const noexcept { return _mediaStyle.get(); }
    void setMediaStyle(Ref<RVSStyle> style) { _mediaStyle = std::move(style); }

    static void obRegister(OBRegistry&);

protected:
    RVDMovieInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVPData> data)
        : RVDDrawableInfo(context, std::move(geometry)), mMovieData(std::move(data)) {}

private:
    Ref<RVSStyle> _mediaStyle;
    OBClass* impl_layoutClass() { return classNamed("RVDLayout"); }
    OBClass* impl_repClass() { return classNamed(_audioOnly ? "RVDAudioRep" : "RVDMovieRep"); }
    Ref<RVPData> mMovieData;
    std::string _title;
    bool _audioOnly = false;
};
