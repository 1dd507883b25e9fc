#pragma once
// The plain view the player puts into a window on the second screen: it hosts
// the player layer and keeps it the size of the view.

#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXView.h"

class VXExternalVideoView : public UXView {
public:
    static Ref<VXExternalVideoView> make(GFRect frame) { return makeWithFrame<VXExternalVideoView>(frame); }
    VXExternalVideoView() = default;
    ~VXExternalVideoView() override;

    UXPlayerLayer* videoLayer() const noexcept { return _videoLayer.get(); }
    void setVideoLayer(const Ref<UXPlayerLayer>& layer);
    void layoutSublayersOfLayer(UXLayer* layer);

    static void obRegister(OBRegistry&);

    // Shared with VXVideoView: swaps the hosted layer, and sizes it to the host's bounds.
    static void replaceVideoLayer(UXView* host, Ref<UXPlayerLayer>& slot, const Ref<UXPlayerLayer>& layer);
    static void sizeVideoLayer(UXView* host, UXPlayerLayer* videoLayer);

private:
    Ref<UXPlayerLayer> _videoLayer;
};
