#pragma once
// A picture: its encoded image data (PNG or JPEG) drawn into its frame.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

class RVDImageInfo : public RVDDrawableInfo {
public:
    // "initWithContext:geometry:imageData:"
    static Ref<RVDImageInfo> makeWithContext_geometry_imageData(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                Ref<RVPData> imageData);

    RVPData* imageData() const noexcept { return _imageData.get(); }  // "imageData"
    void setImageData(Ref<RVPData> data);                              // sends willModify
    // The outline that crops the picture, or none ("maskInfo", "setMaskInfo:", which sends willModify).
    RVDMaskInfo* maskInfo() const noexcept { return _maskInfo.get(); }
    void setMaskInfo(Ref<RVDMaskInfo> mask);

    static void obRegister(OBRegistry&);

protected:
    RVDImageInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVPData> data)
        : RVDDrawableInfo(context, std::move(geometry)), _imageData(std::move(data)) {}

private:
    OBClass* impl_layoutClass() { return classNamed("RVDImageLayout"); }
    OBClass* impl_repClass() { return classNamed("RVDImageRep"); }

    Ref<RVPData> _imageData;
    Ref<RVDMaskInfo> _maskInfo;
};
