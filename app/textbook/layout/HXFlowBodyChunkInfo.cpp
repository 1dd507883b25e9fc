/*
 * Builds an info that stands for a held body box: the constructor copies the box's settings into
 * the inherited fields, while the registered impl_ methods ask the box again on each send. The
 * class answers registered beside them name the flow body layout and rep.
 */
#include "HXFlowBodyChunkInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXFlowBodyChunkInfo);

HXFlowBodyChunkInfo::HXFlowBodyChunkInfo(HXModelBodyTextInfo* bodyInfo)
    : HXModelBodyTextInfo(bodyInfo ? bodyInfo->context() : nullptr,
                          bodyInfo ? Ref<RVDInfoGeometry>(bodyInfo->geometry()) : Ref<RVDInfoGeometry>()),
      _bodyInfo(bodyInfo) {
    // Without a box the base has a null context and empty geometry, and the sends answer null or
    // false.
    if (!bodyInfo) return;
    // These copies don't follow the box: if it autosizes now and is later set to false, the
    // chunk's field stays true while a send answers false.
    setAutosizes(bodyInfo->autosizes());
    setColumnStyle(Ref<RVWPColumnStyle>(bodyInfo->columnStyle()));
    setLineHints(Ref<RVWPLineHintCollection>(bodyInfo->lineHints()));
}

Ref<HXFlowBodyChunkInfo> HXFlowBodyChunkInfo::makeWithBodyInfo(HXModelBodyTextInfo* bodyInfo) {
    return adopt(new HXFlowBodyChunkInfo(bodyInfo));
}

// The box's page, so the storage is the page's body storage.
RVDInfo* HXFlowBodyChunkInfo::impl_parentInfo() { return _bodyInfo ? _bodyInfo->parentInfo() : nullptr; }
bool HXFlowBodyChunkInfo::impl_autosizes() { return _bodyInfo && _bodyInfo->autosizes(); }
RVWPColumnStyle* HXFlowBodyChunkInfo::impl_columnStyle() { return _bodyInfo ? _bodyInfo->columnStyle() : nullptr; }
RVWPLineHintCollection* HXFlowBodyChunkInfo::impl_lineHints() { return _bodyInfo ? _bodyInfo->lineHints() : nullptr; }

void HXFlowBodyChunkInfo::obRegister(OBRegistry& r) {
    using C = HXFlowBodyChunkInfo;
    r.def<C, HXModelBodyTextInfo>("HXFlowBodyChunkInfo")
        .exposed("bodyInfo", &C::bodyInfo)
        .exposed("autosizes", &C::impl_autosizes)
        .exposed("columnStyle", &C::impl_columnStyle)
        .exposed("lineHints", &C::impl_lineHints)
        .dispatched("parentInfo", &C::impl_parentInfo)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass);
}
