/*
 * Keeps an ordered list of child drawables, each pointing back to the group as its parent, and can
 * shrink the group's frame to fit them. The group holds strong references, and removal and
 * destruction clear a back pointer only if it still names this group.
 */
#include "RVDGroupInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDGroupInfo);

Ref<RVDGroupInfo> RVDGroupInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return adopt(new RVDGroupInfo(context, std::move(geometry)));
}

RVDGroupInfo::~RVDGroupInfo() {
    // Others may still hold a child, which must not be left pointing at a destroyed parent. A
    // child since given another parent keeps it.
    for (auto& child : _children)
        if (child->parentInfo() == this) child->setParentInfo(nullptr);
}

std::vector<Ref<OBObject>> RVDGroupInfo::childInfos() { return {_children.begin(), _children.end()}; }

void RVDGroupInfo::addChildInfo(const Ref<RVDDrawableInfo>& child) {
    if (!child) return;
    willModify();
    child->setParentInfo(this);
    _children.push_back(child);
}

void RVDGroupInfo::removeChildInfo(RVDDrawableInfo* child) {
    auto it = std::find(_children.begin(), _children.end(), Ref<RVDDrawableInfo>(child));
    if (it == _children.end()) return;
    willModify();
    if ((*it)->parentInfo() == this) (*it)->setParentInfo(nullptr);
    // Erased last, because this entry may be the final reference to the child.
    _children.erase(it);
}

// Child frames are read in the space the group will sit in, then made relative to it. Frames (10,
// 20) sized 30 by 30 and (50, 40) sized 10 by 10 give a box at (10, 20) sized 50 by 30, and the
// children move to (0, 0) and (40, 20). Run again, it would find a box at (0, 0) and put the group
// there.
void RVDGroupInfo::ensureGeometryFitsChildren() {
    bool any = false;
    GFRect box{};
    for (const Ref<RVDDrawableInfo>& child : _children) {
        if (!child->geometry()) continue;
        const GFRect frame = child->geometry()->frame();
        // The first frame is taken as it is, since a union with the zero box could stretch the
        // result to the origin.
        box = any ? GFRectUnion(box, frame) : frame;
        any = true;
    }
    if (!any) return;
    for (const Ref<RVDDrawableInfo>& child : _children) {
        if (!child->geometry()) continue;
        const GFPoint p = child->geometry()->position();
        child->setGeometry(child->geometry()->geometryWithPosition({p.x - box.origin.x, p.y - box.origin.y}));
    }
    setGeometry(RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size));
}

void RVDGroupInfo::obRegister(OBRegistry& r) {
    r.def<RVDGroupInfo, RVDDrawableInfo>("RVDGroupInfo")
        .adopts("RVDContainerInfo")
        .exposed("childInfos", &RVDGroupInfo::childInfos)
        .dispatched("layoutClass", &RVDGroupInfo::impl_layoutClass)
        .dispatched("repClass", &RVDGroupInfo::impl_repClass)
        .exposed("addChildInfo:", &RVDGroupInfo::addChildInfo)
        .exposed("removeChildInfo:", &RVDGroupInfo::removeChildInfo);
}
