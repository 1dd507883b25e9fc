#pragma once
// The textbook's group of drawables: the engine's group, laid out by the
// textbook's group layout once that registers.

#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"

class HXGroupInfo : public RVDGroupInfo {
public:
    static Ref<HXGroupInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);

    static void obRegister(OBRegistry&);

private:
    HXGroupInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDGroupInfo(context, std::move(geometry)) {}
    OBClass* impl_layoutClass() { return classNamed("HXGroupLayout"); }
};
