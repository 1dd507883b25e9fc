#pragma once
// The show a slide-show widget plays: the folder of its bundle. Its layout
// keeps the document; its rep the player and the layer the show is drawn in.

#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class OBRegistry;

class HXWShowdeckShowInfo : public RVDDrawableInfo, public RVDContainerInfo {
public:
    // "initWithContext:geometry:sourceURL:"
    static Ref<HXWShowdeckShowInfo> makeWithContext_geometry_sourceURL(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                       Ref<OBURL> sourceURL);
    ~HXWShowdeckShowInfo() override;

    OBURL* sourceURL() const noexcept { return _sourceURL.get(); }
    void setSourceURL(Ref<OBURL> url) { _sourceURL = std::move(url); }
    std::vector<Ref<OBObject>> childInfos() override { return {}; }

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckShowInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDDrawableInfo(context, std::move(geometry)) {}
    OBClass* impl_layoutClass() { return classNamed("HXWShowdeckShowLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWShowdeckShowRep"); }

    Ref<OBURL> _sourceURL;
};
