/*
 * Draws a layer and its descendants by recursion, back to front. renderLayer copies a layer's
 * properties, puts its shadow down and then takes one of three routes: drawBody straight into the
 * context, renderGroup when opacity, a mask, filters or a blend mode must act on the finished
 * picture, or renderFade while a fade runs. drawBody paints the layer's own parts and returns to
 * renderLayer through drawSublayers, with renderInPlane between them for sublayers in perspective.
 * A Pass carries the target context and the backdrop source down the recursion. Measuring and
 * drawing both walk sublayers through forEachPlacedSublayer, so they agree on which ones show and
 * where.
 */
#include "platform/ui/UXLayerRenderer.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXLayerTransition.h"

#include <algorithm>
#include <cmath>

namespace {

// Offscreen groups larger than this (pixels a side) are drawn without the group.
constexpr double UXMaximumGroupSide = 8192;

// Passed by const reference down the recursion; a new one is made for each offscreen bitmap,
// because context and toSource have to change together.
struct Pass {
    GFContext& context;
    bool presentation;
    // The bitmap the whole tree goes into, which backdrops read, and the map from this
    // context's device space to that one's; null inside a plane drawn in perspective.
    GFContext* source = nullptr;
    // Identity is right for the outermost pass, where the context drawn into is the source itself.
    GFAffineTransform toSource = GFAffineTransformIdentity;
};

// The pass for an offscreen bitmap whose user space is, right now, the outer one's.
Pass within(const Pass& outer, GFContext& offscreen, bool keepsSource = true) {
    // The inner pass starts with no source, so returning early here is what turns backdrops off
    // below it.
    Pass inner{offscreen, outer.presentation};
    if (!keepsSource || !outer.source) return inner;
    inner.source = outer.source;
    // Applied left to right: offscreen device space back to the shared user space, on to the outer
    // context's device space, then to the source. Both matrices are read now, so the call has to
    // come while the two user spaces still coincide, before either context is transformed further.
    inner.toSource = GFAffineTransformConcat(
        GFAffineTransformConcat(GFAffineTransformInvert(offscreen.ctm()), outer.context.ctm()), outer.toSource);
    return inner;
}

// Returns a copy, so a caller such as renderLayer can change opacity without touching the layer.
// The presentation layer is asked for only when there are animations; otherwise the plain
// properties are already what shows.
UXLayerProperties shownProperties(UXLayer* layer, bool presentation) {
    if (presentation && layer->hasAnimations()) return layer->presentationLayer()->properties();
    return layer->properties();
}

// The sort is stable, so sublayers with equal zPosition keep their order in the tree: z values 0,
// 5, 0 draw as first, third, second. The pointers are borrowed from the layer's own list, which
// must not change while they are in use.
std::vector<UXLayer*> sublayersInDrawingOrder(UXLayer* layer) {
    std::vector<UXLayer*> order;
    for (const auto& s : layer->sublayers()) order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(),
                     [](UXLayer* a, UXLayer* b) { return a->zPosition() < b->zPosition(); });
    return order;
}

// A sublayer as it lands in the plane of the layer that draws it: the map into that plane
// and the opacity the transform layers it was reached through give it.
struct Placed {
    UXLayer* layer;
    // Both references point at locals of the function making the visit, so a visitor has to use
    // them before it returns and must not store them.
    const UXLayerProperties& properties;
    const UXPlaneTransform& map;
    double opacity;
};

// Declared ahead because this and placeSublayer call each other, which is how a transform layer
// inside another one is walked.
void placeThroughTransformLayer(UXLayer* layer, const UXLayerProperties& p, const UXTransform3D& toPlane,
                                const UXTransform3D& seen, double opacity, bool presentation,
                                const std::function<void(const Placed&)>& visit);

// Visits a sublayer that shows, in drawing order; the sublayers of a transform layer are
// placed through it in three dimensions and flattened only into the plane they are drawn in.
void placeSublayer(UXLayer* sub, const UXLayerProperties& sp, const UXTransform3D& toPlane, const UXTransform3D& seen,
                   double opacity, bool presentation, const std::function<void(const Placed&)>& visit) {
    // toPlane says where the sublayer lands, while seen holds just the chained transforms without
    // positions and decides which side faces the viewer. A one-sided sublayer turned away is
    // dropped along with everything below it.
    if (sp.hidden || (!sp.doubleSided && !UXTransform3DShowsFront(seen))) return;
    // A transform layer is not drawn as a group, so its opacity is handed to what it contains: 0.5
    // inside 0.8 reaches the sublayers as 0.4.
    if (sp.kind == UXLayerKind::Transform)
        return placeThroughTransformLayer(sub, sp, toPlane, seen, opacity * sp.opacity, presentation, visit);
    // Flattening waits until here so that nested turns can cancel. A 60° turn about y inside a
    // −60° one comes out at full width; flattened at each level it would shrink to 0.5 × 0.5, a
    // quarter.
    UXPlaneTransform map = UXPlaneTransform::fromTransform3D(toPlane);
    // The sublayer's own opacity is left out on purpose of the value passed on, since renderLayer
    // multiplies it in and it would otherwise count twice.
    visit({sub, sp, map, opacity});
}

