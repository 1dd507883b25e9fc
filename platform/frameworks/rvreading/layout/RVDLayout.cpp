/*
 * Turns an info into a node of the layout tree: the layout is made from the class the info names,
 * takes its children from the child infos and its geometry from the parent or the info. Validation
 * runs in that order; the invalidate calls ask for it and pass the news to the controller, which
 * reaches the dependants. Many public methods only send their selector through the runtime, and
 * the impl_ functions registered at the end hold the base behaviour, so a subclass can replace a
 * step without its callers changing.
 */
#include "RVDLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"

#include <algorithm>
#include <unordered_map>

OB_REGISTERS(RVDLayout);
OB_REGISTERS_FN(obRegisterLayoutGeometryProviderProtocol);
OB_REGISTERS_FN(obRegisterWrappableProtocols);

void obRegisterWrappableProtocols(OBRegistry& r) {
    r.protocol("RVDWrappable")
        .required<Ref<RVDWrapPolygon>()>("wrapPolygon")
        .required<RVDExteriorTextWrap*()>("exteriorTextWrap");
    r.protocol("RVDWrappableParent").required<std::vector<Ref<RVDLayout>>(RVDLayout*)>("wrappablesForChildLayout:");
}

// i_layoutGeometryProvider tests a parent by this protocol's name, so the string here and the one
// there have to match.
void obRegisterLayoutGeometryProviderProtocol(OBRegistry& r) {
    r.protocol("RVDLayoutGeometryProvider").required<Ref<RVDLayoutGeometry>(RVDLayout*)>("layoutGeometryForLayout:");
}

// The class is known only at run time, so the cast has to prove the new object a layout before it
// is given the info. On a null answer updateChildrenFromInfo leaves that info out of the children.
Ref<RVDLayout> RVDLayout::newLayoutForInfo(RVDInfo* info) {
    if (!info) return nullptr;
    OBClass* cls = info->layoutClass();
    if (!cls) return nullptr;
    Ref<OBObject> made = cls->makeInstance();
    Ref<RVDLayout> layout(dynamic_cast<RVDLayout*>(made.get()));
    if (!layout) {
        OB_REPORT("+[RVDLayout newLayoutForInfo:]", "%s is not a layout class", cls->name().c_str());
        return nullptr;
    }
    layout->initWithInfo(info);
    return layout;
}

Ref<RVDLayout> RVDLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDLayout> layout = adopt(new RVDLayout());
    layout->initWithInfo(info);
    return layout;
}

void RVDLayout::initWithInfo(RVDInfo* info) { obSend<void>(this, OB_SEL("initWithInfo:"), info); }
// Both marks are set stale, so the first validation builds the children before it computes the
// geometry. The info has to be in place before the layout is attached, since the controller files
// it by info at that moment.
void RVDLayout::impl_initWithInfo(RVDInfo* info) {
    _info = Ref<RVDInfo>(info);
    _childrenValid = false;
    _needsValidation = true;
}

RVDInfoGeometry* RVDLayout::inspectorGeometry() const { return _info ? _info->geometry() : nullptr; }

void RVDLayout::updateChildrenFromInfo() { obSend<void>(this, OB_SEL("updateChildrenFromInfo")); }

void RVDLayout::impl_updateChildrenFromInfo() {
    // Set before the list is built, so an invalidateChildren that arrives meanwhile clears it
    // again and is not lost.
    _childrenValid = true;
    std::vector<Ref<RVDInfo>> infos = childInfosForLayout();
    // Bounds the recursion through nested infos. At the limit a layout with child infos gets an
    // empty list, while one without any passes unreported.
    if (!infos.empty() && depth() >= kMaxDepth) {
        OB_REPORT("-[RVDLayout updateChildrenFromInfo]", "infos nested deeper than %zu levels are laid out empty", kMaxDepth);
        infos.clear();
    }
    RVDLayoutController* controller = layoutController();
    // The existing children by info (the first child of an info, as a search in order finds), so a
    // container of many children is matched in one pass.
    std::unordered_map<const RVDInfo*, RVDLayout*> existingByInfo;
    for (const Ref<RVDAbstractLayout>& existing : children())
        if (auto* l = dynamic_cast<RVDLayout*>(existing.get())) existingByInfo.emplace(l->info(), l);
    std::vector<Ref<RVDAbstractLayout>> next;
    next.reserve(infos.size());
    for (const Ref<RVDInfo>& childInfo : infos) {
        Ref<RVDLayout> child;
        // The controller's index is asked first, the local map is the fallback (a layout with no
        // controller has nothing else), and a layout is made only when both miss. With infos A, B,
        // C over existing layouts for A and C, those two are kept and only B is made.
        if (controller) child = Ref<RVDLayout>(controller->layoutForInfo_childOfLayout(childInfo.get(), this));
        if (!child)
            if (auto found = existingByInfo.find(childInfo.get()); found != existingByInfo.end()) child = Ref<RVDLayout>(found->second);
        if (!child) child = newLayoutForInfo(childInfo.get());
        if (child) next.push_back(child);
    }
    // Order counts: A, B turned into B, A is a change although no layout is made. An unchanged
    // list stops here, so a rebuild that finds the same children does not ask for yet another
    // validation.
    if (next != children()) {
        setChildren(std::move(next));
        invalidate();
    }
}

