#pragma once
// Drawables moved and drawn as one: each child's parent info is the group.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <vector>

class RVDGroupInfo : public RVDDrawableInfo, public RVDContainerInfo {
public:
    static Ref<RVDGroupInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    ~RVDGroupInfo() override;

    std::vector<Ref<OBObject>> childInfos() override;  // "childInfos": a copy
    size_t childCount() const noexcept { return _children.size(); }
    void addChildInfo(const Ref<RVDDrawableInfo>& child);     // "addChildInfo:"
    void removeChildInfo(RVDDrawableInfo* child);             // "removeChildInfo:", nothing when absent
    // "ensureGeometryFitsChildren": the group's frame becomes the union of its children's, which move
    // to stay where they are; nothing without a child of a geometry.
    void ensureGeometryFitsChildren();

    static void obRegister(OBRegistry&);

protected:
    RVDGroupInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
        : RVDDrawableInfo(context, std::move(geometry)) {}

private:
    OBClass* impl_layoutClass() { return classNamed("RVDGroupLayout"); }
    OBClass* impl_repClass() { return classNamed("RVDGroupRep"); }
    std::vector<Ref<RVDDrawableInfo>> _children;
};