void placeThroughTransformLayer(UXLayer* layer, const UXLayerProperties& p, const UXTransform3D& toPlane,
                                const UXTransform3D& seen, double opacity, bool presentation,
                                const std::function<void(const Placed&)>& visit) {
    // Written as a negated comparison so that a NaN opacity stops here as well as zero or less.
    if (!(opacity > 0)) return;
    for (UXLayer* sub : sublayersInDrawingOrder(layer)) {
        UXLayerProperties sp = shownProperties(sub, presentation);
        // Innermost transform first: the sublayer's, then this layer's sublayerTransform, then
        // whatever was gathered on the way down.
        UXTransform3D subSeen = UXTransform3DConcat(sp.transform, UXTransform3DConcat(p.sublayerTransform, seen));
        placeSublayer(sub, sp, UXTransform3DConcat(sp.toSuperlayerSpace3D(&p), toPlane), subSeen, opacity, presentation,
                      visit);
    }
}

// The layer's sublayers as they land in its own plane.
void forEachPlacedSublayer(UXLayer* layer, const UXLayerProperties& p, bool presentation,
                           const std::function<void(const Placed&)>& visit) {
    // When the layer itself is a transform layer, its own space serves as the plane, so both maps
    // start as identity and opacity starts at 1.
    if (p.kind == UXLayerKind::Transform)
        return placeThroughTransformLayer(layer, p, UXTransform3DIdentity, UXTransform3DIdentity, 1, presentation, visit);
    for (UXLayer* sub : sublayersInDrawingOrder(layer)) {
        UXLayerProperties sp = shownProperties(sub, presentation);
        if (sp.hidden || sp.isTurnedAway(&p)) continue;
        // Transform sublayers are expanded here, so a visitor is handed only layers that have a
        // plane of their own.
        if (sp.kind == UXLayerKind::Transform) {
            placeSublayer(sub, sp, sp.toSuperlayerSpace3D(&p), UXTransform3DConcat(sp.transform, p.sublayerTransform), 1,
                          presentation, visit);
            continue;
        }
        UXPlaneTransform map = sp.toSuperlayerSpace(&p);
        visit({sub, sp, map, 1});
    }
}

// The rectangle with the masked corners rounded (y down: min y is the top).
void addRoundedRect(GFContext& c, GFRect r, GFFloat radius, uint32_t corners = UXLayerAllCorners) {
    // No radius or no chosen corner means a plain rectangle, which also keeps a negative radius
    // out of the arc code.
    if (radius <= 0 || corners == 0) {
        c.addRect(r);
        return;
    }
    // Limits the radius to half the shorter side so that opposite arcs cannot overlap: a 40 × 20
    // rectangle asked for 15 gets 10.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (corners == UXLayerAllCorners) {
        c.addPath(*GFPath::makeWithRoundedRect(r, radius, radius));
        return;
    }
    // A corner missing from the mask gets radius 0, so its arc collapses to the corner point and
    // the outline stays square there.
    auto at = [&](uint32_t corner) { return corners & corner ? radius : 0; };
    const GFFloat minX = GFRectGetMinX(r), minY = GFRectGetMinY(r), maxX = GFRectGetMaxX(r), maxY = GFRectGetMaxY(r);
    Ref<GFPath> path = GFPath::make();
    // Starts just past the top left arc and goes along the top, right, bottom and left; the last
    // arc ends at this same point, so closing adds no visible edge.
    path->moveToPoint({minX + at(UXLayerMinXMinYCorner), minY});
    path->addArcToPoint({maxX, minY}, {maxX, maxY}, at(UXLayerMaxXMinYCorner));
    path->addArcToPoint({maxX, maxY}, {minX, maxY}, at(UXLayerMaxXMaxYCorner));
    path->addArcToPoint({minX, maxY}, {minX, minY}, at(UXLayerMinXMaxYCorner));
    path->addArcToPoint({minX, minY}, {maxX, minY}, at(UXLayerMinXMinYCorner));
    path->closeSubpath();
    c.addPath(*path);
}

// Draws an image upright into a rectangle of a space with y growing down.
void drawUpright(GFContext& c, const GFImage& image, GFRect r) {
    c.saveGState();
    // Moves the origin to the rectangle's lower edge and flips y, so the image's top meets the
    // rectangle's top. With y 10 and height 30 the origin goes to 40, and image height 30 lands
    // back at 10.
    c.translateCTM(r.origin.x, r.origin.y + r.size.height);
    c.scaleCTM(1, -1);
    c.drawImage({{0, 0}, r.size}, image);
    c.restoreGState();
}

// Contents may be either image type; a UXImage is rendered at its own size first. Other values, or
// none, give null and drawContents then paints nothing.
Ref<GFImage> contentsImage(const UXLayerProperties& p) {
    if (auto image = obCast<GFImage>(p.contents)) return image;
    if (auto image = obCast<UXImage>(p.contents)) return image->renderedImageForSize(image->size());
    return nullptr;
}

