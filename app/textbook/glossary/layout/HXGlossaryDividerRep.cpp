#include "app/textbook/glossary/layout/HXGlossaryDividerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(HXGlossaryDividerRep);

void HXGlossaryDividerRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("updateFromLayout"));
    // A fraction of a point high would blur across two rows of pixels: the layer takes the next whole point,
    // and the layout's own height (a device pixel on a dense screen) scales it back through the transform.
    if (UXLayer* l = layer()) {
        GFRect bounds = l->bounds();
        const double whole = std::ceil(bounds.size.height);
        if (std::isfinite(whole) && whole != bounds.size.height) {
            bounds.size.height = whole;
            l->setBounds(bounds);
        }
        didUpdateLayer(l);
    }
}

void HXGlossaryDividerRep::didUpdateLayer(UXLayer* layer) {
    if (layer) layer->setBackgroundColor(GFColor::makeGray(0, 0.15));
}

void HXGlossaryDividerRep::obRegister(OBRegistry& r) {
    using C = HXGlossaryDividerRep;
    r.def<C, RVDRep>("HXGlossaryDividerRep")
        .factory([] { return Ref<OBObject>(adopt(new HXGlossaryDividerRep())); })
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout);
}
