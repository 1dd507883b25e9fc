/*
 * Draws a shape from its layout's path and its style's properties, and answers hits on the same
 * path. Drawing paints the fill first, then the stroke, then the line ends of an open outline, and
 * each step builds the path again because painting uses it up. The fill runs in its own saved
 * graphics state, since gradients and images clip the context. Two caches, one for the decoded
 * fill picture and one for the flattened outline, are keyed by object identity and renewed when
 * the data or the path is a different object.
 */
#include "RVDShapeRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDResizeKnobTracker.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDShapeLayout.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"

#include <optional>
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDShapeRep);

namespace {

constexpr int32_t kFillProperty = 516, kStrokeProperty = 517, kHeadLineEndProperty = 521, kTailLineEndProperty = 522;

// Gives null for no shape, no style or no object under the property. The pointer is borrowed and
// lasts only while something else, such as the style, holds the object.
OBObject* styleObject(RVDShapeInfo* shape, int32_t property) {
    RVDShapeStyle* style = shape ? shape->shapeStyle() : nullptr;
    return style ? style->objectForProperty(property).object().get() : nullptr;
}

// The style's fill as one colour (a colour fill, a utility or a drawing colour); none otherwise.
Ref<GFColor> fillColor(OBObject* fill) {
    // A colour fill is unwrapped first, so that the colour inside it goes through the two tests
    // below.
    if (auto* colorFill = dynamic_cast<RVDColorFill*>(fill)) fill = colorFill->color().get();
    if (auto* color = dynamic_cast<RVUColor*>(fill)) return color->gfColor();
    if (auto* color = dynamic_cast<GFColor*>(fill)) return Ref<GFColor>(color);
    return nullptr;
}

// The style's stroke (517), when it draws anything.
RVDStroke* strokeOf(RVDShapeInfo* shape) {
    auto* stroke = dynamic_cast<RVDStroke*>(styleObject(shape, kStrokeProperty));
    return stroke && !stroke->isNullStroke() ? stroke : nullptr;
}

}  // namespace

// Changes the context's colour, width, cap, join and dash without restoring them, so a caller that
// goes on drawing has to save the state first.
void RVDShapeRep::strokeCurrentPath(GFContext* context, const RVDStroke& stroke) {
    const RVDStrokePattern* pattern = stroke.pattern();
    context->setStrokeColor(stroke.color()->gfColor());
    context->setLineWidth(stroke.width());
    // A round dash pattern overrides the stroke's own cap.
    context->setLineCap(pattern->isRoundDash() ? GFLineCap::Round : GFLineCap(stroke.cap()));
    context->setLineJoin(GFLineJoin(stroke.join()));
    if (stroke.miterLimit() > 0) context->setMiterLimit(GFFloat(stroke.miterLimit()));
    if (pattern->patternType() == kRVDStrokePatternDash) {
        std::vector<GFFloat> lengths;
        // Dash lengths are in multiples of the stroke's width: a pattern of 2 and 1 on a stroke 4
        // wide gives 8 and 4 points. The phase scales the same way.
        for (double d : pattern->dashes()) lengths.push_back(GFFloat(d * stroke.width()));
        context->setLineDash(GFFloat(pattern->phase() * stroke.width()), lengths);
    }
    context->strokePath();
}

