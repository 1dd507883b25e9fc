#pragma once
// A shadow inspector's swatch: a small square that shows one shadow (its angle,
// offset, blur, opacity and colour) under a white tile; no shadow, or a disabled
// one, shows the tile alone.

#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/ui/UXView.h"

class RVDShadowSwatch : public UXView {
public:
    static constexpr GFFloat kSide = 44;

    static Ref<RVDShadowSwatch> swatchWithShadow(RVDShadow* shadow);  // "swatchWithShadow:"
    RVDShadowSwatch() = default;
    ~RVDShadowSwatch() override;

    Ref<RVDShadow> shadow() const;  // "shadow"
    void setShadow(RVDShadow* shadow);  // "setShadow:"
    // The tile the shadow falls from.
    UXLayer* tileLayer() const noexcept { return _tile.get(); }

    static void obRegister(OBRegistry&);

private:
    void applyShadow();
    Ref<RVDShadow> _shadow;
    Ref<UXLayer> _tile;
};
