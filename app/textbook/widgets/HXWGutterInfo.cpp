#include "HXWGutterInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWGutterInfo);

Ref<HXWGutterInfo> HXWGutterInfo::makeWithContext(RVPObjectContext* context) { return ::adopt(new HXWGutterInfo(context)); }

HXWGutterInfo::~HXWGutterInfo() = default;

void HXWGutterInfo::adopt(RVDInfo* child) {
    if (child) child->setParentInfo(this);
}

void HXWGutterInfo::setStageInfo(Ref<RVDInfo> info) {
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

int64_t HXWGutterInfo::gutterOrderCompare(OBObject* other) {
    auto* gutter = dynamic_cast<HXWGutterInfo*>(other);
    if (!gutter || gutter->_gutterOrder == _gutterOrder) return 0;
    return _gutterOrder < gutter->_gutterOrder ? -1 : 1;
}

std::vector<Ref<OBObject>> HXWGutterInfo::childInfos() {
    std::vector<Ref<OBObject>> children;
    for (RVDInfo* child : {_backgroundShape.get(), _stageInfo.get(), _titleShape.get()})
        if (child) children.push_back(Ref<OBObject>(child));
    return children;
}

void HXWGutterInfo::obRegister(OBRegistry& r) {
    r.def<HXWGutterInfo, RVDInfo>("HXWGutterInfo")
        .adopts("RVDContainerInfo")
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
