#include "RVWPEquationInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS(RVWPEquationInfo);

Ref<RVWPEquationInfo> RVWPEquationInfo::makeWithContext_geometry_imageData_source(RVPObjectContext* context,
                                                                                 Ref<RVDInfoGeometry> geometry,
                                                                                 Ref<RVPData> imageData,
                                                                                 std::string source) {
    return adopt(new RVWPEquationInfo(context, std::move(geometry), std::move(imageData), std::move(source)));
}

void RVWPEquationInfo::obRegister(OBRegistry& r) {
    r.def<RVWPEquationInfo, RVDImageInfo>("RVWPEquationInfo").exposed("source", &RVWPEquationInfo::source);
}
