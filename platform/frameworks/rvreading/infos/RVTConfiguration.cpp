/*
 * Gives out one table configuration and answers how tables respond to editing. The single-tap
 * question is sent by selector to an impl_ method that reads a field.
 */
#include "RVTConfiguration.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTConfiguration);

RVTConfiguration* RVTConfiguration::sharedTableConfiguration() {
    // Made at the first call, and by C++ rules only once even if several threads arrive together.
    static RVTConfiguration* shared = new RVTConfiguration();  // lives as long as the process
    return shared;
}

bool RVTConfiguration::beginEditingOnSingleTap() { return obSend<bool>(this, OB_SEL("beginEditingOnSingleTap")); }

void RVTConfiguration::obRegister(OBRegistry& r) {
    r.def<RVTConfiguration, OBObject>("RVTConfiguration")
        .classMethod("sharedTableConfiguration", &RVTConfiguration::sharedTableConfiguration)
        .exposed("supportsContainedTextEditing", &RVTConfiguration::supportsContainedTextEditing)
        .dispatched("beginEditingOnSingleTap", &RVTConfiguration::impl_beginEditingOnSingleTap);
}