GFRect gravityRect(const UXLayerProperties& p, GFSize natural) {
    GFRect b = p.bounds;
    std::string_view g = p.contentsGravity;
    // An image without a positive width and height also gets the whole bounds, which keeps the
    // divisions below away from zero.
    if (g == UXGravityResize || natural.width <= 0 || natural.height <= 0) return b;
    if (g == UXGravityResizeAspect || g == UXGravityResizeAspectFill) {
        GFFloat sx = b.size.width / natural.width, sy = b.size.height / natural.height;
        // The smaller ratio fits the image inside, the larger covers the bounds. A 100 × 50 image
        // in 200 × 200 gives ratios 2 and 4: fitted it is 200 × 100 starting 50 down, filling it
        // is 400 × 200 and overhangs 100 on the left and right.
        GFFloat s = g == UXGravityResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        GFSize size{natural.width * s, natural.height * s};
        return {{GFRectGetMidX(b) - size.width / 2, GFRectGetMidY(b) - size.height / 2}, size};
    }
    // Centred is the starting point, and the tests below move one or both axes to an edge. A
    // gravity that matches none of them therefore stays centred at natural size.
    GFFloat x = GFRectGetMidX(b) - natural.width / 2, y = GFRectGetMidY(b) - natural.height / 2;
    if (g == UXGravityLeft || g == UXGravityTopLeft || g == UXGravityBottomLeft) x = b.origin.x;
    if (g == UXGravityRight || g == UXGravityTopRight || g == UXGravityBottomRight) x = GFRectGetMaxX(b) - natural.width;
    if (g == UXGravityTop || g == UXGravityTopLeft || g == UXGravityTopRight) y = b.origin.y;
    if (g == UXGravityBottom || g == UXGravityBottomLeft || g == UXGravityBottomRight) y = GFRectGetMaxY(b) - natural.height;
    return {{x, y}, natural};
}

void drawContents(GFContext& c, const UXLayerProperties& p) {
    Ref<GFImage> image = contentsImage(p);
    if (!image) return;
    GFRect unit{{0, 0}, {1, 1}};
    if (!GFRectEqualToRect(p.contentsRect, unit)) {
        // contentsRect is in fractions of the image. It is cut to the unit square before being
        // turned into pixels, so the crop cannot ask for pixels outside the image.
        GFRect part = GFRectIntersection(p.contentsRect, unit);
        if (GFRectIsNull(part)) return;
        image = image->imageInRect(GFRectMake(part.origin.x * image->width(), part.origin.y * image->height(),
                                              part.size.width * image->width(), part.size.height * image->height()));
        if (!image) return;
    }
    GFFloat scale = p.contentsScale > 0 ? p.contentsScale : 1;
    // Natural size is in points and is taken after the crop: 200 pixels at contentsScale 2 make
    // 100 points. A scale of zero or less counts as 1.
    GFSize natural{image->width() / scale, image->height() / scale};
    GFRect target = gravityRect(p, natural);
    if (!GFRectEqualToRect(p.contentsCenter, unit) && p.contentsGravity == UXGravityResize) {
        GFRect m = p.contentsCenter;
        // The caps are the fixed margins around contentsCenter, in points, in the order top, left,
        // bottom, right. A centre from 0.25 to 0.75 on a 100 point wide image leaves 25 on the
        // left and 25 on the right. If no stretched image comes back, the whole image is scaled
        // instead.
        GFEdgeInsets caps{m.origin.y * natural.height, m.origin.x * natural.width,
                          (1 - GFRectGetMaxY(m)) * natural.height, (1 - GFRectGetMaxX(m)) * natural.width};
        if (Ref<GFImage> stretched = image->copyWithScale(scale, GFImageOrientation::Up)->stretchedToSize(target.size, caps))
            image = stretched;
    }
    drawUpright(c, *image, target);
}

// Declared ahead because drawing a layer's sublayers, in place or in perspective, leads back to
// it.
void renderLayer(UXLayer* layer, const Pass& pass, double inheritedOpacity = 1);

// The path between two fractions of its length, cut from its flattened outline.
Ref<GFPath> trimmedPath(const GFPath& path, GFFloat start, GFFloat end) {
    // The full range returns a copy of the real path, keeping its curves and closed subpaths; only
    // a true trim pays for flattening.
    if (start <= 0 && end >= 1) return path.copy();
    std::vector<std::vector<GFPoint>> runs;
    double total = 0;
    for (const auto& polygon : path.flattened()) {
        std::vector<GFPoint> run = polygon.points;
        // The closing edge is not among a closed polygon's points, so the first point is repeated
        // to give that edge its share of the length.
        if (polygon.closed && !run.empty()) run.push_back(run.front());
        for (size_t i = 1; i < run.size(); ++i) total += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
        runs.push_back(std::move(run));
    }
    // Fractions run over the length of all subpaths together. For a square of side 10, 0.25 to 0.5
    // becomes 10 to 20, which is its second side.
    double from = std::clamp<double>(start, 0, 1) * total, to = std::clamp<double>(end, 0, 1) * total;
    Ref<GFPath> out = GFPath::make();
    if (!(to > from)) return out;
    double at = 0;
    for (const auto& run : runs) {
        bool open = false;
        for (size_t i = 1; i < run.size(); ++i) {
            GFPoint a = run[i - 1], b = run[i];
            double length = std::hypot(b.x - a.x, b.y - a.y);
            // The part of this segment inside the wanted range, still measured along the whole
            // path. A segment at 8 of length 4 with a range starting at 10 gives s = 10, halfway
            // along it.
            double s = std::max(from, at), e = std::min(to, at + length);
            if (e > s && length > 0) {
                auto point = [&](double d) {
                    double f = (d - at) / length;
                    return GFPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
                };
                // A move starts a stretch once in each run; later segments continue from it, so
                // the stroke gets joins at the corners and separate subpaths are not linked up.
                if (!open) out->moveToPoint(point(s));
                out->addLineToPoint(point(e));
                open = true;
            } else if (open && at + length > to) {
                open = false;
            }
            // Advances for skipped segments too, because the distance has to carry on from one run
            // to the next.
            at += length;
        }
    }
    return out;
}

