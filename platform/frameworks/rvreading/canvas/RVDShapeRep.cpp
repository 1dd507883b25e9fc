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
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDShapeRep);

namespace {
// The style's fill (516) as a colour: a utility colour or a drawing colour; none otherwise.
Ref<GFColor> fillColor(RVDShapeInfo* shape) {
    RVDShapeStyle* style = shape ? shape->shapeStyle() : nullptr;
    if (!style) return nullptr;
    Ref<OBObject> fill = style->objectForProperty(516).object();
    if (auto* color = dynamic_cast<RVUColor*>(fill.get())) return color->gfColor();
    if (auto* color = dynamic_cast<GFColor*>(fill.get())) return Ref<GFColor>(color);
    return nullptr;
}

// The style's stroke (517), when it draws anything.
RVDStroke* strokeOf(RVDShapeInfo* shape) {
    RVDShapeStyle* style = shape ? shape->shapeStyle() : nullptr;
    auto* stroke = style ? dynamic_cast<RVDStroke*>(style->objectForProperty(517).object().get()) : nullptr;
    return stroke && !stroke->isNullStroke() ? stroke : nullptr;
}

}  // namespace

void RVDShapeRep::strokeCurrentPath(GFContext* context, const RVDStroke& stroke) {
    const RVDStrokePattern* pattern = stroke.pattern();
    context->setStrokeColor(stroke.color()->gfColor());
    context->setLineWidth(stroke.width());
    context->setLineCap(pattern->isRoundDash() ? GFLineCap::Round : GFLineCap(stroke.cap()));
    context->setLineJoin(GFLineJoin(stroke.join()));
    if (pattern->patternType() == kRVDStrokePatternDash) {
        std::vector<GFFloat> lengths;
        for (double d : pattern->dashes()) lengths.push_back(GFFloat(d * stroke.width()));
        context->setLineDash(GFFloat(pattern->phase() * stroke.width()), lengths);
    }
    context->strokePath();
}

RVDShapeInfo* RVDShapeRep::shapeInfo() const { return dynamic_cast<RVDShapeInfo*>(info()); }
RVDShapeLayout* RVDShapeRep::shapeLayout() const { return dynamic_cast<RVDShapeLayout*>(layout()); }

void RVDShapeRep::impl_drawInContext(GFContext* context) {
    RVDShapeLayout* l = shapeLayout();
    Ref<GFColor> fill = fillColor(shapeInfo());
    RVDStroke* stroke = strokeOf(shapeInfo());
    if (!l || (!fill && !stroke)) return;
    context->saveGState();
    if (fill) {
        context->beginPath();
        context->addPath(*l->path()->gfPath());
        context->setFillColor(fill);
        context->fillPath();
    }
    if (stroke) {
        context->beginPath();
        context->addPath(*l->path()->gfPath());
        strokeCurrentPath(context, *stroke);
    }
    context->restoreGState();
}

GFFloat RVDShapeRep::impl_layerOutset() {
    RVDStroke* stroke = strokeOf(shapeInfo());
    return stroke ? GFFloat(stroke->outset()) : 0;
}

bool RVDShapeRep::impl_containsPoint_withSlop(GFPoint point, GFFloat slop) {
    RVDShapeLayout* l = shapeLayout();
    if (!l || !RVDIsFinitePoint(point) || l->geometry()->isEmpty()) return false;
    Ref<RVDBezierPath> path = l->path();
    if (path != _hitPath) {
        _hitPath = path;
        _hitPathBounds = path->bounds();
        _hitPolygons = path->flattenedSubpaths(RVDBezierPath::kMaxElementCount * RVDBezierPath::kCurveSegments);
    }
    if (GFRectIsNull(_hitPathBounds)) return false;
    // Within the slop the outline's box, grown by it, counts.
    if (slop > 0) return GFRectContainsPoint(GFRectInset(_hitPathBounds, -slop, -slop), point);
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
