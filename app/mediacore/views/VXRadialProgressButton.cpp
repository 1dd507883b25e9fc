/*
 * Draws a button as a thin ring, a thicker progress arc along its inside and an image in the
 * centre. Setters that change the look store the value and ask for a redraw; impl_drawRect then
 * reads the progress, colour and selected state afresh. The arc starts at twelve o'clock, and
 * endAngleForProgress decides where it stops.
 */
#include "app/mediacore/views/VXRadialProgressButton.h"

#include "app/mediacore/views/VXViewsBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(VXRadialProgressButton);

namespace {
// Twelve o'clock, because y runs downwards in the view.
constexpr double kStartAngle = -std::numbers::pi / 2;
// Just short of three half-turns, so that a full ring still draws.
constexpr double kFullRingEndAngle = 4.707676591404304;
constexpr GFFloat kRingSide = 25;
// The ring's radius of 12.5 less half the arc's width, 1.25, so the arc's outer edge meets the
// ring's line.
constexpr GFFloat kArcRadius = 11.25;
constexpr GFFloat kArcWidth = 2.5;
}  // namespace

void VXRadialProgressButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("initWithFrame:"), frame);
    _centerImageNormal = vxViewsImage("downloadProgressButton");
    _centerImageSelected = vxViewsImage("downloadProgressButtonPause");
    _showImages = true;
    setShowsTouchWhenHighlighted(true);
}

// Stores the value unclamped. Drawing copes with the extremes: zero or less shows no arc, and 1 or
// more shows the full ring.
void VXRadialProgressButton::setProgress(float progress) {
    if (progress == _progress) return;
    _progress = progress;
    setNeedsDisplay();
}

// Without a colour of its own the button follows the tint colour, looked up at each call.
Ref<UXColor> VXRadialProgressButton::progressColor() const { return _progressColor ? _progressColor : tintColor(); }

void VXRadialProgressButton::setProgressColor(Ref<UXColor> color) {
    // An equal colour counts as no change, even as a different object, which spares masking the
    // images again.
    if (color == _progressColor || (color && _progressColor && color->isEqual(_progressColor.get()))) return;
    _progressColor = std::move(color);
    // The tinted result replaces the stored image, so a later colour is applied to the already
    // masked one. The code reads _progressColor here because the parameter has been moved from.
    if (_centerImageNormal) _centerImageNormal = _centerImageNormal->imageMaskWithColor(_progressColor.get());
    if (_centerImageSelected) _centerImageSelected = _centerImageSelected->imageMaskWithColor(_progressColor.get());
    setNeedsDisplay();
}

void VXRadialProgressButton::setShowImages(bool on) {
    if (on == _showImages) return;
    _showImages = on;
    // The touch highlight goes with the images: hiding them turns it off as well.
    setShowsTouchWhenHighlighted(on);
    setNeedsDisplay();
}

// The offered size is ignored. The button wants the size of its normal background image, or zero
// if it has none.
GFSize VXRadialProgressButton::impl_sizeThatFits(GFSize) {
    Ref<UXImage> background = backgroundImageForState(UXControlStateNormal);
    return background ? background->size() : GFSize{0, 0};
}

void VXRadialProgressButton::drawCenteredImaged(UXImage* image) {
    if (!_showImages || !image) return;
    GFRect b = bounds();
    GFSize s = image->size();
    // Centres the image without scaling: one 20 points wide in bounds of 50 starts 15 points in.
    image->drawAtPoint({b.origin.x + (b.size.width - s.width) / 2, b.origin.y + (b.size.height - s.height) / 2});
}

double VXRadialProgressButton::endAngleForProgress(float progress) {
    // A quarter gives -pi/2 + pi/2 = 0, three o'clock, and a half gives pi/2, the bottom. From 1
    // upwards the fixed end angle applies, since a true full turn would end at the very angle
    // where it began.
    return progress >= 1 ? kFullRingEndAngle : kStartAngle + 2 * std::numbers::pi * double(progress);
}

void VXRadialProgressButton::impl_drawRect(GFRect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return;
    GFRect b = bounds();
    GFPoint c{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    Ref<UXColor> color = progressColor();
    // Colour, line widths and cap are changed below; the matching restore undoes them before the
    // centre image is drawn.
    context->saveGState();
    if (color) context->setStrokeColor(color->gfColor());
    context->setLineWidth(1);
    // The thin ring is drawn at any progress, so an idle button still shows its outline.
    context->strokeEllipseInRect({{c.x - kRingSide / 2, c.y - kRingSide / 2}, {kRingSide, kRingSide}});
    if (_progress > 0) {
        context->beginPath();
        // This is the point where the arc begins, so no extra line joins the two.
        context->moveToPoint(c.x, c.y - kArcRadius);
        // The view draws y down, so the drawing layer's clockwise runs clockwise on the screen.
        context->addArc(c.x, c.y, kArcRadius, kStartAngle, endAngleForProgress(_progress), false);
        // A butt cap ends the stroke exactly at its angle; a round or square one would show more
        // progress than there is.
        context->setLineCap(GFLineCap::Butt);
        context->setLineWidth(kArcWidth);
        context->strokePath();
    }
    context->restoreGState();
    // Drawn last, so the image lies over the ring, and chosen at each redraw from the selected
    // state.
    drawCenteredImaged(isSelected() ? _centerImageSelected.get() : _centerImageNormal.get());
}

// Background and content rectangles are both bound to impl_boundsRect, so the two selectors share
// one answer.
void VXRadialProgressButton::obRegister(OBRegistry& r) {
    r.def<VXRadialProgressButton, UXButton>("VXRadialProgressButton")
        .classMethod("minimumBoundingBox", &VXRadialProgressButton::minimumBoundingBox)
        .ivar("_progressColor", &VXRadialProgressButton::_progressColor)
        .ivar("_progress", &VXRadialProgressButton::_progress, "f")
        .ivar("_centerImageNormal", &VXRadialProgressButton::_centerImageNormal)
        .ivar("_centerImageSelected", &VXRadialProgressButton::_centerImageSelected)
        .ivar("_showImages", &VXRadialProgressButton::_showImages)
        .property("progress", &VXRadialProgressButton::progress, &VXRadialProgressButton::setProgress)
        .property("progressColor", &VXRadialProgressButton::progressColor, &VXRadialProgressButton::setProgressColor)
        .property("showImages", &VXRadialProgressButton::showImages, &VXRadialProgressButton::setShowImages)
        .property("centerImageNormal", &VXRadialProgressButton::centerImageNormal,
                  &VXRadialProgressButton::setCenterImageNormal)
        .property("centerImageSelected", &VXRadialProgressButton::centerImageSelected,
                  &VXRadialProgressButton::setCenterImageSelected)
        .exposed("drawCenteredImaged:", &VXRadialProgressButton::drawCenteredImaged)
        .dispatched("initWithFrame:", &VXRadialProgressButton::impl_initWithFrame)
        .dispatched("drawRect:", &VXRadialProgressButton::impl_drawRect)
        .dispatched("sizeThatFits:", &VXRadialProgressButton::impl_sizeThatFits)
        .dispatched("backgroundRectForBounds:", &VXRadialProgressButton::impl_boundsRect)
        .dispatched("contentRectForBounds:", &VXRadialProgressButton::impl_boundsRect);
}
