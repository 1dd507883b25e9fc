/*
 * Registers the flow page class under HXModelPageInfo, exposing its body flow flag for reading and
 * writing and supplying its own layoutClass and repClass.
 */
#include "HXModelFlowPageInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXModelFlowPageInfo);

void HXModelFlowPageInfo::obRegister(OBRegistry& r) {
    r.def<HXModelFlowPageInfo, HXModelPageInfo>("HXModelFlowPageInfo")
        .exposed("hasBodyFlow", &HXModelFlowPageInfo::hasBodyFlow)
        .exposed("setHasBodyFlow:", &HXModelFlowPageInfo::setHasBodyFlow)
        .dispatched("layoutClass", &HXModelFlowPageInfo::impl_layoutClass)
        .dispatched("repClass", &HXModelFlowPageInfo::impl_repClass);
}