std::vector<Ref<RVDInfo>> RVDLayout::childInfosForLayout() {
    return obSend<std::vector<Ref<RVDInfo>>>(this, OB_SEL("childInfosForLayout"));
}

// An info that is not a container, or no info at all, gives an empty list, and a child object that
// is not an RVDInfo is skipped.
std::vector<Ref<RVDInfo>> RVDLayout::impl_childInfosForLayout() {
    std::vector<Ref<RVDInfo>> out;
    auto* container = dynamic_cast<RVDContainerInfo*>(_info.get());
    if (!container) return out;
    for (const Ref<OBObject>& child : container->childInfos())
        if (auto* info = dynamic_cast<RVDInfo*>(child.get())) out.emplace_back(info);
    return out;
}

Ref<RVDLayoutGeometry> RVDLayout::computeLayoutGeometry() {
    return obSend<Ref<RVDLayoutGeometry>>(this, OB_SEL("computeLayoutGeometry"));
}

OBObject* RVDLayout::i_layoutGeometryProvider() {
    OBObject* p = parent();
    return p && obConformsToProtocol(p, "RVDLayoutGeometryProvider") ? p : nullptr;
}

Ref<RVDLayoutGeometry> RVDLayout::layoutGeometryFromInfo() {
    const RVDInfoGeometry* g = inspectorGeometry();
    // Worked out anew on each call, so the flag clears once the geometry is usable again. A
    // missing geometry is neither flagged nor reported.
    _unusableGeometry = g && !RVDIsSaneInfoGeometry(g);
    if (_unusableGeometry)
        OB_REPORT("-[RVDLayout layoutGeometryFromInfo]", "an info's geometry is not usable; laid out empty");
    return RVDLayoutGeometry::makeWithInfoGeometry(g);
}

// A parent that provides geometry is asked first, and the info's own is used when it answers none.
// The drag offset goes on last and so moves either one: a frame at (10, 20) with an offset of (5,
// 0) lands at (15, 20).
Ref<RVDLayoutGeometry> RVDLayout::impl_computeLayoutGeometry() {
    Ref<RVDLayoutGeometry> geometry;
    if (auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(i_layoutGeometryProvider()))
        geometry = provider->layoutGeometryForLayout(this);
    if (!geometry) geometry = layoutGeometryFromInfo();
    if (_dragOffset.x != 0 || _dragOffset.y != 0) geometry = geometry->geometryByTranslating(_dragOffset.x, _dragOffset.y);
    return geometry;
}

GFSize RVDLayout::maximumFrameSizeForChild(RVDLayout* child) {
    return obSend<GFSize>(this, OB_SEL("maximumFrameSizeForChild:"), child);
}
GFSize RVDLayout::impl_maximumFrameSizeForChild(RVDLayout*) {
    return {RVDMaximumDrawableDimension, RVDMaximumDrawableDimension};
}

void RVDLayout::validate() { obSend<void>(this, OB_SEL("validate")); }
// Children are rebuilt only when marked stale, the geometry every time. The controller marks the
// layout valid after this returns, so a direct call does not clear needsValidation.
void RVDLayout::impl_validate() {
    if (!_childrenValid) updateChildrenFromInfo();
    setGeometry(computeLayoutGeometry());
}

void RVDLayout::invalidate() { markInvalidAndTell(true); }
void RVDLayout::invalidateSize() { markInvalidAndTell(false); }
// A frame that moves may move what depends on it, whatever it relies on.
void RVDLayout::invalidateFrame() { markInvalidAndTell(true); }

// The shared path of the three invalidate calls. Without a controller there is no record of
// dependants, so only the flag is set. With one, the invalidation is counted even when dependants
// are left alone, so this layout still gets its pass.
void RVDLayout::markInvalidAndTell(bool always) {
    RVDLayoutController* c = layoutController();
    if (!c) {
        _needsValidation = true;
        return;
    }
    // Under the tree's lock: a pass on a worker may be reading the flag.
    auto lock = c->lockTree();
    _needsValidation = true;
    // With the base dependentsRelyOnSize, which answers false, invalidateSize leaves the
    // dependants unmarked.
    c->i_layoutInvalidated(this, always || dependentsRelyOnSize());
}

void RVDLayout::invalidateChildren() {
    // Cleared before invalidate, which may notify the owner, so a pass started from that notice
    // already sees the children as stale. A plain invalidate leaves the child list as it is.
    _childrenValid = false;
    invalidate();
}

bool RVDLayout::dependentsRelyOnSize() { return obSend<bool>(this, OB_SEL("dependentsRelyOnSize")); }

std::vector<Ref<RVDLayout>> RVDLayout::additionalDependenciesForChildLayout(RVDLayout* child) {
    return obSend<std::vector<Ref<RVDLayout>>>(this, OB_SEL("additionalDependenciesForChildLayout:"), child);
}

