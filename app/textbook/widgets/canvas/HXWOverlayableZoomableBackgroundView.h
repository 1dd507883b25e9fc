#pragma once
// The view behind an overlayable zoomable stage's picture: it holds the
// widget's stage background layer and nothing else.

#include "app/textbook/model/additions/HXLayerContainingView.h"

class HXWOverlayableZoomableBackgroundView : public HXLayerContainingView {
public:
    static Ref<HXWOverlayableZoomableBackgroundView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<HXWOverlayableZoomableBackgroundView>(frame);
    }
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    HXWOverlayableZoomableBackgroundView() = default;
};
