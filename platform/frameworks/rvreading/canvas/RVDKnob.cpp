/*
 * Keeps a knob's position in its rep's natural points and converts it through the rep and canvas
 * on demand, both to place the layer and to test a touch. The layer is made on the first call to
 * layer(); until then a new position is only stored. Placement and hit testing both need mRep, a
 * plain pointer that can be null, so each checks it before converting.
 */
#include "RVDKnob.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(RVDKnob);

Ref<RVDKnob> RVDKnob::makeWithPosition_tag_onRep(GFPoint position, uint64_t tag, RVDRep* rep) {
    Ref<RVDKnob> knob = adopt(new RVDKnob());
    knob->setUp(position, tag, rep);
    return knob;
}

void RVDKnob::setUp(GFPoint position, uint64_t tag, RVDRep* rep) {
    _position = position;
    _tag = tag;
    mRep = rep;
}

RVDKnob::~RVDKnob() = default;

void RVDKnob::setPosition(GFPoint position) {
    _position = position;
    updateLayerPosition();
}

UXLayer* RVDKnob::layer() {
    if (!_layer) {
        _layer = RVDNoDefaultImplicitActionLayer::make();
        _layer->setBounds({{0, 0}, {kDiameter, kDiameter}});
        _layer->setCornerRadius(kDiameter / 2);
        _layer->setBackgroundColor(GFColor::makeRGB(0.26, 0.42, 0.95, 1));
        // Positions set before this point moved nothing, as there was no layer yet, so the new
        // layer is placed now.
        updateLayerPosition();
    }
    return _layer.get();
}

void RVDKnob::updateLayerPosition() {
    if (!_layer || !mRep) return;
    RVDCanvas* canvas = mRep->canvas();
    const GFPoint unscaled = mRep->convertNaturalPointToUnscaledCanvas(_position);
    const GFPoint bounds = canvas ? canvas->convertUnscaledToBoundsPoint(unscaled) : unscaled;
    // Hiding and moving go in one transaction with actions off, so the layer jumps to its place
    // instead of animating behind a finger or a scroll.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    // A position that does not convert to finite numbers hides the layer and leaves its last place
    // alone; the next finite one shows it again.
    _layer->setHidden(!RVDIsFinitePoint(bounds));
    if (RVDIsFinitePoint(bounds)) _layer->setPosition(bounds);
    UXTransaction::commit();
}

// Draws the same colour and diameter as layer() sets, so the two must change together. Null when
// no bitmap context can be made.
Ref<GFImage> RVDKnob::knobImage() const {
    Ref<GFContext> context = GFContext::makeBitmap(GFSize{kDiameter, kDiameter}, 2, GFBitmapFormat::RGBA, true);
    if (!context) return nullptr;
    context->setFillColorRGBA(0.26, 0.42, 0.95, 1);
    context->fillEllipseInRect({{0, 0}, {kDiameter, kDiameter}});
    return context->makeImage();
}

bool RVDKnob::isHitByUnscaledPoint_andRep_returningDistance(GFPoint point, RVDRep* rep, double* distance) const {
    if (!rep || rep != mRep || !RVDIsFinitePoint(point)) return false;
    const GFPoint at = rep->convertNaturalPointToUnscaledCanvas(_position);
    if (!RVDIsFinitePoint(at)) return false;
    RVDCanvas* canvas = rep->canvas();
    // Distances here are in unscaled points, so the screen radius is divided by the view scale: 22
    // becomes 11 at scale 2 and 44 at scale 0.5. Without a canvas the scale counts as 1.
    const GFFloat radius = kHitRadius / (canvas ? canvas->viewScale() : 1);
    const double d = std::hypot(point.x - at.x, point.y - at.y);
    if (d > radius) return false;
    // Written on a hit only; after a miss the caller's value is unchanged.
    if (distance) *distance = d;
    return true;
}

void RVDKnob::obRegister(OBRegistry& r) {
    r.def<RVDKnob, OBObject>("RVDKnob")
        .ivar("mRep", &RVDKnob::mRep)
        .exposed("position", &RVDKnob::position)
        .exposed("setPosition:", &RVDKnob::setPosition)
        .exposed("tag", &RVDKnob::tag)
        .exposed("layer", &RVDKnob::layer)
        .exposed("knobImage", &RVDKnob::knobImage)
        .exposed("isHitByUnscaledPoint:andRep:returningDistance:", &RVDKnob::isHitByUnscaledPoint_andRep_returningDistance);
}
