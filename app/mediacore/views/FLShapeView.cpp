/*
 * Presents a shape layer as a view: the path, colours and line width live in the layer, and the
 * view converts colours between the toolkit's type and the drawing type on the way in and out.
 * Fill and stroke can each follow the view's tint. A change to the tint, to a follow flag or to
 * the alpha setting runs the sync methods, which write the tint into the layer where the matching
 * flag is on.
 */
#include "app/mediacore/views/FLShapeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXShapeLayer.h"

OB_REGISTERS(FLShapeView);

namespace {
// Null passes through in both directions, so clearing a colour on the view clears it on the layer
// too.
Ref<UXColor> toolkitColor(const Ref<GFColor>& color) { return color ? UXColor::colorWithGFColor(color) : nullptr; }
Ref<GFColor> drawingColor(const Ref<UXColor>& color) { return color ? color->gfColor() : nullptr; }
}  // namespace

// Makes the view's backing layer a shape layer. The unchecked cast in shapeLayer() depends on
// this, so a subclass that names another layer class must pick one derived from UXShapeLayer.
OBClass* FLShapeView::layerClass() { return obClassOf<UXShapeLayer>(); }
UXShapeLayer* FLShapeView::shapeLayer() const { return static_cast<UXShapeLayer*>(layer()); }

const Ref<GFPath>& FLShapeView::path() const { return shapeLayer()->path(); }
void FLShapeView::setPath(Ref<GFPath> path) { shapeLayer()->setPath(std::move(path)); }
Ref<UXColor> FLShapeView::fillColor() const { return toolkitColor(shapeLayer()->fillColor()); }
// While the fill follows the tint, a colour set here lasts only until the next sync writes the
// tint over it.
void FLShapeView::setFillColor(Ref<UXColor> color) { shapeLayer()->setFillColor(drawingColor(color)); }
Ref<UXColor> FLShapeView::strokeColor() const { return toolkitColor(shapeLayer()->strokeColor()); }
void FLShapeView::setStrokeColor(Ref<UXColor> color) { shapeLayer()->setStrokeColor(drawingColor(color)); }
GFFloat FLShapeView::lineWidth() const { return shapeLayer()->lineWidth(); }
void FLShapeView::setLineWidth(GFFloat width) { shapeLayer()->setLineWidth(width); }

void FLShapeView::setFillColorUsesTintColor(bool on) {
    _fillColorUsesTintColor = on;
    // The flag is stored first because the sync reads it. Turning it off leaves the last tint in
    // place, since the earlier fill colour is not kept.
    _syncFillColor();
}

void FLShapeView::setStrokeColorUsesTintColor(bool on) {
    _strokeColorUsesTintColor = on;
    _syncStrokeColor();
}

// Either colour may be following the tint, so both are synced; a sync does nothing while its flag
// is off.
void FLShapeView::setIgnoresTintColorAlpha(bool on) {
    _ignoresTintColorAlpha = on;
    _syncFillColor();
    _syncStrokeColor();
}

// The layer holds a copy of the tint and not a link to it, so without this step a following shape
// would keep the old colour.
void FLShapeView::impl_tintColorDidChange() {
    _syncFillColor();
    _syncStrokeColor();
}

Ref<UXColor> FLShapeView::_tintColorToUse() const {
    Ref<UXColor> tint = tintColor();
    // With the flag on, a tint at alpha 0.4 gives the same colour at alpha 1. A null tint is
    // returned as it is, and the sync then clears the layer's colour.
    return (tint && _ignoresTintColorAlpha) ? tint->colorWithAlphaComponent(1) : tint;
}

void FLShapeView::_syncFillColor() {
    if (_fillColorUsesTintColor) setFillColor(_tintColorToUse());
}

void FLShapeView::_syncStrokeColor() {
    // Goes through the public setter, so the tint gets the same conversion as a colour set by a
    // caller.
    if (_strokeColorUsesTintColor) setStrokeColor(_tintColorToUse());
}

void FLShapeView::obRegister(OBRegistry& r) {
    r.def<FLShapeView, UXView>("FLShapeView")
        .classMethod("layerClass", &FLShapeView::layerClass)
        .ivar("_fillColorUsesTintColor", &FLShapeView::_fillColorUsesTintColor)
        .ivar("_strokeColorUsesTintColor", &FLShapeView::_strokeColorUsesTintColor)
        .ivar("_ignoresTintColorAlpha", &FLShapeView::_ignoresTintColorAlpha)
        .property("path", &FLShapeView::path, &FLShapeView::setPath)
        .property("fillColor", &FLShapeView::fillColor, &FLShapeView::setFillColor)
        .property("strokeColor", &FLShapeView::strokeColor, &FLShapeView::setStrokeColor)
        .property("lineWidth", &FLShapeView::lineWidth, &FLShapeView::setLineWidth)
        .property("fillColorUsesTintColor", &FLShapeView::fillColorUsesTintColor, &FLShapeView::setFillColorUsesTintColor)
        .property("strokeColorUsesTintColor", &FLShapeView::strokeColorUsesTintColor,
                  &FLShapeView::setStrokeColorUsesTintColor)
        .property("ignoresTintColorAlpha", &FLShapeView::ignoresTintColorAlpha, &FLShapeView::setIgnoresTintColorAlpha)
        .exposed("_tintColorToUse", &FLShapeView::_tintColorToUse)
        .exposed("_syncFillColor", &FLShapeView::_syncFillColor)
        .exposed("_syncStrokeColor", &FLShapeView::_syncStrokeColor)
        .dispatched("tintColorDidChange", &FLShapeView::impl_tintColorDidChange);
}
