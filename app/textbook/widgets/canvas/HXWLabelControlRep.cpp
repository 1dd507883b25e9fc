/*
 * Shows a label control's text in a label layer that the rep makes on its first update and keeps.
 * Each update asks the delegate for the text and its style and writes the answers to the layer;
 * when the canvas gathers layers, the rep places that layer over its frame and adds it. An update
 * therefore has to come before the layer can appear.
 */
#include "app/textbook/widgets/canvas/HXWLabelControlRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWLabelControlDelegate.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <string>

OB_REGISTERS(HXWLabelControlRep);

OBObject* HXWLabelControlRep::delegate() const {
    // A delegate that has gone away counts as unset, so the parent is tried in that case too.
    if (Ref<OBObject> d = _delegate.lock()) return d.get();
    RVDRep* parent = parentRep();
    return parent && obConformsToProtocol(parent, HXWLabelControlDelegateProtocol) ? parent : nullptr;
}

void HXWLabelControlRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    RVDCanvas* c = canvas();
    // With no canvas the size stays unscaled; at a view scale of 2, a size of 12 is drawn at 24.
    const GFFloat scale = c ? c->viewScale() : 1;
    if (!_labelLayer) {
        _labelLayer = HXWLabelLayer::make();
        _labelLayer->setContentsScale(c ? c->contentsScale() : 1);
    }
    OBObject* d = delegate();
    OBObject* self = this;
    _labelLayer->setString(hxwAsk<std::string>(d, "stringForLabelControl:", self));
    _labelLayer->setTextColor(hxwAsk<Ref<GFColor>>(d, "textColorForLabelControl:", self).get());
    // Not finite or not above 0 stays so after scaling, and the layer makes no line of it.
    _labelLayer->setFontSize(hxwAsk<GFFloat>(d, "fontSizeForLabelControl:", self) * scale);
    _labelLayer->setFontName(hxwAsk<std::string>(d, "fontNameForLabelControl:", self));
    _labelLayer->setHorizontalAlignment(int32_t(hxwAsk<int64_t>(d, "horizontaAlignmentForLabelControl:", self)));
    _labelLayer->setVerticalAlignment(int32_t(hxwAsk<int64_t>(d, "verticalAlignmentForLabelControl:", self)));
}

void HXWLabelControlRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    // Before the first update there is no layer, and without a layout there is no frame to place
    // it by.
    if (!layers || !_labelLayer || !layout()) return;
    // The canvas shows a rep's added layers beside its own, in the scaled canvas: over the rep's frame there.
    _labelLayer->setFrame(layerFrameInScaledCanvas());
    // Laid out after the frame is set, so the line is arranged for the current size.
    _labelLayer->layoutIfNeeded();
    layers->emplace_back(_labelLayer.get());
}

void HXWLabelControlRep::obRegister(OBRegistry& r) {
    using C = HXWLabelControlRep;
    r.def<C, HXWControlRep>("HXWLabelControlRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWLabelControlRep())); })
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("labelLayer", &C::labelLayer)
        .ivar("_labelLayer", &C::_labelLayer)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray);
}
