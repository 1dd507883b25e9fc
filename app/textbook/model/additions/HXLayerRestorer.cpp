/*
 * Takes down a layer's superlayer, index and frame when the restorer is made, and writes them back
 * on request. It has to be made before the layer is moved or resized, since nothing is read again
 * later.
 */
#include "HXLayerRestorer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

OB_REGISTERS(HXLayerRestorer);

Ref<HXLayerRestorer> HXLayerRestorer::makeWithLayer(UXLayer* layer) {
    Ref<HXLayerRestorer> restorer = adopt(new HXLayerRestorer());
    if (!layer) return restorer;
    UXLayer* parent = layer->superlayer();
    restorer->_superlayer = Weak<UXLayer>(parent);
    if (parent) {
        const auto& siblings = parent->sublayers();
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const Ref<UXLayer>& l) { return l.get() == layer; });
        // The distance from the first sibling is the index: the third of four layers gives 2.
        restorer->_index = uint64_t(at - siblings.begin());
    }
    restorer->_frame = layer->frame();
    return restorer;
}

// The strong reference ends with this statement, so the caller's pointer is good only while
// something else holds the superlayer.
UXLayer* HXLayerRestorer::superlayer() const { return _superlayer.lock().get(); }

void HXLayerRestorer::restoreLayer(UXLayer* layer) {
    if (!layer) return;
    layer->setFrame(_frame);
    // The frame has been set by now, so a layer whose old superlayer is gone still gets its size
    // back but is attached nowhere.
    if (Ref<UXLayer> parent = _superlayer.lock()) parent->insertSublayer_atIndex(layer, uint32_t(_index));
}

void HXLayerRestorer::obRegister(OBRegistry& r) {
    r.def<HXLayerRestorer, OBObject>("HXLayerRestorer")
        .classMethod("initWithLayer:", &HXLayerRestorer::makeWithLayer)
        .exposed("restoreLayer:", &HXLayerRestorer::restoreLayer);
}
