/*
 * Draws the callout as the layer's own shape path, with the message in a text sublayer. Sizes are
 * kept unscaled and multiplied by _scale whenever the path, font size or text frame is worked out,
 * so a new scale means a redraw and not a transform. outline() does the geometry for both users:
 * p_updatePath() sets its result on the layer, and the static path method converts it to an engine
 * path. Layers come from make(), since the setters rely on the text layer that setUp() creates.
 */
#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"

#include "app/textbook/model/HXUtilities.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTextLayer.h"

#include <cmath>

OB_REGISTERS(HXWReviewMoreAnswersLayer);

namespace {
// "bezierPathWithGFPath:": the engine's path of the platform's, element by element.
Ref<RVDBezierPath> bezierPathWithGFPath(const GFPath& path) {
    Ref<RVDBezierPath> out = RVDBezierPath::make();
    for (const GFPathElement& e : path.elements()) {
        switch (e.type) {
            case GFPathElementType::MoveToPoint: out->moveToPoint(e.points[0]); break;
            case GFPathElementType::AddLineToPoint: out->lineToPoint(e.points[0]); break;
            case GFPathElementType::AddQuadCurveToPoint: {
                // A quadratic as the cubic through the same points.
                const GFPoint start = out->isEmpty() ? e.points[1] : out->elements().back().points[2];
                const GFPoint c = e.points[0], end = e.points[1];
                // Each control point lies two thirds of the way from its end to the quadratic's
                // control point. From (0, 0) over (3, 3) to (6, 0) they are (2, 2) and (4, 2).
                out->curveToPoint_controlPoint1_controlPoint2(end, {start.x + 2 * (c.x - start.x) / 3, start.y + 2 * (c.y - start.y) / 3},
                                                              {end.x + 2 * (c.x - end.x) / 3, end.y + 2 * (c.y - end.y) / 3});
                break;
            }
            case GFPathElementType::AddCurveToPoint:
                // The platform stores both control points first and the end last, while the
                // engine's call takes the end first.
                out->curveToPoint_controlPoint1_controlPoint2(e.points[2], e.points[0], e.points[1]);
                break;
            case GFPathElementType::CloseSubpath: out->closePath(); break;
        }
    }
    return out;
}

// The callout's outline, clockwise from the top-left corner's end; each side carries a wedge base,
// flat unless it is the wedge's side.
Ref<GFPath> outline(int64_t direction, GFPoint origin, GFSize size, double scale, bool includeWedge) {
    using D = HXWReviewMoreAnswersLayer;
    // Lengths are rounded to whole points after scaling, so at scale 1.25 a wedge height of 17.5
    // becomes 18. The radius further down stays unrounded: 3.5 at scale 1.
    const GFFloat w = std::round(D::kWedgeWidth * scale), h = std::round(D::kWedgeHeight * scale);
    // With no direction or no wedge wanted the depth is 0, so the tip falls back onto the edge and
    // the number of points stays the same.
    const GFFloat d = direction != D::kNone && includeWedge ? h : 0;
    const GFFloat ox = std::round(origin.x * scale), oy = std::round(origin.y * scale);
    const GFFloat W = std::round(size.width * scale), H = std::round(size.height * scale);
    const GFFloat r = GFFloat(D::kCornerRadius * scale);
    Ref<GFPath> p = GFPath::make();
    // The code below works in box coordinates from (0, 0), and the origin is added only here.
    auto at = [&](GFFloat x, GFFloat y) { return GFPoint{ox + x, oy + y}; };
    auto line = [&](GFFloat x, GFFloat y) { p->addLineToPoint(at(x, y)); };
    // The first point is the sharp corner and the second lies on the next side. The arc touches
    // both sides at distance r from the corner.
    auto arc = [&](GFFloat x1, GFFloat y1, GFFloat x2, GFFloat y2) { p->addArcToPoint(at(x1, y1), at(x2, y2), r); };
    p->moveToPoint(at(r, 0));
    // For a 220-wide box at scale 1 the base runs from 98 to 122 with its middle at 110. y grows
    // downwards, so an upward tip has a negative y.
    line((W - w) / 2, 0);
    line(W / 2, direction == D::kUp ? -d : 0);
    line((W + w) / 2, 0);
    line(W - r, 0);
    arc(W, 0, W, r);
    // The base is centred on this side too, at 8 and 32 of a height of 40. A side needs at least
    // 24 + 2 * 3.5 = 31 unscaled, or the base runs into the corners.
    line(W, (H - w) / 2);
    line(direction == D::kRight ? W + d : W, H / 2);
    line(W, (H + w) / 2);
    line(W, H - r);
    arc(W, H, W - r, H);
    line((W + w) / 2, H);
    line(W / 2, direction == D::kDown ? H + d : H);
    line((W - w) / 2, H);
    line(r, H);
    arc(0, H, 0, H - r);
    line(0, (H + w) / 2);
    line(direction == D::kLeft ? -d : 0, H / 2);
    line(0, (H - w) / 2);
    line(0, r);
    // Ends at (r, 0), where the outline began, so closing it adds no visible edge.
    arc(0, 0, r, 0);
    p->closeSubpath();
    return p;
}
}  // namespace