namespace {

// Where an open outline starts and ends, with the direction the line runs at each (from the point before).
struct LineEnds {
    // Both directions point outwards, away from the line, and are not normalised: a line from (0,
    // 0) to (60, 0) has start direction (-60, 0) and end direction (60, 0).
    GFPoint start, startDirection, end, endDirection;
};

std::optional<LineEnds> lineEndsOf(const RVDBezierPath& path) {
    const auto& elements = path.elements();
    // An outline needs a move and at least one more element before it has a direction.
    if (elements.size() < 2 || elements.front().type != RVDBezierPath::RVDMoveTo) return std::nullopt;
    for (const auto& e : elements)
        if (e.type == RVDBezierPath::RVDClosePath) return std::nullopt;  // a closed outline has no ends
    auto endOf = [](const RVDBezierPath::Element& e) { return e.points[2]; };  // every element's end point is last
    const auto& first = elements[1];
    const auto& last = elements.back();
    const GFPoint start = endOf(elements.front()), end = endOf(last);
    // On a curve the line leaves towards its first control point and arrives from its second, so
    // those give the direction, not the far end of the curve.
    const GFPoint afterStart = first.type == RVDBezierPath::RVDCurveTo ? first.points[0] : endOf(first);
    const GFPoint beforeEnd = last.type == RVDBezierPath::RVDCurveTo ? last.points[1] : endOf(elements[elements.size() - 2]);
    return LineEnds{start, {start.x - afterStart.x, start.y - afterStart.y}, end, {end.x - beforeEnd.x, end.y - beforeEnd.y}};
}

void drawLineEnd(GFContext* context, const RVDLineEnd* lineEnd, GFPoint tip, GFPoint direction, const RVDStroke& stroke) {
    Ref<RVDBezierPath> mark = lineEnd ? lineEnd->pathAtPoint_direction_width(tip, direction, stroke.width()) : nullptr;
    if (!mark) return;
    context->beginPath();
    context->addPath(*mark->gfPath());
    if (lineEnd->isFilled()) {
        context->setFillColor(stroke.color()->gfColor());
        context->fillPath();
    } else {
        // The context still has the dash set for the outline, which would break up the mark; the
        // cap and join carry over.
        context->setLineDash(0, {});
        context->setStrokeColor(stroke.color()->gfColor());
        context->setLineWidth(stroke.width());
        context->strokePath();
    }
}

}  // namespace

RVDShapeInfo* RVDShapeRep::shapeInfo() const { return dynamic_cast<RVDShapeInfo*>(info()); }
RVDShapeLayout* RVDShapeRep::shapeLayout() const { return dynamic_cast<RVDShapeLayout*>(layout()); }

void RVDShapeRep::impl_drawInContext(GFContext* context) {
    RVDShapeLayout* l = shapeLayout();
    OBObject* fill = styleObject(shapeInfo(), kFillProperty);
    RVDStroke* stroke = strokeOf(shapeInfo());
    // Checked before the path is asked for, so a shape without fill and stroke costs nothing more.
    if (!l || (!fill && !stroke)) return;
    Ref<RVDBezierPath> path = l->path();
    context->saveGState();
    // The fill goes first, so that the stroke lies over the edge of it.
    if (fill) drawFill(context, *path, fill);
    if (stroke) {
        context->beginPath();
        context->addPath(*path->gfPath());
        strokeCurrentPath(context, *stroke);
        // The tail goes where the path starts and the head where it ends, so the order of the
        // path's points decides which way an arrow faces.
        if (std::optional<LineEnds> ends = lineEndsOf(*path)) {
            drawLineEnd(context, dynamic_cast<RVDLineEnd*>(styleObject(shapeInfo(), kTailLineEndProperty)), ends->start,
                        ends->startDirection, *stroke);
            drawLineEnd(context, dynamic_cast<RVDLineEnd*>(styleObject(shapeInfo(), kHeadLineEndProperty)), ends->end,
                        ends->endDirection, *stroke);
        }
    }
    context->restoreGState();
}

void RVDShapeRep::drawFill(GFContext* context, const RVDBezierPath& path, OBObject* fill) {
    // The clip set for a gradient or an image would otherwise stay and cut off the part of the
    // stroke outside the outline.
    context->saveGState();
    context->beginPath();
    context->addPath(*path.gfPath());
    auto* image = dynamic_cast<RVDImageFill*>(fill);
    fillCurrentPath(context, path.bounds(), fill, image ? fillImage(image) : nullptr);
    context->restoreGState();
}

