/*
 * Holds the parts of one gutter item and answers questions about them: where the stage sits, which
 * pop-up goes with the item, and how it sorts against another item. The stage, background and
 * title become children through adopt, which points their parent info back here, while the
 * associated info is held without being reparented. The registration at the end publishes these
 * answers under selector names for callers that send messages.
 */
#include "HXWGutterInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvutility/RVUDevice.h"

#include <cmath>

OB_REGISTERS(HXWGutterInfo);

// The member adopt hides the free function of the same name here, hence the leading colons.
Ref<HXWGutterInfo> HXWGutterInfo::makeWithContext(RVPObjectContext* context) { return ::adopt(new HXWGutterInfo(context)); }

HXWGutterInfo::~HXWGutterInfo() = default;

void HXWGutterInfo::adopt(RVDInfo* child) {
    if (child) child->setParentInfo(this);
}

void HXWGutterInfo::setStageInfo(Ref<RVDInfo> info) {
    // Has to come before the move, which leaves info empty. A null info passes through adopt
    // untouched, so a part can be cleared.
    adopt(info.get());
    _stageInfo = std::move(info);
}

void HXWGutterInfo::setBackgroundShape(Ref<RVDInfo> info) {
    adopt(info.get());
    _backgroundShape = std::move(info);
}

void HXWGutterInfo::setTitleShape(Ref<RVDInfo> info) {
    adopt(info.get());
    _titleShape = std::move(info);
}

GFRect HXWGutterInfo::stageFrame() const {
    const RVDInfoGeometry* g = _stageInfo ? _stageInfo->geometry() : nullptr;
    if (!g) return GFRectNull;
    const double scale = RVUScreenScale() > 0 ? RVUScreenScale() : 1;
    // At scale 2, 10.3 becomes round(20.6) / 2 = 10.5. The fallback to 1 above keeps a zero scale
    // out of the division.
    auto pixel = [scale](double v) { return std::round(v * scale) / scale; };
    const GFRect frame{{pixel(g->position().x), pixel(g->position().y)}, {pixel(g->size().width), pixel(g->size().height)}};
    // NaN and infinity survive the rounding, so testing the result also covers bad input.
    const bool finite = std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) &&
                        std::isfinite(frame.size.width) && std::isfinite(frame.size.height);
    return finite ? frame : GFRectNull;
}

OBObject* HXWGutterInfo::popUpInfo() const {
    if (!_associatedInfo || !obConformsToProtocol(_associatedInfo.get(), "RVWPopUpOwner")) return nullptr;
    static const OBSel sel = obSel("popUpInfo");
    return obRespondsToSelector(_associatedInfo.get(), sel) ? obSend<OBObject*>(_associatedInfo.get(), sel) : nullptr;
}

int64_t HXWGutterInfo::gutterOrderCompare(OBObject* other) {
    auto* gutter = dynamic_cast<HXWGutterInfo*>(other);
    // Two explicit comparisons rather than a subtraction, because the orders are unsigned and 1 -
    // 2 would wrap to a huge positive value.
    if (!gutter || gutter->_gutterOrder == _gutterOrder) return 0;
    return _gutterOrder < gutter->_gutterOrder ? -1 : 1;
}

std::vector<Ref<OBObject>> HXWGutterInfo::childInfos() {
    std::vector<Ref<OBObject>> children;
    // Back to front; parts that are not set are skipped, so the list holds no nulls.
    for (RVDInfo* child : {_backgroundShape.get(), _stageInfo.get(), _titleShape.get()})
        if (child) children.push_back(Ref<OBObject>(child));
    return children;
}

void HXWGutterInfo::obRegister(OBRegistry& r) {
    r.def<HXWGutterInfo, RVDInfo>("HXWGutterInfo")
        .adopts("RVDContainerInfo")
        .adopts("RVWPopUpOwner")
        .dispatched("layoutClass", &HXWGutterInfo::impl_layoutClass)
        .dispatched("repClass", &HXWGutterInfo::impl_repClass)
        .exposed("stageFrame", &HXWGutterInfo::stageFrame)
        .exposed("popUpInfo", &HXWGutterInfo::popUpInfo)
        .ivar("mGutterOrder", &HXWGutterInfo::_gutterOrder)
        .exposed("associatedInfo", &HXWGutterInfo::associatedInfo)
        .exposed("expandedDrawableToPresent", &HXWGutterInfo::expandedDrawableToPresent)
        .exposed("stageInfo", &HXWGutterInfo::stageInfo)
        .exposed("backgroundShape", &HXWGutterInfo::backgroundShape)
        .exposed("titleShape", &HXWGutterInfo::titleShape)
        .exposed("gutterOrder", &HXWGutterInfo::gutterOrder)
        .exposed("gutterOrderCompare:", &HXWGutterInfo::gutterOrderCompare)
        .exposed("childInfos", &HXWGutterInfo::childInfos);
}
