/*
 * Paints a highlight line in two passes over the same bounds: the layer's background colour as the
 * page, then the highlight colour with the chosen blend mode. Without a background colour the
 * highlight blends with what the context already holds, and without a highlight colour just the
 * page is painted.
 */
#include "HXHighlightContentLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"

OB_REGISTERS(HXHighlightContentLayer);

namespace {

// A blend mode from outside the framework's numbers draws as normal.
GFBlendMode blendModeOf(int32_t mode) {
    // The test comes before the cast, so a number such as -1 never becomes an enumerator;
    // PlusLighter itself is still accepted.
    return mode >= 0 && mode <= int32_t(GFBlendMode::PlusLighter) ? GFBlendMode(mode) : GFBlendMode::Normal;
}

}  // namespace

Ref<HXHighlightContentLayer> HXHighlightContentLayer::layer() { return adopt(new HXHighlightContentLayer()); }

void HXHighlightContentLayer::impl_drawInContext(GFContext* context) {
    if (!context) return;
    context->saveGState();
    if (backgroundColor()) {
        context->setFillColor(backgroundColor());
        context->fillRect(bounds());
    }
    // Set after the page fill, so the mode affects the highlight alone; restoreGState() then takes
    // it away from whatever is drawn next.
    context->setBlendMode(blendModeOf(_blendMode));
    if (_highlightColor) {
        context->setFillColor(_highlightColor);
        context->fillRect(bounds());
    }
    context->restoreGState();
}

void HXHighlightContentLayer::obRegister(OBRegistry& r) {
    r.def<HXHighlightContentLayer, UXLayer>("HXHighlightContentLayer")
        .factory([] { return Ref<OBObject>(HXHighlightContentLayer::layer()); })
        .classMethod("layer", &HXHighlightContentLayer::layer)
        .dispatched("drawInContext:", &HXHighlightContentLayer::impl_drawInContext)
        .ivar("blendMode", &HXHighlightContentLayer::_blendMode)
        .ivar("pageTheme", &HXHighlightContentLayer::_pageTheme)
        .exposed("blendMode", &HXHighlightContentLayer::blendMode)
        .exposed("setBlendMode:", &HXHighlightContentLayer::setBlendMode)
        .exposed("pageTheme", &HXHighlightContentLayer::pageTheme)
        .exposed("highlightColor", &HXHighlightContentLayer::highlightColor);
}
