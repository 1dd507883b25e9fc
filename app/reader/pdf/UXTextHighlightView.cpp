/*
 * Draws a highlight in one of two ways, chosen at drawing time by whether any shapes are stored.
 * Setting rectangles or quadrilaterals first works out a frame for the view in its superview's
 * space, then stores the shapes relative to that frame's origin. Any change of frame discards the
 * stored shapes, because their coordinates hold only for the origin they were computed from. The
 * corner radius and the inverted flag take part in working out the frame, so they have to be set
 * before the shapes; changing them later only redraws.
 */
#include "app/reader/pdf/UXTextHighlightView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXTextHighlightView);

namespace {

// Shapes are drawn only once exactly this many corner radii are set. Just their number is checked:
// the rounding itself comes from _cornerRadius.
constexpr size_t kRequiredRadii = 4;

// Needs at least one point, since the first one seeds the box; setQuads_boundaryRect turns away
// fewer than four before calling it.
GFRect boundingBox(const std::vector<GFPoint>& points) {
    GFFloat minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const GFPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

// The frame the shapes need: their box grown by `grow`, within the boundary, or the boundary when inverted.
GFRect shapesFrame(GFRect box, GFFloat grow, GFRect boundary, bool inverted) {
    if (inverted) return boundary;
    return GFRectIntersection(GFRectInset(box, -grow, -grow), boundary);
}

}  // namespace

Ref<UXColor> UXTextHighlightView::invertedDimColor() {
    return UXColor::colorWithRed_green_blue_alpha(26 / 255.0, 26 / 255.0, 26 / 255.0, 0.3);
}

void UXTextHighlightView::cleanUp() {
    _innerBounds.clear();
    _innerQuads.clear();
}

void UXTextHighlightView::setColor(Ref<UXColor> color) {
    _color = std::move(color);
    setNeedsDisplay();
}

void UXTextHighlightView::setBorderColor(Ref<UXColor> color) {
    _borderColor = std::move(color);
    setNeedsDisplay();
}

void UXTextHighlightView::setCornerRadius(float radius) {
    _cornerRadius = radius;
    setNeedsDisplay();
}

void UXTextHighlightView::setCornerRadii(std::vector<GFSize> radii) {
    _cornerRadii = std::move(radii);
    setNeedsDisplay();
}

// With a radius of 2 and a boundary 45 wide and 100 high from the origin, rectangles (10, 10, 20,
// 10) and (10, 30, 40, 10) unite to (10, 10, 40, 30), grow to (8, 8, 44, 34) and are cut to (8, 8,
// 37, 34). An empty list hides the highlight by giving the view a zero frame.
void UXTextHighlightView::setFrames_boundaryRect(const std::vector<GFRect>& frames, GFRect boundary) {
    cleanUp();
    if (frames.empty()) {
        setFrame(GFRectZero);
        return;
    }
    GFRect box = frames[0];
    for (const GFRect& r : frames) box = GFRectUnion(box, r);
    GFRect frame = shapesFrame(box, _cornerRadius, boundary, _invertHighlight);
    // Shapes wholly outside the boundary leave a null intersection, whose origin must not be used
    // for the offsets below.
    if (GFRectIsNull(frame)) frame = GFRectZero;
    setFrame(frame);  // cleans up again: the shapes follow
    for (const GFRect& r : frames) _innerBounds.push_back(GFRectOffset(r, -frame.origin.x, -frame.origin.y));
    setNeedsDisplay();
}

void UXTextHighlightView::setQuads_boundaryRect(const std::vector<GFPoint>& points, GFRect boundary) {
    cleanUp();
    if (points.size() < 4) {
        setFrame(GFRectZero);
        return;
    }
    // Quadrilaterals are outlined with a line of 4 radii, half of which falls outside their edges,
    // so the box must grow by more than the rectangles' one radius or the outline would be cut
    // off.
    GFRect frame = shapesFrame(boundingBox(points), 4 * _cornerRadius, boundary, _invertHighlight);
    if (GFRectIsNull(frame)) frame = GFRectZero;
    setFrame(frame);
    // Whole quadrilaterals only.
    const size_t whole = points.size() / 4 * 4;
    // Ten points make whole 8, so the last two are not stored. The shapes go in after setFrame,
    // which would otherwise clear them.
    for (size_t i = 0; i < whole; ++i) _innerQuads.push_back({points[i].x - frame.origin.x, points[i].y - frame.origin.y});
    setNeedsDisplay();
}

// The clip is in the superview's space; invertedClip converts it when drawing. The frame stays as
// it is, so shapes set earlier keep the frame of the former mode until they are set again.
void UXTextHighlightView::setInvertHighlight_clipRect(bool invert, GFRect clip) {
    _invertHighlight = invert;
    _invertedHighlightClipRect = clip;
    setNeedsDisplay();
}

void UXTextHighlightView::impl_setFrame(GFRect frame) {
    cleanUp();
    // The superclass does the actual move; sending setFrame: to this class instead would come
    // straight back here.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    setNeedsDisplay();
}

// The bar's height is taken off a different side for each orientation: off the top or bottom in
// portrait, but off the width in landscape, where the window's own axes do not turn.
GFRect UXTextHighlightView::windowBoundsLessStatusBar(GFRect window, GFFloat b, int64_t orientation) {
    switch (orientation) {
        case UXInterfaceOrientationPortrait: return GFRectMake(window.origin.x, window.origin.y + b, window.size.width, window.size.height - b);
        case UXInterfaceOrientationPortraitUpsideDown: return GFRectMake(window.origin.x, window.origin.y, window.size.width, window.size.height - b);
        case UXInterfaceOrientationLandscapeRight: return GFRectMake(window.origin.x, window.origin.y, window.size.width - b, window.size.height);
        case UXInterfaceOrientationLandscapeLeft: return GFRectMake(window.origin.x + b, window.origin.y, window.size.width - b, window.size.height);
        default: return window;  // an unknown orientation cuts nothing
    }
}

// The part of the view in which shapes may be cut out of the dimming, in the view's own
// coordinates. Without a window there is no status bar to allow for, and the view's bounds take
// the window's place.
GFRect UXTextHighlightView::invertedClip() const {
    UXWindow* w = window();
    if (!w) return GFRectIntersection(bounds(), convertRect_fromView(_invertedHighlightClipRect, superview()));
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat barHeight = app ? app->statusBarFrame().size.height : 0;
    const int64_t orientation = UXScreen::mainScreen()->interfaceOrientation();
    // A null source view stands for the window's coordinates.
    GFRect windowRect = convertRect_fromView(windowBoundsLessStatusBar(w->bounds(), barHeight, orientation), nullptr);
    return GFRectIntersection(windowRect, convertRect_fromView(_invertedHighlightClipRect, superview()));
}

void UXTextHighlightView::addShapesPath(GFContext* c) const {
    c->beginPath();
    for (const GFRect& r : _innerBounds) c->addPath(*GFPath::makeWithRoundedRect(r, _cornerRadius, _cornerRadius));
    // Testing i + 3 keeps the four reads inside the vector, and also works for an empty one, where
    // subtracting from the unsigned size would wrap.
    for (size_t i = 0; i + 3 < _innerQuads.size(); i += 4) {
        c->moveToPoint(_innerQuads[i].x, _innerQuads[i].y);
        for (size_t k = 1; k < 4; ++k) c->addLineToPoint(_innerQuads[i + k].x, _innerQuads[i + k].y);
        c->closePath();
    }
}

void UXTextHighlightView::drawShapes(GFContext* c) {
    if (_cornerRadii.size() != kRequiredRadii || !_color) return;
    c->saveGState();
    // Quadrilaterals have sharp corners in the path; this wide outline with round joins is what
    // rounds them. Rectangles are rounded in their path and keep the context's line width.
    if (!_innerQuads.empty()) c->setLineWidth(4 * _cornerRadius);
    c->setLineJoin(GFLineJoin::Round);
    if (!_invertHighlight) {
        // Overlapping shapes must not darken each other: opaque colour inside a layer of the colour's alpha.
        const Ref<GFColor>& color = _color->gfColor();
        // The alpha has to be set before the layer begins, as it applies to the finished layer as
        // a whole. At 0.5, two overlapping fills painted directly would reach 0.75 where they
        // meet.
        c->setAlpha(color->alpha());
        c->beginTransparencyLayer();
        const GFRGBA rgba = color->rgba();
        Ref<GFColor> opaque = GFColor::makeRGB(rgba.red, rgba.green, rgba.blue, 1);
        c->setFillColor(opaque);
        c->setStrokeColor(opaque);
        // The shapes are added once for the fill and again for the stroke, so that the stroke does
        // not depend on a path surviving fillPath.
        addShapesPath(c);
        c->fillPath();
        addShapesPath(c);
        c->strokePath();
        c->endTransparencyLayer();
    } else {
        c->setFillColor(invertedDimColor()->gfColor());
        // The dimming is painted before the clip is set, so it covers the whole view; a shape
        // outside the clip stays dimmed.
        c->fillRect(bounds());
        c->clipToRect(invertedClip());
        // Clear mode erases the dimming under the shapes to full transparency, so the text below
        // shows unchanged.
        c->setBlendMode(GFBlendMode::Clear);
        c->setFillColor(UXColor::clearColor()->gfColor());
        c->setStrokeColor(UXColor::clearColor()->gfColor());
        addShapesPath(c);
        c->fillPath();
        addShapesPath(c);
        c->strokePath();
    }
    c->restoreGState();
}

void UXTextHighlightView::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    // Stored shapes rule out the simple mode even when drawShapes returns without drawing.
    if (!_innerBounds.empty() || !_innerQuads.empty()) {
        drawShapes(c);
        return;
    }
    if (!_color) return;
    c->setFillColor(_color->gfColor());
    c->beginPath();
    c->addPath(*GFPath::makeWithRoundedRect(bounds(), _cornerRadius, _cornerRadius));
    c->fillPath();
    if (_borderColor) {
        c->setStrokeColor(_borderColor->gfColor());
        c->beginPath();
        // The inset keeps the border's line off the edge of the bounds, where its outer half would
        // be cut.
        c->addPath(*GFPath::makeWithRoundedRect(GFRectInset(bounds(), 1, 1), _cornerRadius, _cornerRadius));
        c->strokePath();
    }
}

void UXTextHighlightView::obRegister(OBRegistry& r) {
    using C = UXTextHighlightView;
    r.def<C, UXView>("UXTextHighlightView")
        .exposed("cleanUp", &C::cleanUp)
        .exposed("setColor:", &C::setColor)
        .exposed("setBorderColor:", &C::setBorderColor)
        .exposed("setCornerRadius:", &C::setCornerRadius)
        .exposed("setFrames:boundaryRect:", &C::setFrames_boundaryRect)
        .exposed("setQuads:boundaryRect:", &C::setQuads_boundaryRect)
        .exposed("setInvertHighlight:clipRect:", &C::setInvertHighlight_clipRect)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("drawRect:", &C::impl_drawRect)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest);
}
