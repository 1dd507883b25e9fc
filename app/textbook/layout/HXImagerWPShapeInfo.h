#pragma once
// A text box made only to be drawn as a picture: laid out by a layout whose
// culling frame takes in all its text, lines past the box included.

#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

class HXImagerWPShapeInfo : public RVWPShapeInfo {
public:
    // "initWithContext:geometry:style:wpStorage:"
    static Ref<HXImagerWPShapeInfo> makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                            Ref<RVDInfoGeometry> geometry,
                                                                            Ref<RVDShapeStyle> style,
                                                                            Ref<RVWPStorage> storage);
    static void obRegister(OBRegistry&);

private:
    using RVWPShapeInfo::RVWPShapeInfo;
    OBClass* impl_layoutClass() { return classNamed("HXImagerWPShapeLayout"); }
};
