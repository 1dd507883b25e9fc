/*
 * Shows a shadow by copying its values to the layer of a small white tile. Both the named maker
 * and the setter end in the same apply step, which reads the shadow at that moment; a later change
 * to it needs another set.
 */
#include "RVDShadowSwatch.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(RVDShadowSwatch);

RVDShadowSwatch::~RVDShadowSwatch() = default;

Ref<RVDShadowSwatch> RVDShadowSwatch::swatchWithShadow(RVDShadow* shadow) {
    Ref<RVDShadowSwatch> swatch = makeWithFrame<RVDShadowSwatch>({{0, 0}, {kSide, kSide}});
    swatch->setShadow(shadow);
    return swatch;
}

Ref<RVDShadow> RVDShadowSwatch::shadow() const { return _shadow; }

void RVDShadowSwatch::setShadow(RVDShadow* shadow) {
    _shadow = Ref<RVDShadow>(shadow);
    applyShadow();
}

void RVDShadowSwatch::applyShadow() {
    // Made on first use, then reused with new values.
    if (!_tile) {
        _tile = UXLayer::make();
        _tile->setBackgroundColor(GFColor::makeGray(1));
        layer()->addSublayer(_tile.get());
    }
    // A side of 44 gives an inset of 11 and a tile of 22, leaving a margin for the shadow to fall
    // on.
    const GFFloat inset = kSide / 4;
    _tile->setFrame({{inset, inset}, {kSide - 2 * inset, kSide - 2 * inset}});
    if (!_shadow || !_shadow->isEnabled()) {
        _tile->setShadowOpacity(0);
        return;
    }
    // The angle is the way the shadow falls, counter-clockwise from the right (315 is down and right); y grows downwards.
    const double radians = _shadow->angle() * std::numbers::pi / 180;
    // For angle 315 and offset 10, this gives about (7.1, 7.1): right and down.
    _tile->setShadowOffset({_shadow->offset() * std::cos(radians), -_shadow->offset() * std::sin(radians)});
    _tile->setShadowRadius(_shadow->radius());
    _tile->setShadowOpacity(float(_shadow->opacity()));
    _tile->setShadowColor(_shadow->color()->gfColor());
}

void RVDShadowSwatch::obRegister(OBRegistry& r) {
    r.def<RVDShadowSwatch, UXView>("RVDShadowSwatch")
        .factory([] { return Ref<OBObject>(swatchWithShadow(nullptr)); })
        .classMethod("swatchWithShadow:", &RVDShadowSwatch::swatchWithShadow)
        .exposed("shadow", &RVDShadowSwatch::shadow)
        .exposed("setShadow:", &RVDShadowSwatch::setShadow);
}
