/*
 * Records whether GL is available and its limits, either from the shared context's capabilities or
 * from numbers the caller gives. Both ways go through makeWithLimits, so the same rule for a
 * missing GL holds for both.
 */
#include "RVDCapabilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/gl/GLContext.h"

OB_REGISTERS(RVDCapabilities);

Ref<RVDCapabilities> RVDCapabilities::make() {
    const GLCapabilities& caps = GLContext::sharedCapabilities();
    Ref<RVDCapabilities> c = makeWithLimits(caps.available, caps.maxTextureSize, caps.maxTextureUnits);
    // The context's own summary replaces the one makeWithLimits composed from the numbers.
    c->_summary = caps.summary();
    return c;
}

Ref<RVDCapabilities> RVDCapabilities::makeWithLimits(bool available, int64_t maximumTextureSize, int64_t maximumTextureUnits) {
    Ref<RVDCapabilities> c = adopt(new RVDCapabilities());
    c->_available = available;
    // Limits given for an unavailable renderer are dropped: (false, 16384, 32) reports textures of
    // 0 and 0 units.
    c->_maxTextureSize = available ? maximumTextureSize : 0;
    c->_maxTextureUnits = available ? maximumTextureUnits : 0;
    c->_summary = available ? "OpenGL ES, textures of " + std::to_string(c->_maxTextureSize) + " a side, " +
                                  std::to_string(c->_maxTextureUnits) + " texture units"
                            : "none";
    return c;
}

void RVDCapabilities::obRegister(OBRegistry& r) {
    r.def<RVDCapabilities, OBObject>("RVDCapabilities")
        .classMethod("new", &RVDCapabilities::make)
        .exposed("isOpenGLAvailable", &RVDCapabilities::isOpenGLAvailable)
        .exposed("maximumTextureSize", &RVDCapabilities::maximumTextureSize)
        .exposed("isRendererH5OrBelow", &RVDCapabilities::isRendererH5OrBelow)
        .exposed("summary", &RVDCapabilities::summary);
}
