#pragma once
// The scroller of a web view: as it lays out after a scroll, the documents it
// shows hear that what shows of them moved, so their tiles follow the page.
#include "platform/ui/UXScrollView.h"

class UXWebViewScroller : public UXScrollView {
public:
    static Ref<UXWebViewScroller> make(GFRect frame = GFRectZero) { return makeWithFrame<UXWebViewScroller>(frame); }
    UXWebViewScroller() = default;
    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
};