Ref<HXWReviewMoreAnswersLayer> HXWReviewMoreAnswersLayer::make() {
    Ref<HXWReviewMoreAnswersLayer> layer = adopt(new HXWReviewMoreAnswersLayer());
    layer->setUp();
    return layer;
}

void HXWReviewMoreAnswersLayer::setUp() {
    setBackgroundColor(GFColor::clear());
    setFillColor(GFColor::white());
    setLineWidth(1);
    setStrokeColor(GFColor::makeGray(0, 0.1));
    setShadowColor(GFColor::black());
    setShadowOpacity(0.25f);
    setShadowOffset({0, 3});
    setShadowRadius(3);
    // Needs only the box size and the scale, so it can run before the text layer exists.
    p_updatePath();
    _textLayer = UXTextLayer::make();
    _textLayer->setContentsGravity("center");
    _textLayer->setAlignmentMode(std::string(UXAlignmentCenter));
    _textLayer->setString(OBValue(HXLocalizedString("Select more answers.")));
    const GFFloat size = GFFloat(kFontSize * _scale);
    // Only the font's name is handed over, so the size has to be set separately. That is also why
    // setScale() changes just the size.
    _textLayer->setFont(OBValue(UXFont::systemFontOfSize(size)->fontName()));
    _textLayer->setFontSize(size);
    _textLayer->setForegroundColor(GFColor::makeGray(0.3, 1));
    _textLayer->setBackgroundColor(GFColor::clear());
    p_updateTextLayerFrame();
    addSublayer(_textLayer.get());
}

// An equal, zero, negative or non-finite scale is ignored and the old one stays. _scale is stored
// before the two updates because both read it.
void HXWReviewMoreAnswersLayer::setScale(double scale) {
    if (scale == _scale || !std::isfinite(scale) || scale <= 0) return;
    _scale = scale;
    _textLayer->setFontSize(GFFloat(kFontSize * scale));
    p_updatePath();
    p_updateTextLayerFrame();
}

void HXWReviewMoreAnswersLayer::setContentsScale(GFFloat scale) {
    UXLayer::setContentsScale(scale);
    // The text layer takes the new value before its frame is set again, as the frame is rounded
    // for that layer's contents scale.
    _textLayer->setContentsScale(scale);
    p_updateTextLayerFrame();
}

// The wedge hangs below the box and is not part of _layerSize: at scale 1 the path is 54 high for
// a box of 40.
void HXWReviewMoreAnswersLayer::p_updatePath() { setPath(outline(kDown, {0, 0}, _layerSize, _scale, true)); }

void HXWReviewMoreAnswersLayer::p_updateTextLayerFrame() {
    if (!_textLayer) return;
    // The inset is taken before scaling and so grows with it. The frame is (10, 10, 200, 20) at
    // scale 1 and (20, 20, 400, 40) at scale 2.
    const GFRect inset = GFRectInset({{0, 0}, _layerSize}, kTextInset, kTextInset);
    const GFRect scaled{{GFFloat(inset.origin.x * _scale), GFFloat(inset.origin.y * _scale)},
                        {GFFloat(inset.size.width * _scale), GFFloat(inset.size.height * _scale)}};
    _textLayer->setFrame(RVDRoundedRectForScale(scaled, _textLayer->contentsScale()));
}

// Static, so an outline for any side can be had without a layer. The layer itself draws only the
// downward one.
Ref<RVDBezierPath> HXWReviewMoreAnswersLayer::p_pathWithDirection_origin_size_scale_includeWedge(int64_t direction, GFPoint origin,
                                                                                               GFSize size, double scale,
                                                                                               bool includeWedge) {
    return bezierPathWithGFPath(*outline(direction, origin, size, scale, includeWedge));
}

void HXWReviewMoreAnswersLayer::obRegister(OBRegistry& r) {
    using C = HXWReviewMoreAnswersLayer;
    // The factory goes through make(), so a layer created by way of the registry has its path and
    // text as well.
    r.def<C, RVDNoDefaultImplicitActionShapeLayer>("HXWReviewMoreAnswersLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("scale", &C::scale)
        .exposed("setScale:", &C::setScale)
        .exposed("layerSize", &C::layerSize)
        .exposed("textLayer", &C::textLayer)
        .exposed("setContentsScale:", &C::setContentsScale);
}