// Colours are tried first, then gradients, then images. The last two leave their clip in the
// context, so the caller has to save and restore around the call.
void RVDShapeRep::fillCurrentPath(GFContext* context, GFRect bounds, OBObject* fill, GFImage* picture) {
    if (Ref<GFColor> color = fillColor(fill)) {
        context->setFillColor(color);
        context->fillPath();
    } else if (auto* gradient = dynamic_cast<RVDGradient*>(fill)) {
        context->clip();
        gradient->paintRect_inContext(bounds, context);
    } else if (auto* image = dynamic_cast<RVDImageFill*>(fill)) {
        context->clip();
        const auto* mutableFill = dynamic_cast<RVDMutableImageFill*>(image);
        // An image fill without a decoded picture paints nothing. Only a mutable fill has a size
        // of its own to pass on; others pass zero.
        if (picture)
            image->paintRect_inContext_image(bounds, context, *picture, mutableFill ? mutableFill->fillSize() : GFSize{0, 0});
    }
}

GFImage* RVDShapeRep::fillImage(const RVDImageFill* fill) {
    Ref<RVPData> data = fill->imageData();
    if (!data) return nullptr;
    // Decoded once per image, no larger than the shape shows it (at most kMaxDecodedPixels a side).
    if (data.get() != _fillImageData.get()) {
        // Holding the data keeps its address from being used again, which the comparison by
        // pointer relies on. A failed decode is kept too, so it is not tried again at each
        // drawing.
        _fillImageData = data;
        _fillImage = GFImage::makeThumbnail(data->data(), kMaxDecodedPixels);
    }
    return _fillImage.get();
}

GFFloat RVDShapeRep::impl_layerOutset() {
    RVDStroke* stroke = strokeOf(shapeInfo());
    return stroke ? GFFloat(stroke->outset()) : 0;
}

// With a slop of 5, a box of 200 by 100 at the origin takes (-4, 50); with none, a point has to
// lie inside the outline itself. The point is in the rep's natural space, like the path.
bool RVDShapeRep::impl_containsPoint_withSlop(GFPoint point, GFFloat slop) {
    RVDShapeLayout* l = shapeLayout();
    if (!l || !RVDIsFinitePoint(point) || l->geometry()->isEmpty()) return false;
    Ref<RVDBezierPath> path = l->path();
    // Flattening is the costly part, so it is repeated only when the layout gives a different path
    // object; holding the old path keeps the comparison valid.
    if (path != _hitPath) {
        _hitPath = path;
        _hitPathBounds = path->bounds();
        // The limit allows the greatest number of elements, each with a curve's full count of
        // segments.
        _hitPolygons = path->flattenedSubpaths(RVDBezierPath::kMaxElementCount * RVDBezierPath::kCurveSegments);
    }
    if (GFRectIsNull(_hitPathBounds)) return false;
    // Within the slop the outline's box, grown by it, counts.
    if (slop > 0) return GFRectContainsPoint(GFRectInset(_hitPathBounds, -slop, -slop), point);
    // The box is tested first, which spares the polygon test for points well outside.
    return GFRectContainsPoint(_hitPathBounds, point) && RVDBezierPath::polygonsContainPoint(_hitPolygons, point);
}

std::vector<Ref<OBObject>> RVDShapeRep::impl_createKnobs() { return RVDMakeStandardKnobs(this); }

void RVDShapeRep::obRegister(OBRegistry& r) {
    r.def<RVDShapeRep, RVDRep>("RVDShapeRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDShapeRep())); })
        .exposed("shapeInfo", &RVDShapeRep::shapeInfo)
        .dispatched("shouldCreateKnobs", &RVDShapeRep::impl_shouldCreateKnobs)
        .dispatched("createKnobs", &RVDShapeRep::impl_createKnobs)
        .exposed("shapeLayout", &RVDShapeRep::shapeLayout)
        .dispatched("drawInContext:", &RVDShapeRep::impl_drawInContext)
        .dispatched("layerOutset", &RVDShapeRep::impl_layerOutset)
        .dispatched("containsPoint:withSlop:", &RVDShapeRep::impl_containsPoint_withSlop);
}
