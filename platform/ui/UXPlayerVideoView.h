#pragma once
// The view inside a player's view that shows its video: it holds the player
// layer and keeps it the size of its bounds. A class of its own, so what
// speaks for the video (the accessibility layer) has a target.
#include "platform/ui/UXView.h"

class UXPlayerLayer;

class UXPlayerVideoView : public UXView {
public:
    static Ref<UXPlayerVideoView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXPlayerVideoView>(frame); }
    UXPlayerVideoView() = default;

    UXPlayerLayer* playerLayer() const noexcept { return _playerLayer.get(); }
    // Replaces the shown layer (none takes it away).
    void setPlayerLayer(Ref<UXPlayerLayer> layer);

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();

    Ref<UXPlayerLayer> _playerLayer;
};