// A name that is not recognised gives butt caps; lineJoinNamed falls back to miter in the same
// way.
GFLineCap lineCapNamed(std::string_view name) {
    return name == UXLineCapRound ? GFLineCap::Round : name == UXLineCapSquare ? GFLineCap::Square : GFLineCap::Butt;
}

GFLineJoin lineJoinNamed(std::string_view name) {
    return name == UXLineJoinRound ? GFLineJoin::Round : name == UXLineJoinBevel ? GFLineJoin::Bevel : GFLineJoin::Miter;
}

void drawShape(GFContext& c, const UXLayerProperties& p) {
    if (p.kind != UXLayerKind::Shape || !p.path || p.path->isEmpty()) return;
    c.saveGState();
    if (p.fillColor && p.fillColor->alpha() > 0) {
        c.setFillColor(p.fillColor);
        c.beginPath();
        c.addPath(*p.path);
        if (p.fillRule == UXFillRuleEvenOdd) c.eoFillPath();
        else c.fillPath();
    }
    if (p.strokeColor && p.strokeColor->alpha() > 0 && p.lineWidth > 0) {
        // Only the stroke is trimmed by strokeStart and strokeEnd; the fill above uses the whole
        // path.
        Ref<GFPath> stroked = trimmedPath(*p.path, p.strokeStart, p.strokeEnd);
        c.setStrokeColor(p.strokeColor);
        c.setLineWidth(p.lineWidth);
        c.setLineCap(lineCapNamed(p.lineCap));
        c.setLineJoin(lineJoinNamed(p.lineJoin));
        c.setMiterLimit(p.miterLimit);
        // Entries that are not numbers or are negative are dropped, and with nothing left the line
        // stays solid.
        std::vector<GFFloat> dashes;
        if (p.lineDashPattern.isArray())
            for (const OBValue& d : p.lineDashPattern.array())
                if (d.isNumber() && d.doubleValue() >= 0) dashes.push_back(d.doubleValue());
        if (!dashes.empty()) c.setLineDash(p.lineDashPhase, dashes);
        c.beginPath();
        c.addPath(*stroked);
        c.strokePath();
    }
    c.restoreGState();
}

Ref<GFColor> colorValue(const OBValue& v) {
    if (auto color = v.objectAs<UXColor>()) return color->gfColor();
    return v.objectAs<GFColor>();
}

void drawGradient(GFContext& c, const UXLayerProperties& p) {
    if (p.kind != UXLayerKind::Gradient || !p.colors.isArray()) return;
    std::vector<Ref<GFColor>> colors;
    for (const OBValue& v : p.colors.array())
        if (Ref<GFColor> color = colorValue(v)) colors.push_back(color);
    std::vector<GFFloat> locations;
    // A location that is not a number becomes 0 instead of being dropped, so the later ones stay
    // paired with their colours.
    if (p.locations.isArray())
        for (const OBValue& v : p.locations.array()) locations.push_back(v.isNumber() ? v.doubleValue() : 0);
    // Counts are compared after unusable colours have been dropped; on a mismatch the locations
    // are given up and the gradient is made from the colours alone.
    if (locations.size() != colors.size()) locations.clear();
    if (colors.size() == 1) colors.push_back(colors.front());
    Ref<GFGradient> gradient = GFGradient::makeWithColors(colors, locations);
    if (!gradient) return;
    GFRect b = p.bounds;
    // Start and end points are fractions of the bounds: (0.5, 0) in a 200 × 100 rectangle at (10,
    // 0) becomes (110, 0).
    auto at = [&](GFPoint u) { return GFPoint{b.origin.x + u.x * b.size.width, b.origin.y + u.y * b.size.height}; };
    GFPoint start = at(p.startPoint), end = at(p.endPoint);
    uint32_t extend = GFGradientDrawsBeforeStartLocation | GFGradientDrawsAfterEndLocation;
    c.saveGState();
    // Needed because the gradient is extended past both ends and would otherwise run beyond the
    // bounds.
    c.clipToRect(b);
    if (p.gradientType == UXGradientLayerRadial)
        c.drawRadialGradient(*gradient, start, 0, start, std::hypot(end.x - start.x, end.y - start.y), extend);
    else
        c.drawLinearGradient(*gradient, start, end, extend);
    c.restoreGState();
}

Ref<GFImage> renderOffscreen(GFRect area, GFFloat scale, const std::function<void(GFContext&)>& draw);
GFRect coveredArea(UXLayer* layer, const UXLayerProperties& p, bool presentation);
GFFloat deviceScale(const GFContext& c);

