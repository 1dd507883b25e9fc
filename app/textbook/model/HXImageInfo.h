#pragma once
// A textbook picture: the engine's picture with the pop-up shown when it is
// pressed and the provider of its expanded view's panels. Laid out and drawn by
// the textbook's image layout and rep.

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

class HXImageInfo : public RVDImageInfo {
public:
    // "initWithContext:geometry:imageData:"
    static Ref<HXImageInfo> makeWithContext_geometry_imageData(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                               Ref<RVPData> imageData);

    OBObject* popUpInfo() const noexcept { return _popUpInfo.get(); }  // "popUpInfo", held
    void setPopUpInfo(OBObject* info);                                  // "setPopUpInfo:"
    // Not held: the provider (the widget showing the picture) outlives what it provides for.
    OBObject* panelContentProvider() const { return _panelContentProvider.lock().get(); }  // "panelContentProvider"
    void setPanelContentProvider(OBObject* provider) { _panelContentProvider = Weak<OBObject>(provider); }

    static void obRegister(OBRegistry&);

private:
    using RVDImageInfo::RVDImageInfo;
    OBClass* impl_layoutClass() { return classNamed("HXImageLayout"); }
    OBClass* impl_repClass() { return classNamed("HXImageRep"); }

    Ref<OBObject> _popUpInfo;
    Weak<OBObject> _panelContentProvider;
};
