#pragma once
// A swatch of a shadow in the shadow inspector: a white tile with the shadow
// drawn beneath it, cast along the shadow's angle by its offset (scaled down to
// the tile) at its opacity. No shadow, or a disabled one, draws the tile alone.

#include "platform/ui/UXView.h"

class OBRegistry;
#include "platform/frameworks/rvreading/values/RVDShadow.h"

class RVDShadowSwatch : public UXView {
public:
    static Ref<RVDShadowSwatch> make(GFRect frame = GFRectZero);
    ~RVDShadowSwatch() override;

    RVDShadow* shadow() const noexcept { return _shadow.get(); }  // "shadow"
    void setShadow(Ref<RVDShadow> shadow);                         // "setShadow:"
    // Where the shadow falls behind a tile of the rect: the rect moved along the angle (degrees,
    // counter-clockwise from the right, y down) by the offset, at most a quarter of the tile.
    static GFRect shadowRectForTile(GFRect tile, double angle, double offset);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVDShadowSwatch() = default;

private:
    void impl_drawRect(GFRect rect);

    Ref<RVDShadow> _shadow;
};