// A layer in perspective: drawn offscreen in its own plane, then warped into the context.
void renderInPlane(UXLayer* layer, const UXLayerProperties& p, const UXPlaneTransform& map, double opacity,
                   const Pass& pass) {
    GFContext& c = pass.context;
    GFRect area = GFRectIntegral(coveredArea(layer, p, pass.presentation));
    // The lower limit keeps 1 / scale finite below when the context's matrix has collapsed to
    // nothing.
    GFFloat scale = std::max<GFFloat>(deviceScale(c), 1e-3);
    if (GFRectIsEmpty(area) || area.size.width * scale > UXMaximumGroupSide || area.size.height * scale > UXMaximumGroupSide)
        return;
    // The source is withheld because toSource is an affine map and cannot express perspective, so
    // backdrops inside this plane draw nothing. Opacity is applied in here, which is why the
    // warped image goes out without any.
    Ref<GFImage> flat = renderOffscreen(area, scale, [&](GFContext& o) { renderLayer(layer, within(pass, o, false), opacity); });
    if (!flat) return;
    // Offscreen pixels → the layer's space → the superlayer's.
    UXPlaneTransform fromPixels;
    // With scale 2 and an area starting at (10, 20), pixel (4, 6) goes to (12, 23) in the layer's
    // space.
    fromPixels.m[0][0] = fromPixels.m[1][1] = 1 / scale;
    fromPixels.m[2][0] = area.origin.x;
    fromPixels.m[2][1] = area.origin.y;
    UXPlaneTransform whole = fromPixels.then(map);
    c.drawImageWithPlaneMap(*flat, whole.m);
}

// What is already drawn under the bounds, blurred and saturated, drawn back inside them.
void drawBackdrop(const UXLayerProperties& p, const Pass& pass) {
    if (p.kind != UXLayerKind::Backdrop || !pass.source || GFRectIsEmpty(p.bounds)) return;
    GFContext& c = pass.context;
    // Maps the layer's space straight to source pixels, even when the context is a group's own
    // bitmap.
    GFAffineTransform toSource = GFAffineTransformConcat(c.ctm(), pass.toSource);
    GFFloat scale = std::max(std::hypot(toSource.a, toSource.b), std::hypot(toSource.c, toSource.d));
    // The radius is in points and the blur works on source pixels, hence the scale. An infinite or
    // NaN radius means no blur.
    GFFloat sigma = std::isfinite(p.backdropRadius) ? std::max<GFFloat>(0, p.backdropRadius) * scale : 0;
    GFFloat reach = GFFloat(GFImageFilter::gaussianBlurReach(sigma));
    // The source's pixels under the bounds and a blur's reach around them (y up, from the bottom).
    GFRect want = GFRectIntegral(GFRectInset(GFRectApplyAffineTransform(p.bounds, toSource), -reach, -reach));
    GFFloat height = GFFloat(pass.source->height());
    GFRect have = GFRectIntersection(want, GFRectMake(0, 0, GFFloat(pass.source->width()), height));
    if (GFRectIsNull(have) || GFRectIsEmpty(have)) return;
    // This takes what the source holds at this moment, so drawing order decides what a backdrop
    // shows.
    Ref<GFImage> all = pass.source->makeImage();
    // The rectangle counts y from the bottom and the crop counts rows from the top: in a source
    // 100 high, 10 to 30 up starts at row 70.
    Ref<GFImage> behind = all ? all->imageInRect(GFRectMake(have.origin.x, height - GFRectGetMaxY(have), have.size.width,
                                                            have.size.height))
                              : nullptr;
    if (!behind) return;
    // Past the bitmap's edge the picture goes on as its edge, as it would on a screen.
    if (sigma > 0) behind = GFImageFilter::gaussianBlurExtendingEdges(*behind, sigma);
    if (behind && p.backdropSaturation != 1) behind = GFImageFilter::colorControls(*behind, p.backdropSaturation, 0, 1);
    if (!behind) return;
    c.saveGState();
    c.beginPath();
    // The clip is set while the context is still in the layer's space, where the bounds have
    // meaning. The inverse map below then makes the user space that of the source, so the pixels
    // go back exactly where they were read.
    c.addRect(p.bounds);
    c.clip();
    c.concatCTM(GFAffineTransformInvert(toSource));
    c.drawImage(have, *behind);
    c.restoreGState();
}

// The sublayers where they land in the layer's plane, their opacity times the given one.
void drawSublayers(UXLayer* layer, const UXLayerProperties& p, const Pass& pass, double opacity) {
    GFContext& c = pass.context;
    forEachPlacedSublayer(layer, p, pass.presentation, [&](const Placed& sub) {
        // An affine map can go into the context's matrix; one with perspective cannot and needs a
        // bitmap to warp.
        if (!sub.map.isAffine()) return renderInPlane(sub.layer, sub.properties, sub.map, sub.opacity * opacity, pass);
        // Saved and restored around each sublayer so that one's map does not carry over to the
        // next.
        c.saveGState();
        c.concatCTM(sub.map.affinePart());
        renderLayer(sub.layer, pass, sub.opacity * opacity);
        c.restoreGState();
    });
}

