/*
 * Hosts one player layer as a sublayer of the view's own layer, fitting it to that layer's bounds
 * when it is set and again at each layout.
 */
#include "platform/ui/UXPlayerVideoView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPlayerLayer.h"

OB_REGISTERS(UXPlayerVideoView);

void UXPlayerVideoView::obRegister(OBRegistry& r) {
    r.def<UXPlayerVideoView, UXView>("UXPlayerVideoView")
        .exposed("playerLayer", &UXPlayerVideoView::playerLayer)
        .dispatched("layoutSubviews", &UXPlayerVideoView::impl_layoutSubviews);
}

void UXPlayerVideoView::setPlayerLayer(Ref<UXPlayerLayer> layer) {
    if (layer == _playerLayer) return;
    if (_playerLayer) _playerLayer->removeFromSuperlayer();
    _playerLayer = std::move(layer);
    if (!_playerLayer) return;
    // Fitted here as well as in layout, so the new layer has its size without waiting for a layout
    // pass.
    _playerLayer->setFrame(this->layer()->bounds());
    this->layer()->addSublayer(_playerLayer.get());
}

void UXPlayerVideoView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    if (_playerLayer) _playerLayer->setFrame(layer()->bounds());
}
