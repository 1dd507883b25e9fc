/*
 * Takes a snapshot of a layer's parent, sibling index and visual state into a table keyed by the
 * layer, and later writes the snapshot back. The table is built in its retaining mode, while the
 * parent is remembered weakly and may be gone by the time of the restore. Restoring leaves the
 * snapshot in the table, so it can be read or applied again afterwards.
 */
#include "platform/frameworks/rvutility/RVULayerSaveRestore.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVULayerSaveRestore);

void RVULayerSaveRestore::saveLayer(UXLayer* layer) {
    if (!layer) return;
    Saved s;
    // A layer without a parent keeps the default empty weak reference and index 0, which makes a
    // restore detach it from any parent it has gained since.
    if (UXLayer* parent = layer->superlayer()) {
        s.superlayer = Weak<UXLayer>(parent);
        const auto& siblings = parent->sublayers();
        s.index = size_t(std::find(siblings.begin(), siblings.end(), layer) - siblings.begin());
    }
    s.bounds = layer->bounds();
    s.position = layer->position();
    s.anchorPoint = layer->anchorPoint();
    s.transform = layer->transform();
    s.hidden = layer->isHidden();
    s.opacity = layer->opacity();
    _saved.set(layer, s);
}

void RVULayerSaveRestore::restoreLayer(UXLayer* layer) {
    Saved* s = layer ? _saved.find(layer) : nullptr;
    if (!s) return;
    Ref<UXLayer> keep(layer);  // leaving the borrowed superlayer must not free it
    Ref<UXLayer> parent = s->superlayer.lock();
    // Skipped only when there is no saved parent and the layer has none now. If the saved parent
    // has died, the layer is still taken out of its present one.
    if (parent.get() != layer->superlayer() || parent) {
        layer->removeFromSuperlayer();
        if (parent) {
            // Measured after the removal, so the layer itself is not counted. The minimum keeps
            // the index valid if siblings have left: saved index 3 with 2 sublayers remaining
            // inserts at 2, the end.
            const size_t index = std::min(s->index, parent->sublayers().size());
            parent->insertSublayer_atIndex(layer, uint32_t(index));
        }
    }
    layer->setBounds(s->bounds);
    layer->setAnchorPoint(s->anchorPoint);
    layer->setPosition(s->position);
    layer->setTransform(s->transform);
    layer->setHidden(s->hidden);
    layer->setOpacity(s->opacity);
}

OBValue RVULayerSaveRestore::objectForLayer_key(UXLayer* layer, std::string_view key) {
    Saved* s = layer ? _saved.find(layer) : nullptr;
    if (!s) return {};
    // Locked at the time of the call, so a parent that has died since the save gives a null object
    // even though the layer was saved.
    if (key == "superlayer") return OBValue(s->superlayer.lock());
    if (key == "index") return OBValue(uint64_t(s->index));
    if (key == "bounds") return obBox(s->bounds);
    if (key == "position") return obBox(s->position);
    if (key == "anchorPoint") return obBox(s->anchorPoint);
    if (key == "hidden") return OBValue(s->hidden);
    if (key == "opacity") return OBValue(s->opacity);
    return {};
}

void RVULayerSaveRestore::obRegister(OBRegistry& r) {
    r.def<RVULayerSaveRestore, OBObject>("RVULayerSaveRestore")
        .exposed("saveLayer:", &RVULayerSaveRestore::saveLayer)
        .exposed("restoreLayer:", &RVULayerSaveRestore::restoreLayer);
}
