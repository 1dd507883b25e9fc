#include "app/textbook/widgets/canvas/HXWLabelControlRep.h"

#include "app/textbook/widgets/canvas/HXWLabelControlDelegate.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <string>

OB_REGISTERS(HXWLabelControlRep);

namespace {
template <typename T>
T ask(OBObject* delegate, const char* selector, OBObject* control, T fallback) {
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSend<T>(delegate, sel, control) : fallback;
}
}  // namespace

OBObject* HXWLabelControlRep::delegate() const {
    if (Ref<OBObject> d = _delegate.lock()) return d.get();
    RVDRep* parent = parentRep();
    return parent && obConformsToProtocol(parent, HXWLabelControlDelegateProtocol) ? parent : nullptr;
}

void HXWLabelControlRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXWControlRep>(), OB_SEL("updateFromLayout"));
    RVDCanvas* c = canvas();
    const GFFloat scale = c ? c->viewScale() : 1;
    if (!_labelLayer) {
        _labelLayer = HXWLabelLayer::make();
        _labelLayer->setContentsScale(c ? c->contentsScale() : 1);
    }
    OBObject* d = delegate();
    OBObject* self = this;
    _labelLayer->setString(ask<std::string>(d, "stringForLabelControl:", self, {}));
    _labelLayer->setTextColor(ask<Ref<GFColor>>(d, "textColorForLabelControl:", self, nullptr).get());
    // Not finite or not above 0 stays so after scaling, and the layer makes no line of it.
    _labelLayer->setFontSize(ask<GFFloat>(d, "fontSizeForLabelControl:", self, 0) * scale);
    _labelLayer->setFontName(ask<std::string>(d, "fontNameForLabelControl:", self, {}));
    _labelLayer->setHorizontalAlignment(int32_t(ask<int64_t>(d, "horizontaAlignmentForLabelControl:", self, 0)));
    _labelLayer->setVerticalAlignment(int32_t(ask<int64_t>(d, "verticalAlignmentForLabelControl:", self, 0)));
}

void HXWLabelControlRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    if (!layers || !_labelLayer || !layout()) return;
    // The canvas shows a rep's added layers beside its own, in the scaled canvas: over the rep's frame there.
    _labelLayer->setFrame(layerFrameInScaledCanvas());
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
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray);
}
