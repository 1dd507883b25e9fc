#include "RVTConfiguration.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTConfiguration);

RVTConfiguration* RVTConfiguration::sharedTableConfiguration() {
    static RVTConfiguration* shared = new RVTConfiguration();  // lives as long as the process
    return shared;
}

void RVTConfiguration::obRegister(OBRegistry& r) {
    r.def<RVTConfiguration, OBObject>("RVTConfiguration")
        .classMethod("sharedTableConfiguration", &RVTConfiguration::sharedTableConfiguration)
        .exposed("supportsContainedTextEditing", &RVTConfiguration::supportsContainedTextEditing)
        .exposed("beginEditingOnSingleTap", &RVTConfiguration::beginEditingOnSingleTap);
}
