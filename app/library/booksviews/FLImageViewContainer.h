#pragma once
// The view that holds a list row's cover (its first subview) and sash (its second): the cover is
// fitted into the bounds, the sash sits on the cover's top-right corner, and an audiobook shows a
// small badge 2 points inside the cover's bottom-left corner, unless its generic cover already
// carries an audio mark.

#include "platform/ui/UXView.h"

class UXImageView;

class FLImageViewContainer : public UXView {
public:
    static Ref<FLImageViewContainer> make(GFRect frame = GFRectZero) { return makeWithFrame<FLImageViewContainer>(frame); }

    bool isAudiobook() const noexcept { return _audiobook; }
    void setAudiobook(bool on);
    bool hasGenericHasAudioIcon() const noexcept { return _hasGenericHasAudioIcon; }
    void setHasGenericAudioIcon(bool on);
    UXImageView* audiobookOverlayView() const noexcept { return _audiobookOverlayView.get(); }
    // The cover's rectangle in the bounds: its image size (40 × 40 without one) fitted in.
    GFRect coverRect() const;

    static void obRegister(OBRegistry&);

private:
    void updateBadge();
    void impl_layoutSubviews();

    bool _audiobook = false;
    bool _hasGenericHasAudioIcon = false;
    Ref<UXImageView> _audiobookOverlayView;
};
