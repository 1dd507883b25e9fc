/*
 * Paints a highlight behind each line of a card's text. Setting an annotation only marks the layer
 * for layout; the layout pass then lets the text base lay itself out, drops the previous
 * highlights and makes one new layer for each line the base reports. The list of highlight layers
 * therefore matches the lines of the latest layout, and is empty without a usable annotation.
 */
#include "HXNoteCardAnnotationLayer.h"

#include "app/textbook/annotations/HXAnnotation.h"
#include "app/textbook/annotations/HXHighlightLine.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayerProperties.h"

OB_REGISTERS(HXNoteCardAnnotationLayer);

namespace {
constexpr int64_t kCardPageTheme = 4;
constexpr double kUnderlineOffset = 2, kUnderlineHeight = 2;
}  // namespace

Ref<HXNoteCardAnnotationLayer> HXNoteCardAnnotationLayer::make() {
    Ref<HXNoteCardAnnotationLayer> layer = adopt(new HXNoteCardAnnotationLayer());
    layer->setUpImageLayer();
    return layer;
}

void HXNoteCardAnnotationLayer::setAnnotation(OBObject* annotation) {
    // Compares identity only: setting the same object again after its style has changed does not
    // ask for a new layout.
    if (_annotation.get() == annotation) return;
    _annotation = Ref<OBObject>(annotation);
    setNeedsLayout();
}

// A bar of the highlight colour behind the line, or a thin line under its baseline for an underline.
Ref<UXLayer> HXNoteCardAnnotationLayer::highlightFor(GFRect line, double baseline, HXAnnotation& annotation) const {
    const bool underline = annotation.annotationStyle() == HXAnnotationStyleUnderline;
    Ref<HXHighlightLine> highlight = HXHighlightLine::make();
    highlight->setFullLineRect(line);
    highlight->setCurrentLineRect(line);
    highlight->setBaseline(baseline);
    highlight->setUnderlineOffset(kUnderlineOffset);
    Ref<DXAnnotationTheme> theme =
        DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(annotation.annotationStyle(), kCardPageTheme, underline);
    Ref<UXLayer> layer = RVDNoDefaultImplicitActionLayer::make();
    layer->setContentsGravity(std::string(UXGravityBottom));
    layer->setHidden(false);
    layer->setOpacity(1);
    // Without a theme or a highlight colour the layer is still made but stays unpainted, so the
    // count of highlights keeps matching the lines.
    if (theme)
        if (Ref<UXColor> colour = theme->highlightColor()) layer->setBackgroundColor(colour->gfColor());
    // With a baseline at 30 the underline covers 32 to 34, across the full width of the line.
    if (underline)
        layer->setFrame({{line.origin.x, highlight->baseline() + highlight->underlineOffset()}, {line.size.width, kUnderlineHeight}});
    else
        layer->setFrame(line);
    highlight->setContentLayer(layer);
    return layer;
}

void HXNoteCardAnnotationLayer::impl_layoutSublayers() {
    // The base must run first, because the lines walked below come from its layout.
    storageLayoutSublayers();
    for (const Ref<UXLayer>& old : _highlightLayers) old->removeFromSuperlayer();
    _highlightLayers.clear();
    // Null, or an object that does not adopt HXAnnotation, stops here, after the old highlights
    // are gone, so clearing the annotation also clears its paint.
    auto* annotation = dynamic_cast<HXAnnotation*>(_annotation.get());
    if (!annotation) return;
    i_performWithEachLine([&](GFRect line, double baseline) {
        Ref<UXLayer> layer = highlightFor(line, baseline, *annotation);
        // Index 0 is the bottom of the stack, which keeps the highlights under the text's picture;
        // the last line ends up lowest.
        insertSublayer_atIndex(layer.get(), 0);
        _highlightLayers.push_back(std::move(layer));
    });
}

void HXNoteCardAnnotationLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardAnnotationLayer;
    r.def<C, HXNoteCardStorageLayer>("HXNoteCardAnnotationLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_highlightLayers", &C::_highlightLayers)
        .ivar("_annotation", &C::_annotation)
        .property("annotation", &C::annotation, &C::setAnnotation);
}