void drawBody(UXLayer* layer, const UXLayerProperties& p, const Pass& pass) {
    GFContext& c = pass.context;
    GFRect b = p.bounds;
    // Comes first because it repaints what lies under the bounds; later it would cover the layer's
    // own background. The layer's opacity is not applied anywhere in this function: renderLayer
    // comes here directly only when it is not below 1, and renderGroup applies it to the result.
    drawBackdrop(p, pass);
    c.saveGState();
    if (p.backgroundColor && p.backgroundColor->alpha() > 0) {
        c.setFillColor(p.backgroundColor);
        c.beginPath();
        addRoundedRect(c, b, p.cornerRadius, p.maskedCorners);
        c.fillPath();
    }
    // Set after the background and undone before the border, so it limits contents, gradient,
    // shape and sublayers. Without masksToBounds the corner radius shapes just the background and
    // border.
    if (p.masksToBounds) {
        c.beginPath();
        addRoundedRect(c, b, p.cornerRadius, p.maskedCorners);
        c.clip();
    }
    drawContents(c, p);
    drawGradient(c, p);
    drawShape(c, p);
    drawSublayers(layer, p, pass, 1);
    c.restoreGState();
    if (p.borderWidth > 0 && p.borderColor && p.borderColor->alpha() > 0) {
        c.saveGState();
        c.setStrokeColor(p.borderColor);
        c.setLineWidth(p.borderWidth);
        // A stroke is centred on its path, so moving in by half the width keeps the border inside
        // the bounds. Width 4 and radius 10 give a path 2 in with radius 8, whose outer edge has
        // radius 10 again. A border too wide for the bounds leaves a null rectangle and is
        // skipped.
        GFRect inset = GFRectInset(b, p.borderWidth / 2, p.borderWidth / 2);
        if (!GFRectIsNull(inset)) {
            c.beginPath();
            addRoundedRect(c, inset, std::max<GFFloat>(0, p.cornerRadius - p.borderWidth / 2), p.maskedCorners);
            c.strokePath();
        }
        c.restoreGState();
    }
}

bool inFront(const UXPlaneTransform& map, GFRect r) {
    // Four corners are enough because the weight changes linearly across the plane: positive at
    // all of them means positive everywhere between.
    for (GFPoint corner : {r.origin, GFPoint{GFRectGetMaxX(r), r.origin.y}, GFPoint{r.origin.x, GFRectGetMaxY(r)},
                           GFPoint{GFRectGetMaxX(r), GFRectGetMaxY(r)}})
        if (!(map.weight(corner) > 0)) return false;
    return true;
}

// The area the layer and its visible sublayers cover, in its own space.
GFRect coveredArea(UXLayer* layer, const UXLayerProperties& p, bool presentation) {
    // A transform layer has no area of its own and starts from null, so the union below takes in
    // its sublayers alone. A zero rectangle would pull the origin into the result.
    GFRect area = p.kind == UXLayerKind::Transform ? GFRectNull : p.bounds;
    // Sublayers are clipped to the bounds in this case, so there is no need to walk them.
    if (p.masksToBounds && p.kind != UXLayerKind::Transform) return area;
    forEachPlacedSublayer(layer, p, presentation, [&](const Placed& sub) {
        GFRect covered = coveredArea(sub.layer, sub.properties, presentation);
        // What reaches behind the eye has no place in this plane; the bounds stand for it.
        if (GFRectIsNull(covered) || (!sub.map.isAffine() && !inFront(sub.map, covered))) return;
        // Bounds of 100 × 100 with a 50 × 50 sublayer at (80, 80) give an area of 130 × 130.
        area = GFRectUnion(area, sub.map.apply(covered));
    });
    // Null becomes the zero rectangle, which callers catch with their empty test.
    return GFRectIsNull(area) ? GFRect{} : area;
}

