/*
 * Draws a small preview of a shadow: a black rect moved along the shadow's angle, then a white
 * tile on top. Setting a shadow only marks the view for display, and its values are read when it
 * draws. The geometry is a static function of its arguments, so it can be checked without drawing.
 */
#include "RVDShadowSwatch.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/ui/UXGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(RVDShadowSwatch);

namespace {
constexpr GFFloat kInset = 6;
}

Ref<RVDShadowSwatch> RVDShadowSwatch::make(GFRect frame) { return makeWithFrame<RVDShadowSwatch>(frame); }

RVDShadowSwatch::~RVDShadowSwatch() = default;

void RVDShadowSwatch::setShadow(Ref<RVDShadow> shadow) {
    _shadow = std::move(shadow);
    setNeedsDisplay();
}

GFRect RVDShadowSwatch::shadowRectForTile(GFRect tile, double angle, double offset) {
    // For a 40 by 40 tile the limit is 10: an offset of 5 stays 5, and 500 becomes 10. An infinite
    // or NaN offset counts as 0, leaving the shadow right under the tile.
    const double reach = std::min({std::isfinite(offset) ? std::abs(offset) : 0.0, tile.size.width / 4, tile.size.height / 4});
    const double radians = (std::isfinite(angle) ? angle : 0) * std::numbers::pi / 180;
    // The vertical part is subtracted because y grows downwards: at 90 degrees a reach of 5 takes
    // y from 10 to 5.
    return {{tile.origin.x + reach * std::cos(radians), tile.origin.y - reach * std::sin(radians)}, tile.size};
}

void RVDShadowSwatch::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    const GFRect b = bounds();
    const GFRect tile{{b.origin.x + kInset, b.origin.y + kInset}, {std::max<GFFloat>(0, b.size.width - 2 * kInset), std::max<GFFloat>(0, b.size.height - 2 * kInset)}};
    if (_shadow && _shadow->isEnabled()) {
        c->setFillColorRGBA(0, 0, 0, GFFloat(_shadow->opacity()));
        c->fillRect(shadowRectForTile(tile, _shadow->angle(), _shadow->offset()));
    }
    // The tile is filled after the shadow and covers the overlap, so only the strip that sticks
    // out remains visible.
    c->setFillColorRGBA(1, 1, 1, 1);
    c->fillRect(tile);
}

void RVDShadowSwatch::obRegister(OBRegistry& r) {
    r.def<RVDShadowSwatch, UXView>("RVDShadowSwatch")
        .factory([] { return Ref<OBObject>(RVDShadowSwatch::make()); })
        .function("shadow", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<RVDShadowSwatch*>(self)->shadow()); })
        .function("setShadow:", +[](OBObject* self, OBSel, OBObject* shadow) {
            static_cast<RVDShadowSwatch*>(self)->setShadow(Ref<RVDShadow>(dynamic_cast<RVDShadow*>(shadow)));
        })
        .dispatched("drawRect:", &RVDShadowSwatch::impl_drawRect);
}
