/*
 * Ties a page's indicator to the layer that shows it and exposes that layer to the runtime. The
 * factory and setLayer fill the same Ref, so a later setLayer replaces the layer given at
 * creation.
 */
#include "app/textbook/widgets/canvas/HXWPageIndicator.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXWPageIndicator);

Ref<HXWPageIndicator> HXWPageIndicator::makeWithLayer(UXLayer* layer) {
    Ref<HXWPageIndicator> indicator = adopt(new HXWPageIndicator());
    indicator->_layer = Ref<UXLayer>(layer);
    return indicator;
}

void HXWPageIndicator::setLayer(UXLayer* layer) { _layer = Ref<UXLayer>(layer); }

void HXWPageIndicator::obRegister(OBRegistry& r) {
    r.def<HXWPageIndicator, OBObject>("HXWPageIndicator")
        .exposed("layer", &HXWPageIndicator::layer)
        .exposed("setLayer:", &HXWPageIndicator::setLayer);
}