// Pixels a point of user space covers in the context now.
GFFloat deviceScale(const GFContext& c) {
    GFAffineTransform m = c.ctm();
    // The lengths of the mapped x and y unit vectors, so rotation does not change the result, and
    // the larger one keeps detail on both axes when they differ.
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// Draws an offscreen image back over its area, through the opacity and the mask.
void compositeImage(GFContext& c, const GFImage& image, GFRect area, GFFloat alpha, const GFImage* mask) {
    c.saveGState();
    // Alpha, flip and mask are all in place before the image is drawn. The blend mode is not set
    // here, so one chosen by the caller, as in renderGroup, still applies.
    c.setAlpha(alpha);
    c.translateCTM(area.origin.x, area.origin.y + area.size.height);
    c.scaleCTM(1, -1);
    GFRect target{{0, 0}, area.size};
    if (mask) c.clipToMask(target, *mask);
    c.drawImage(target, image);
    c.restoreGState();
}

Ref<GFImage> renderOffscreen(GFRect area, GFFloat scale, const std::function<void(GFContext&)>& draw) {
    Ref<GFContext> offscreen = GFContext::makeBitmap(area.size, scale, GFBitmapFormat::RGBA, true);
    if (!offscreen) return nullptr;
    // After this shift the drawing code can use the layer's own coordinates, with the area's
    // origin falling at the bitmap's corner.
    offscreen->translateCTM(-area.origin.x, -area.origin.y);
    draw(*offscreen);
    return offscreen->takeImage();
}

std::vector<Ref<UXLayerFilter>> activeFilters(const UXLayerProperties& p) {
    std::vector<Ref<UXLayerFilter>> list;
    if (p.filters.isArray())
        for (const OBValue& v : p.filters.array())
            if (Ref<UXLayerFilter> f = v.objectAs<UXLayerFilter>(); f && f->isEnabled()) list.push_back(f);
    return list;
}

void renderGroup(UXLayer* layer, const UXLayerProperties& p, const Pass& pass) {
    GFContext& c = pass.context;
    // The body is flattened at full strength and opacity is applied once to the result, so
    // overlapping sublayers do not show through each other in a half transparent layer.
    GFRect area = GFRectIntegral(coveredArea(layer, p, pass.presentation));
    if (GFRectIsEmpty(area)) return;
    GFFloat scale = std::max<GFFloat>(deviceScale(c), 1e-3);
    // The limit is in pixels: 5000 points at scale 2 make 10000 and go over it. The body is then
    // drawn directly, without opacity, filters, mask or blend mode.
    if (area.size.width * scale > UXMaximumGroupSide || area.size.height * scale > UXMaximumGroupSide) {
        drawBody(layer, p, pass);
        return;
    }
    Ref<GFImage> body = renderOffscreen(area, scale, [&](GFContext& o) { drawBody(layer, p, within(pass, o)); });
    if (!body) return;
    for (const Ref<UXLayerFilter>& filter : activeFilters(p)) {
        // Each filter works on what the one before left, which may have grown.
        GFFloat outset = filter->outset();
        body = filter->apply(*body, scale);
        if (!body) return;
        // Keeps the area in step with the grown image: 100 × 100 with an outset of 5 becomes 110 ×
        // 110, starting 5 earlier on both axes. If it lagged behind, the result would be squeezed
        // into the old area.
        area = GFRectInset(area, -outset, -outset);
    }
    Ref<GFImage> mask;
    if (UXLayer* m = layer->mask().get()) {
        // Made after the filters and over the grown area, because compositeImage lays the mask and
        // the body over the same rectangle.
        mask = renderOffscreen(area, scale, [&](GFContext& o) {
            UXLayerProperties mp = shownProperties(m, pass.presentation);
            o.concatCTM(mp.toSuperlayer().affinePart());
            renderLayer(m, within(pass, o));
        });
    }
    c.saveGState();
    // Set on the context that receives the group, so the layer blends as one picture with what is
    // already there.
    c.setBlendMode(GFBlendMode(UXLayerBlendMode(p.compositingFilter)));
    compositeImage(c, *body, area, p.opacity, mask.get());
    c.restoreGState();
}

// The image's coverage painted in the colour (premultiplied).
Ref<GFImage> silhouette(const GFImage& image, const GFColor& color) {
    GFRGBA c = color.rgba();
    std::vector<uint32_t> words(image.width() * image.height());
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            // Only the image's alpha is read; its own colours play no part.
            double a = image.pixelAt(x, y).alpha / 255.0 * c.alpha;
            // Premultiplied: pixel alpha 128 under a colour of alpha 0.5 gives an alpha byte of
            // 64, a full red also 64 and a half red 32.
            auto byte = [&](double v) { return uint32_t(std::lround(std::clamp(v * a, 0.0, 1.0) * 255)); };
            words[y * image.width() + x] = (byte(1) << 24) | (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
        }
    return GFImage::makeWithPixels(image.width(), image.height(), GFBitmapFormat::RGBA,
                                   reinterpret_cast<const uint8_t*>(words.data()), image.width() * 4, image.scale());
}

// The shadow under the layer: its shadow path, else what it draws, in the shadow colour,
// blurred by half the radius (a standard deviation in points) and moved by the offset.
void drawShadow(UXLayer* layer, const UXLayerProperties& p, const Pass& pass) {
    if (!(p.shadowOpacity > 0) || !p.shadowColor || p.shadowColor->alpha() <= 0) return;
    GFContext& c = pass.context;
    GFFloat scale = std::max<GFFloat>(deviceScale(c), 1e-3);
    // With a shadow path its box is enough and the layer's contents are not drawn for the shadow.
    // An empty path can have a null box, which is tested for below.
    GFRect area = GFRectIntegral(p.shadowPath ? p.shadowPath->pathBoundingBox() : coveredArea(layer, p, pass.presentation));
    if (GFRectIsNull(area) || GFRectIsEmpty(area) || area.size.width * scale > UXMaximumGroupSide ||
        area.size.height * scale > UXMaximumGroupSide)
        return;
    Ref<GFImage> shape = renderOffscreen(area, scale, [&](GFContext& o) {
        if (p.shadowPath) {
            // Any opaque colour would do, as silhouette keeps just the coverage.
            o.setFillColor(GFColor::black());
            o.beginPath();
            o.addPath(*p.shadowPath);
            o.fillPath();
        } else {
            drawBody(layer, p, within(pass, o));
        }
    });
    if (!shape) return;
    Ref<GFImage> shadow = silhouette(*shape, *p.shadowColor);
    // Half the radius, turned from points into pixels: radius 6 at scale 2 gives 6.
    double sigma = std::max<GFFloat>(p.shadowRadius, 0) / 2 * scale;
    if (shadow && sigma > 0) shadow = GFImageFilter::gaussianBlur(*shadow, sigma);
    if (!shadow) return;
    // The blur's reach is in pixels and the target in points, so a reach of 18 at scale 2 grows
    // the area by 9 on each side.
    GFFloat grow = GFFloat(GFImageFilter::gaussianBlurReach(sigma)) / scale;
    GFRect target = GFRectOffset(GFRectInset(area, -grow, -grow), p.shadowOffset.width, p.shadowOffset.height);
    // The shadow is drawn outside the layer's group, so it has to take on the layer's opacity
    // itself, capped at 1.
    compositeImage(c, *shadow, target, p.shadowOpacity * std::min<double>(p.opacity, 1), nullptr);
}

// The layer's running fade and how far it has come, if any.
const UXLayerTransition* runningFade(UXLayer* layer, double* mix) {
    // The first fade with a captured image and a mix for the current time wins. The mix is written
    // only when a fade is returned.
    for (const std::string& key : layer->animationKeys()) {
        auto fade = obCast<UXLayerTransition>(layer->animationForKey(key));
        if (!fade || fade->type() != UXTransitionFade || !fade->fromImage()) continue;
        if (auto m = fade->mixAtLayerTime(layer->localTime())) {
            *mix = std::clamp(*m, 0.0, 1.0);
            return fade.get();
        }
    }
    return nullptr;
}

// Old look times (1 − m) plus new look times m, then the layer's opacity over that.
void renderFade(UXLayer* layer, const UXLayerProperties& p, const Pass& pass, const UXLayerTransition& fade, double m) {
    GFContext& c = pass.context;
    // The union leaves room for both looks when the layer has changed size since the capture.
    GFRect area = GFRectIntegral(GFRectUnion(coveredArea(layer, p, true), fade.fromArea()));
    GFFloat scale = std::max<GFFloat>(deviceScale(c), 1e-3);
    // Too large to mix offscreen, so the new look is drawn at once without the dissolve.
    if (GFRectIsEmpty(area) || area.size.width * scale > UXMaximumGroupSide || area.size.height * scale > UXMaximumGroupSide)
        return drawBody(layer, p, pass);
    Ref<GFImage> now = renderOffscreen(area, scale, [&](GFContext& o) { drawBody(layer, p, within(pass, o)); });
    Ref<GFImage> mixed = renderOffscreen(area, scale, [&](GFContext& o) {
        o.setAlpha(1 - m);
        drawUpright(o, *fade.fromImage(), fade.fromArea());
        // Adding keeps the sum whole: where both looks are opaque at m = 0.25, 0.75 + 0.25 gives
        // 1. Ordinary drawing over would give about 0.81, and the layer would dim halfway through
        // the fade.
        o.setBlendMode(GFBlendMode::PlusLighter);
        o.setAlpha(m);
        if (now) drawUpright(o, *now, area);
    });
    if (mixed) compositeImage(c, *mixed, area, p.opacity, nullptr);
}

void renderLayer(UXLayer* layer, const Pass& pass, double inheritedOpacity) {
    // Has to come before the properties are copied, so that whatever it updates is in the copy
    // that gets drawn.
    layer->displayIfNeeded();
    UXLayerProperties p = shownProperties(layer, pass.presentation);
    p.opacity *= inheritedOpacity;
    if (p.hidden || p.opacity <= 0) return;
    // A transform layer has no plane of its own: only its sublayers draw, each at its opacity.
    if (p.kind == UXLayerKind::Transform) return drawSublayers(layer, p, pass, p.opacity);
    // Drawn before the body and apart from it, so the layer's own masksToBounds clip and blend
    // mode do not affect it.
    drawShadow(layer, p, pass);
    double mix = 0;
    // Fades are looked for only when drawing the presentation; the plain tree shows the new look
    // straight away.
    if (pass.presentation)
        if (const UXLayerTransition* fade = runningFade(layer, &mix)) return renderFade(layer, p, pass, *fade, mix);
    // An offscreen bitmap is made only when something must act on the layer as a whole; otherwise
    // the body goes directly into the context.
    if (p.opacity < 1 || layer->mask() || UXLayerBlendMode(p.compositingFilter) != 0 || !activeFilters(p).empty())
        renderGroup(layer, p, pass);
    else drawBody(layer, p, pass);
}

}  // namespace

UXLayerSnapshot UXRenderLayerSnapshot(UXLayer* layer, bool presentation, GFFloat scale) {
    if (!layer) return {};
    // Holds the layer for the whole drawing, even if something called along the way lets go of
    // another reference.
    Ref<UXLayer> keep(layer);
    UXLayerProperties p = shownProperties(layer, presentation);
    GFRect area = GFRectIntegral(coveredArea(layer, p, presentation));
    if (GFRectIsEmpty(area) || area.size.width * scale > UXMaximumGroupSide || area.size.height * scale > UXMaximumGroupSide)
        return {};
    // The bitmap is its own backdrop source, so backdrops here see what the snapshot has drawn so
    // far and nothing from behind the layer on screen.
    return {renderOffscreen(area, scale, [&](GFContext& o) { renderLayer(layer, {o, presentation, &o}); }), area};
}

void UXRenderLayerTree(UXLayer* layer, GFContext& context, bool presentation) {
    if (!layer) return;
    Ref<UXLayer> keep(layer);
    // The layer's own position and transform are not applied to it, so the caller sets up the
    // context's matrix beforehand. The same context serves as target and as backdrop source.
    renderLayer(layer, {context, presentation, &context});
}
