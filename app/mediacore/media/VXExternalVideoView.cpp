/*
 * Hosts a player layer inside a view and keeps it as large as that view. setVideoLayer swaps the
 * layer, and layout of the view's own layer then sets its frame. Both steps are static and take
 * the host, so another view can use them with a slot of its own.
 */
#include "VXExternalVideoView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(VXExternalVideoView);

VXExternalVideoView::~VXExternalVideoView() {
    // Others may still hold the layer after the view is gone, so it is detached here and not left
    // to the release of _videoLayer.
    if (_videoLayer) _videoLayer->removeFromSuperlayer();
}

void VXExternalVideoView::replaceVideoLayer(UXView* host, Ref<UXPlayerLayer>& slot, const Ref<UXPlayerLayer>& layer) {
    if (layer == slot) return;
    if (slot) slot->removeFromSuperlayer();
    slot = layer;
    if (slot) host->layer()->addSublayer(slot.get());
}

void VXExternalVideoView::sizeVideoLayer(UXView* host, UXPlayerLayer* videoLayer) {
    if (!videoLayer) return;
    const GFRect b = videoLayer->bounds();
    // The first sizing must not animate the video in from nothing.
    const bool first = b.size.width <= 0 || b.size.height <= 0;
    if (first) {
        // The switch applies to the current transaction, so a transaction of its own keeps it from
        // reaching other changes.
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
    }
    videoLayer->setFrame(host->bounds());
    if (first) UXTransaction::commit();
}

void VXExternalVideoView::setVideoLayer(const Ref<UXPlayerLayer>& layer) { replaceVideoLayer(this, _videoLayer, layer); }

void VXExternalVideoView::layoutSublayersOfLayer(UXLayer* layer) {
    UXView::layoutSublayersOfLayer(layer);
    if (layer == this->layer()) sizeVideoLayer(this, _videoLayer.get());
}

void VXExternalVideoView::obRegister(OBRegistry& r) {
    r.def<VXExternalVideoView, UXView>("VXExternalVideoView")
        .ivar("_videoLayer", &VXExternalVideoView::_videoLayer)
        .exposed("videoLayer", &VXExternalVideoView::videoLayer)
        .exposed("setVideoLayer:", &VXExternalVideoView::setVideoLayer)
        .exposed("layoutSublayersOfLayer:", &VXExternalVideoView::layoutSublayersOfLayer);
}
