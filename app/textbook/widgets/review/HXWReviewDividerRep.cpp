/*
 * Keeps a review page's divider from getting too thin to see by setting a least height twice: on
 * its frame in the scaled canvas and on the bounds of its layer. A layout update runs the base's
 * work and then didUpdateLayer(), which also fills the layer.
 */
#include "app/textbook/widgets/review/HXWReviewDividerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWReviewDividerRep);

GFRect HXWReviewDividerRep::layerFrameInScaledCanvas() const {
    GFRect frame = RVDRep::layerFrameInScaledCanvas();
    frame.size.height = std::max<GFFloat>(frame.size.height, 1);
    return frame;
}

void HXWReviewDividerRep::impl_updateFromLayout() {
    // The base goes first, so the height and fill set next are applied on top of its result.
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("updateFromLayout"));
    didUpdateLayer(layer());
}

// The layer is in natural points under the canvas's scale: a line thinner than a scaled point grows to one.
void HXWReviewDividerRep::didUpdateLayer(UXLayer* l) {
    if (!l) return;
    const GFFloat scale = canvas() ? canvas()->viewScale() : 1;
    // At scale 0.5 the least height is 2 natural points, which shows as 1; at scale 2 it is 0.5. A
    // zero, negative or non-finite scale gives 1 and avoids a bad division.
    const GFFloat least = std::isfinite(scale) && scale > 0 ? 1 / scale : 1;
    UXTransaction::begin();
    // Without this the new bounds and colour could animate in.
    UXTransaction::setDisableActions(true);
    GFRect bounds = l->bounds();
    if (bounds.size.height < least) {
        bounds.size.height = least;
        l->setBounds(bounds);
    }
    l->setBackgroundColor(GFColor::makeGray(0, GFFloat(kAlpha)));
    UXTransaction::commit();
}

void HXWReviewDividerRep::obRegister(OBRegistry& r) {
    using C = HXWReviewDividerRep;
    r.def<C, RVDRep>("HXWReviewDividerRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("layerFrameInScaledCanvas", &C::layerFrameInScaledCanvas);
}
