#pragma once
// A picture of a neighbouring chapter shown past the ends of the paginated
// presentation. It answers the page-layer view questions of a page host (its
// own view, no border, its frame on the canvas) so that page displacement moves
// it like one.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXImageView.h"

class OBRegistry;

class HXOverscrollImageView : public UXImageView {
public:
    static Ref<HXOverscrollImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXOverscrollImageView>(frame); }

    UXView* view() { return this; }
    UXView* borderView() const { return nullptr; }
    GFRect canvasBoundsFrame() const { return frame(); }
    bool visible() const noexcept { return _visible; }
    void setVisible(bool on) { _visible = on; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXOverscrollImageView() = default;

private:
    bool _visible = false;
};
