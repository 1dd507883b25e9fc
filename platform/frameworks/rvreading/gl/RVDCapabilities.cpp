#include "RVDCapabilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/gl/GLContext.h"

OB_REGISTERS(RVDCapabilities);

RVDCapabilities::RVDCapabilities() {
    const GLCapabilities& caps = GLContext::sharedCapabilities();
    _available = caps.available;
    _maxTextureSize = caps.maxTextureSize;
    _maxTextureUnits = caps.maxTextureUnits;
    _summary = caps.summary();
}

Ref<RVDCapabilities> RVDCapabilities::make() { return adopt(new RVDCapabilities()); }

void RVDCapabilities::obRegister(OBRegistry& r) {
    r.def<RVDCapabilities, OBObject>("RVDCapabilities")
        .classMethod("new", &RVDCapabilities::make)
        .exposed("isOpenGLAvailable", &RVDCapabilities::isOpenGLAvailable)
        .exposed("maximumTextureSize", &RVDCapabilities::maximumTextureSize)
        .exposed("summary", &RVDCapabilities::summary);
}
