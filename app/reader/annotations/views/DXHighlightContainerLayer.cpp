/*
 * Blends a highlight with what lies under it in two ways: through a compositing filter while the
 * layer is on screen, and through the context's blend mode when it is drawn into a bitmap. Both
 * follow the one stored mode.
 */
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"

OB_REGISTERS(DXHighlightContainerLayer);

Ref<DXHighlightContainerLayer> DXHighlightContainerLayer::layer() { return adopt(new DXHighlightContainerLayer()); }

void DXHighlightContainerLayer::setBlendMode(int32_t mode) {
    // A new layer has mode 0 and no filter, so setting 0 on it rightly does nothing.
    if (mode == _blendMode) return;
    switch (mode) {
    case 1: setCompositingFilter(OBValue(std::string("multiply"))); break;
    case 2: setCompositingFilter(OBValue(std::string("screen"))); break;
    case 3: setCompositingFilter(OBValue(std::string("overlay"))); break;
    default: setCompositingFilter(OBValue()); break;
    }
    _blendMode = mode;
}

void DXHighlightContainerLayer::renderInContext(GFContext* context) {
    if (!context) return;
    // The saved state keeps the blend mode from leaking into whatever is drawn into the context
    // next.
    context->saveGState();
    context->setBlendMode(GFBlendMode(_blendMode));
    UXLayer::renderInContext(context);
    context->restoreGState();
}

Ref<OBObject> DXHighlightContainerLayer::defaultActionForKey(const std::string&) { return nullptr; }

void DXHighlightContainerLayer::obRegister(OBRegistry& r) {
    using C = DXHighlightContainerLayer;
    r.def<C, UXShapeLayer>("DXHighlightContainerLayer")
        .ivar("blendMode", &C::_blendMode)
        .classMethod("defaultActionForKey:", &C::defaultActionForKey);
}