OBClass* RVDLayout::repClassOverride() { return obSend<OBClass*>(this, OB_SEL("repClassOverride")); }
void RVDLayout::wasAddedToLayoutController(RVDLayoutController* controller) {
    obSend<void>(this, OB_SEL("wasAddedToLayoutController:"), controller);
}
void RVDLayout::willBeRemovedFromLayoutController(RVDLayoutController* controller) {
    obSend<void>(this, OB_SEL("willBeRemovedFromLayoutController:"), controller);
}
void RVDLayout::processChangedProperty(int32_t property) {
    obSend<void>(this, OB_SEL("processChangedProperty:"), property);
}

void RVDLayout::dragBy(GFPoint delta) {
    // A NaN added to the offset would stay in the sum through later moves until the manipulation
    // ends.
    if (!RVDIsFinitePoint(delta)) return;
    _manipulated = true;
    // Deltas add up: two drags of (10, 0) make an offset of (20, 0).
    _dragOffset = {_dragOffset.x + delta.x, _dragOffset.y + delta.y};
    invalidate();
}

// The offset is dropped, not written to the info, so a caller that wants the new place has to read
// manipulationOffset before this call.
void RVDLayout::endManipulation() {
    _manipulated = false;
    _dragOffset = {};
    invalidate();
}


RVDExteriorTextWrap* RVDLayout::exteriorTextWrap() {
    auto* drawable = dynamic_cast<RVDDrawableInfo*>(_info.get());
    return drawable ? drawable->exteriorTextWrap() : nullptr;
}

Ref<RVDBezierPath> RVDLayout::wrapPath() { return obSend<Ref<RVDBezierPath>>(this, OB_SEL("wrapPath")); }
Ref<RVDBezierPath> RVDLayout::impl_wrapPath() { return nullptr; }
bool RVDLayout::wrapsAroundSiblings() { return obSend<bool>(this, OB_SEL("wrapsAroundSiblings")); }

// Works from the geometry of the last validation, so the answer is only as fresh as that. The wrap
// is tested before the path is asked for, which spares the dispatched wrapPath call when nothing
// would wrap.
Ref<RVDWrapPolygon> RVDLayout::wrapPolygon() {
    RVDExteriorTextWrap* wrap = exteriorTextWrap();
    if (!wrap || wrap->type() == RVDExteriorTextWrap::RVDWrapTypeNone || geometry()->isEmpty()) return nullptr;
    Ref<RVDBezierPath> path = wrapPath();
    return RVDWrapPolygon::makeWithPath_size_transform_wrap(path.get(), geometry()->size(), transformInRoot(), wrap);
}

// Where the public method only sends its selector, the impl_ function has to be the one
// registered: naming the public method would make it send to itself without end.
void RVDLayout::obRegister(OBRegistry& r) {
    r.def<RVDLayout, RVDAbstractLayout>("RVDLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDLayout())); })
        .dispatched("initWithInfo:", &RVDLayout::impl_initWithInfo)
        .exposed("info", &RVDLayout::info)
        .exposed("inspectorGeometry", &RVDLayout::inspectorGeometry)
        .dispatched("updateChildrenFromInfo", &RVDLayout::impl_updateChildrenFromInfo)
        .dispatched("childInfosForLayout", &RVDLayout::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &RVDLayout::impl_computeLayoutGeometry)
        .exposed("layoutGeometryFromInfo", &RVDLayout::layoutGeometryFromInfo)
        .exposed("i_layoutGeometryProvider", &RVDLayout::i_layoutGeometryProvider)
        .dispatched("maximumFrameSizeForChild:", &RVDLayout::impl_maximumFrameSizeForChild)
        .dispatched("validate", &RVDLayout::impl_validate)
        .dispatched("invalidate", &RVDLayout::invalidate)
        .exposed("invalidateSize", &RVDLayout::invalidateSize)
        .exposed("invalidateFrame", &RVDLayout::invalidateFrame)
        .exposed("invalidateChildren", &RVDLayout::invalidateChildren)
        .dispatched("dependentsRelyOnSize", &RVDLayout::impl_dependentsRelyOnSize)
        .dispatched("additionalDependenciesForChildLayout:", &RVDLayout::impl_additionalDependenciesForChildLayout)
        .dispatched("repClassOverride", &RVDLayout::impl_repClassOverride)
        .dispatched("wasAddedToLayoutController:", &RVDLayout::impl_wasAddedToLayoutController)
        .dispatched("willBeRemovedFromLayoutController:", &RVDLayout::impl_willBeRemovedFromLayoutController)
        .dispatched("processChangedProperty:", &RVDLayout::impl_processChangedProperty)
        .dispatched("dragBy:", &RVDLayout::dragBy)
        .exposed("isBeingManipulated", &RVDLayout::isBeingManipulated)
        .adopts("RVDWrappable")
        .exposed("wrapPolygon", &RVDLayout::wrapPolygon)
        .exposed("exteriorTextWrap", &RVDLayout::exteriorTextWrap)
        .dispatched("wrapPath", &RVDLayout::impl_wrapPath)
        .dispatched("wrapsAroundSiblings", &RVDLayout::impl_wrapsAroundSiblings);
}
