#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWMovieInfo);

Ref<HXWMovieInfo> HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVSStyle> style, std::string movieRemoteURL,
    Ref<OBObject> loadedAsset) {
    Ref<HXWMovieInfo> info = adopt(new HXWMovieInfo(context, geometry ? geometry : RVDInfoGeometry::make(), nullptr));
    info->setMediaStyle(std::move(style));
    info->_movieRemoteURL = std::move(movieRemoteURL);
    info->_loadedAsset = std::move(loadedAsset);
    return info;
}

void HXWMovieInfo::obRegister(OBRegistry& r) {
    r.def<HXWMovieInfo, RVDMovieInfo>("HXWMovieInfo")
        .property("controlStyle", &HXWMovieInfo::controlStyle, &HXWMovieInfo::setControlStyle)
        .factory(nullptr);
}
