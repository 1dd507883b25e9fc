/*
 * Draws paths, images, gradients and text into a bitmap through Cairo. The graphics state is
 * split: Cairo keeps the matrix, clip and line settings, while a stack of State keeps colours,
 * alpha, blend mode and mask, so saving and restoring must move both together. Fills, strokes,
 * images and gradients go through paint(), which takes one callback for the source and one for the
 * coverage. Callers see a device space with y up while Cairo's rows run down, so matrices are
 * flipped on the way in and out.
 */
#include "GFContext.h"

#include "GFColor.h"
#include "GFGradient.h"
#include "GFPath.h"
#include "GFPixelBuffers.h"
#include "platform/core/OBRuntime.h"

#include "GFCairo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

OB_REGISTERS(GFContext);

namespace {

using SurfaceHandle = std::shared_ptr<cairo_surface_t>;

// Takes over the caller's reference to the surface; the last copy of the handle releases it. Saved
// states can therefore share one mask.
SurfaceHandle holdSurface(cairo_surface_t* surface) { return SurfaceHandle(surface, cairo_surface_destroy); }

// Both libraries compute x' = a*x + c*y + tx and y' = b*x + d*y + ty, and Cairo's initialiser
// takes the values in the order a, b, c, d, so no term changes place.
cairo_matrix_t toCairo(GFAffineTransform t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

GFAffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// The platform's blend modes as drawing operators; plus-darker has none of its
// own and draws as darken, the nearest in effect.
cairo_operator_t cairoOperator(GFBlendMode mode) {
    switch (mode) {
        case GFBlendMode::Normal: return CAIRO_OPERATOR_OVER;
        case GFBlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case GFBlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case GFBlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case GFBlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
        case GFBlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
        case GFBlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
        case GFBlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
        case GFBlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case GFBlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        case GFBlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
        case GFBlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
        case GFBlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
        case GFBlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
        case GFBlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
        case GFBlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case GFBlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
        case GFBlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
        case GFBlendMode::SourceIn: return CAIRO_OPERATOR_IN;
        case GFBlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
        case GFBlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
        case GFBlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
        case GFBlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case GFBlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        case GFBlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
        case GFBlendMode::XOR: return CAIRO_OPERATOR_XOR;
        case GFBlendMode::PlusDarker: return CAIRO_OPERATOR_DARKEN;
        case GFBlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

// Operators whose drawing would reach beyond what the operation covers.
bool isUnbounded(cairo_operator_t op) {
    // With CAIRO_OPERATOR_IN, for example, a pixel outside the shape counts as having a clear
    // source and would be erased. paint() takes its slower way for these, so that the shape limits
    // the effect.
    return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
           op == CAIRO_OPERATOR_DEST_ATOP;
}

cairo_filter_t cairoFilter(GFInterpolationQuality quality) {
    switch (quality) {
        case GFInterpolationQuality::None: return CAIRO_FILTER_NEAREST;
        case GFInterpolationQuality::Low: return CAIRO_FILTER_BILINEAR;
        case GFInterpolationQuality::Default:
        case GFInterpolationQuality::Medium: return CAIRO_FILTER_GOOD;
        case GFInterpolationQuality::High: return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

// Maps the image's pixels onto the rectangle of a y-up space, top row at maxY.
cairo_pattern_t* imagePattern(cairo_surface_t* surface, size_t width, size_t height, GFRect rect,
                              GFInterpolationQuality quality, cairo_extend_t extend) {
    rect = GFRectStandardize(rect);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // A Cairo pattern matrix goes from user space to image pixels, hence image size over rectangle
    // size. A 100 by 50 image in the rectangle (10, 20, 200, 100) has both scales 0.5: the corner
    // (10, 120) maps to pixel (0, 0), and (210, 20) to (100, 50). A rectangle with a zero side
    // would divide by zero, so drawImage and drawTiledImage return early on empty ones.
    GFFloat sx = GFFloat(width) / rect.size.width, sy = GFFloat(height) / rect.size.height;
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.origin.x * sx, GFRectGetMaxY(rect) * sy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, cairoFilter(quality));
    cairo_pattern_set_extend(pattern, extend);
    return pattern;
}

// The mask values of an image without alpha: its brightness as alpha.
SurfaceHandle brightnessSurface(const GFImage& image) {
    SurfaceHandle out = holdSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, int(image.width()), int(image.height())));
    // Cairo wants a flush before its pixels are touched directly and a dirty mark after, or it may
    // work from stale contents.
    cairo_surface_flush(out.get());
    unsigned char* data = cairo_image_surface_get_data(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            GFPixel p = image.pixelAt(x, y);
            // Weighted brightness in thousandths, with 500 added to round: white gives 255, and
            // pure red (255 * 299 + 500) / 1000 = 76. Rows are found by the stride, which may be
            // wider than the image.
            data[y * size_t(stride) + x] = uint8_t((p.red * 299 + p.green * 587 + p.blue * 114 + 500) / 1000);
        }
    cairo_surface_mark_dirty(out.get());
    return out;
}

// Appends the path's elements; skipFirst leaves out a first move to the current point.
void addCairoPath(cairo_t* cr, const GFPath& path, bool skipFirst = false) {
    const auto& elements = path.elements();
    for (size_t i = skipFirst ? 1 : 0; i < elements.size(); ++i) {
        const GFPathElement& e = elements[i];
        const GFPoint* p = e.points;
        switch (e.type) {
            case GFPathElementType::MoveToPoint: cairo_move_to(cr, p[0].x, p[0].y); break;
            case GFPathElementType::AddLineToPoint: cairo_line_to(cr, p[0].x, p[0].y); break;
            case GFPathElementType::AddQuadCurveToPoint: {
                // Cairo has only cubic curves, so the quadratic is raised a degree: each control
                // point lies two thirds of the way from an end to the quadratic's control point.
                // From (0, 0) by (3, 3) to (6, 0), they are (2, 2) and (4, 2). The start is
                // Cairo's current point, so elements must be added in order.
                double x0, y0;
                cairo_get_current_point(cr, &x0, &y0);
                cairo_curve_to(cr, x0 + 2.0 / 3 * (p[0].x - x0), y0 + 2.0 / 3 * (p[0].y - y0),
                               p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x,
                               p[1].y);
                break;
            }
            case GFPathElementType::AddCurveToPoint:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case GFPathElementType::CloseSubpath: cairo_close_path(cr); break;
        }
    }
}

// Continues the current path with a shape our own path type builds (arcs
// join the current point as the platform's do).
void addShape(cairo_t* cr, const std::function<void(GFPath&)>& build) {
    Ref<GFPath> path = GFPath::make();
    // The temporary path needs the current point to join onto, but sending that move to Cairo
    // would start a new subpath and break the outline. It is therefore put in here and left out
    // again by skipFirst.
    bool continuing = cairo_has_current_point(cr);
    if (continuing) {
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        path->moveToPoint({x, y});
    }
    build(*path);
    addCairoPath(cr, *path, continuing);
}

}  // namespace

// The part of the graphics state that Cairo does not keep for us. saveGState copies it whole;
// colours and the mask are shared handles, so a copy is cheap, and a shared mask must be replaced
// rather than drawn into.
struct GFContext::State {
    Ref<GFColor> fill = GFColor::black();
    Ref<GFColor> stroke = GFColor::black();
    GFFloat alpha = 1;
    GFBlendMode blendMode = GFBlendMode::Normal;
    GFInterpolationQuality quality = GFInterpolationQuality::Default;
    SurfaceHandle mask;                     // device pixels, alpha lets paint through
    bool degenerate = false;                // the transform maps everything to a line or a point
    GFAffineTransform singularTransform{};  // user to device while degenerate
};

GFContext::GFContext(cairo_surface_t* surface, size_t width, size_t height, GFFloat scale, GFBitmapFormat format,
                     bool flipped)
    : _surface(surface), _cr(cairo_create(surface)), _width(width), _height(height), _scale(scale), _format(format),
      _flipped(flipped) {
    _states.emplace_back();
    // With scale 2 and height 100, a flipped context sends user y = 10 to 80 in device space and
    // then to Cairo row 20; an unflipped one sends it to 20 and then to row 80. The base transform
    // is applied first, the turn to Cairo's rows second.
    GFAffineTransform base = flipped ? GFAffineTransformMake(scale, 0, 0, -scale, 0, GFFloat(height))
                                     : GFAffineTransformMakeScale(scale, scale);
    // Device pixels run down from the top; our device space runs up from the bottom.
    cairo_matrix_t m = toCairo(GFAffineTransformConcat(base, GFAffineTransformMake(1, 0, 0, -1, 0, GFFloat(height))));
    cairo_set_matrix(_cr, &m);
}

GFContext::~GFContext() {
    // The order matters: the surface may draw straight into _pixels, so the context and the
    // surface must be gone before the rows go back to the pool.
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
    GFPixelBuffers::give(std::move(_pixels));
}

Ref<GFContext> GFContext::makeBitmap(GFSize size, GFFloat scale, GFBitmapFormat format, bool flipped) {
    // Written as negated comparisons so that NaN is turned away together with zero and negative
    // values.
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    // A part pixel counts as a whole one, so 20.4 becomes 21. The small subtraction keeps rounding
    // noise from adding a pixel: a product of 7.000000000000001 stays 7.
    GFFloat w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    // Cairo's image surfaces take at most 32767 pixels a side.
    if (w > 32767 || h > 32767) return nullptr;
    // Rows of our own, cleared as the surface's would be: an image can take them over when drawing ends.
    const int stride = cairo_format_stride_for_width(gfCairoFormat(format), int(w));
    if (stride <= 0) return nullptr;
    GFPixelBytes pixels = GFPixelBuffers::take(size_t(stride) * size_t(h));
    pixels.resize(size_t(stride) * size_t(h));
    // The surface does not own these rows, it only points at them. They must stay at the same
    // address while it lives, which is why they are moved into the context below.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), gfCairoFormat(format), int(w), int(h), stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    Ref<GFContext> context = adopt(new GFContext(surface, size_t(w), size_t(h), scale, format, flipped));
    context->_pixels = std::move(pixels);
    return context;
}

Ref<GFContext> GFContext::makeBitmap(size_t width, size_t height, GFBitmapFormat format) {
    return makeBitmap(GFSize{GFFloat(width), GFFloat(height)}, 1, format, false);
}

GFSize GFContext::size() const noexcept { return {GFFloat(_width) / _scale, GFFloat(_height) / _scale}; }

// The stack is never empty: the constructor adds the first state and restoreGState refuses to
// remove it.
GFContext::State& GFContext::state() { return _states.back(); }
const GFContext::State& GFContext::state() const { return _states.back(); }
bool GFContext::isDegenerate() const { return state().degenerate; }

// Cairo's saved states and ours are pushed in pairs; restoreGState pops them in pairs. Saving only
// one of them would put later restores out of step.
void GFContext::saveGState() {
    cairo_save(_cr);
    _states.push_back(_states.back());
}

void GFContext::restoreGState() {
    if (_states.size() <= 1) return;  // unbalanced: the first state stays
    cairo_restore(_cr);
    _states.pop_back();
}

void GFContext::beginTransparencyLayer() {
    saveGState();
    // Remembers the depth with the layer's own state on top, so that the end can drop saves left
    // open inside the layer.
    _layers.push_back(_states.size());
    cairo_push_group(_cr);
    // Drawing inside the layer starts at full alpha and normal blending; the outer alpha and mode
    // are applied once, to the finished layer. Applied to each shape instead, overlaps would show
    // through.
    state().alpha = 1;
    state().blendMode = GFBlendMode::Normal;
}

// Undoes beginTransparencyLayer step by step. Started at depth 1, the layer records 2; two open
// saves inside make 4, the loop returns to 2, and the pop below to 1. Without an open layer it
// does nothing.
void GFContext::endTransparencyLayer() {
    if (_layers.empty()) return;
    while (_states.size() > _layers.back()) restoreGState();
    _layers.pop_back();
    // Ending the group also restores the Cairo state that starting it saved, so the restores still
    // to come match saveGState's one.
    cairo_pop_group_to_source(_cr);
    _states.pop_back();  // the layer's own state: the one it began in is in force again
    const State& st = state();
    if (!st.degenerate) {
        cairo_save(_cr);
        cairo_set_operator(_cr, cairoOperator(st.blendMode));
        cairo_paint_with_alpha(_cr, st.alpha);
        cairo_restore(_cr);
    }
    // Pairs with the cairo_save made by saveGState in beginTransparencyLayer; our own state was
    // popped separately above, because its alpha and blend mode were in the way.
    cairo_restore(_cr);
}

void GFContext::applyTransform(GFAffineTransform t) {
    State& st = state();
    // Once singular, a transform stays singular whatever is put in front of it, so this state
    // leaves only through restoreGState. Later transforms are still gathered, to keep ctm() right.
    if (st.degenerate) {
        st.singularTransform = GFAffineTransformConcat(t, st.singularTransform);
        return;
    }
    GFAffineTransform next = GFAffineTransformConcat(t, ctm());
    // Cairo would put the whole context into a lasting error on a matrix without an inverse, and
    // nothing would draw after it. scaleCTM(0, 1), for instance, is kept here and never reaches
    // Cairo.
    if (!GFAffineTransformIsInvertible(next)) {
        st.degenerate = true;
        st.singularTransform = next;
        return;
    }
    cairo_matrix_t m = toCairo(t);
    cairo_transform(_cr, &m);
}

void GFContext::translateCTM(GFFloat tx, GFFloat ty) { applyTransform(GFAffineTransformMakeTranslation(tx, ty)); }
void GFContext::scaleCTM(GFFloat sx, GFFloat sy) { applyTransform(GFAffineTransformMakeScale(sx, sy)); }
void GFContext::rotateCTM(GFFloat angle) { applyTransform(GFAffineTransformMakeRotation(angle)); }
void GFContext::concatCTM(GFAffineTransform t) { applyTransform(t); }

GFAffineTransform GFContext::ctm() const {
    if (state().degenerate) return state().singularTransform;
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    // Takes the turn to Cairo's rows back out. Turning over the same height twice cancels, so the
    // matrix that put it in also removes it.
    return GFAffineTransformConcat(fromCairo(m), GFAffineTransformMake(1, 0, 0, -1, 0, GFFloat(_height)));
}

GFPoint GFContext::convertPointToDeviceSpace(GFPoint p) const { return GFPointApplyAffineTransform(p, ctm()); }

// Null means a clear colour, so painting with it adds nothing in the normal mode. The const is
// cast away only to hold a reference; colours are immutable.
void GFContext::setFillColor(const GFColor* color) { state().fill = color ? Ref<GFColor>(const_cast<GFColor*>(color)) : GFColor::clear(); }
void GFContext::setStrokeColor(const GFColor* color) {
    state().stroke = color ? Ref<GFColor>(const_cast<GFColor*>(color)) : GFColor::clear();
}
void GFContext::setFillColorRGBA(GFFloat r, GFFloat g, GFFloat b, GFFloat a) { state().fill = GFColor::makeRGB(r, g, b, a); }
void GFContext::setStrokeColorRGBA(GFFloat r, GFFloat g, GFFloat b, GFFloat a) {
    state().stroke = GFColor::makeRGB(r, g, b, a);
}
Ref<GFColor> GFContext::fillColor() const { return state().fill; }
void GFContext::setAlpha(GFFloat alpha) { state().alpha = std::clamp(alpha, GFFloat(0), GFFloat(1)); }
void GFContext::setBlendMode(GFBlendMode mode) { state().blendMode = mode; }
GFBlendMode GFContext::blendMode() const { return state().blendMode; }
void GFContext::setLineWidth(GFFloat width) { cairo_set_line_width(_cr, std::max(width, GFFloat(0))); }
void GFContext::setLineCap(GFLineCap cap) {
    cairo_set_line_cap(_cr, cap == GFLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == GFLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
}
void GFContext::setLineJoin(GFLineJoin join) {
    cairo_set_line_join(_cr, join == GFLineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                             : join == GFLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
}
void GFContext::setMiterLimit(GFFloat limit) { cairo_set_miter_limit(_cr, limit); }

void GFContext::setLineDash(GFFloat phase, const std::vector<GFFloat>& lengths) {
    // Cairo treats a negative length, or lengths that are all zero, as an error of the whole
    // context. Such patterns, {0, 0} or {3, -1}, and an empty list give a solid line instead.
    bool usable = !lengths.empty() && std::all_of(lengths.begin(), lengths.end(), [](GFFloat l) { return l >= 0; }) &&
                  std::any_of(lengths.begin(), lengths.end(), [](GFFloat l) { return l > 0; });
    if (!usable) return cairo_set_dash(_cr, nullptr, 0, 0);
    cairo_set_dash(_cr, lengths.data(), int(lengths.size()), phase);
}

void GFContext::setShouldAntialias(bool antialias) {
    cairo_set_antialias(_cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}
void GFContext::setInterpolationQuality(GFInterpolationQuality quality) { state().quality = quality; }
GFInterpolationQuality GFContext::interpolationQuality() const { return state().quality; }

// Paths.

void GFContext::beginPath() { cairo_new_path(_cr); }
void GFContext::moveToPoint(GFFloat x, GFFloat y) {
    // While the transform is degenerate Cairo still holds the last invertible matrix, so a point
    // added now would land in the wrong place. The methods that add to the path skip it for that
    // reason.
    if (!isDegenerate()) cairo_move_to(_cr, x, y);
}
void GFContext::addLineToPoint(GFFloat x, GFFloat y) {
    if (!isDegenerate()) cairo_line_to(_cr, x, y);
}
void GFContext::addCurveToPoint(GFFloat cp1x, GFFloat cp1y, GFFloat cp2x, GFFloat cp2y, GFFloat x, GFFloat y) {
    if (!isDegenerate()) cairo_curve_to(_cr, cp1x, cp1y, cp2x, cp2y, x, y);
}
void GFContext::addQuadCurveToPoint(GFFloat cpx, GFFloat cpy, GFFloat x, GFFloat y) {
    if (isDegenerate()) return;
    addShape(_cr, [&](GFPath& p) { p.addQuadCurveToPoint({cpx, cpy}, {x, y}); });
}
void GFContext::addArc(GFFloat x, GFFloat y, GFFloat radius, GFFloat startAngle, GFFloat endAngle, bool clockwise) {
    if (isDegenerate()) return;
    addShape(_cr, [&](GFPath& p) { p.addArc({x, y}, radius, startAngle, endAngle, clockwise); });
}
void GFContext::addArcToPoint(GFFloat x1, GFFloat y1, GFFloat x2, GFFloat y2, GFFloat radius) {
    if (isDegenerate()) return;
    addShape(_cr, [&](GFPath& p) { p.addArcToPoint({x1, y1}, {x2, y2}, radius); });
}
void GFContext::addRect(GFRect rect) {
    // The points would be mapped by an outdated matrix, so nothing is added.
    if (isDegenerate()) return;
    Ref<GFPath> path = GFPath::makeWithRect(rect);
    addCairoPath(_cr, *path);
}
void GFContext::addRects(const std::vector<GFRect>& rects) {
    for (const GFRect& r : rects) addRect(r);
}
void GFContext::addEllipseInRect(GFRect rect) {
    if (isDegenerate()) return;
    addCairoPath(_cr, *GFPath::makeWithEllipseInRect(rect));
}
void GFContext::addPath(const GFPath& path) {
    if (!isDegenerate()) addCairoPath(_cr, path);
}
void GFContext::closePath() { cairo_close_path(_cr); }
bool GFContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(_cr);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

// Painting.

void GFContext::setSourceColor(cairo_t* cr, const GFColor* color, GFFloat alpha) const {
    // The state's alpha is multiplied into the colour here, so callers pass solidSource to
    // paint(), which would otherwise apply it a second time. No colour gives clear black.
    GFRGBA c = color ? color->rgba() : GFRGBA{};
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Composites what `source` sets through the coverage `cover` draws with it:
// result = destination where nothing is covered, source OP destination where
// all is, and in between by the coverage (shape, clip and mask together).
void GFContext::paint(const std::function<void(cairo_t*)>& source, const std::function<void(cairo_t*)>& cover,
                      bool solidSource) {
    // This is a reference into the state stack, so the two callbacks must not save or restore the
    // graphics state through the context: growing the stack would leave it dangling.
    const State& st = state();
    if (st.degenerate) return;
    cairo_operator_t op = cairoOperator(st.blendMode);
    GFFloat alpha = solidSource ? 1 : st.alpha;
    cairo_save(_cr);
    // The common case: Cairo can blend through the shape and clip by itself.
    if (!st.mask && !isUnbounded(op)) {
        if (alpha >= 1) {
            cairo_set_operator(_cr, op);
            source(_cr);
            cover(_cr);
        } else {
            // An image or gradient cannot carry the alpha in its colour, so it is drawn at full
            // strength into a group first, and the group is then painted once with the alpha and
            // the blend mode.
            cairo_push_group(_cr);
            cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);
            source(_cr);
            cover(_cr);
            cairo_pop_group_to_source(_cr);
            cairo_set_operator(_cr, op);
            cairo_paint_with_alpha(_cr, alpha);
        }
        cairo_restore(_cr);
        return;
    }
    // Otherwise the coverage is drawn on its own, as alpha only: opaque black through the shape
    // and clip gives how much of each pixel is covered.
    cairo_push_group_with_content(_cr, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(_cr, 0, 0, 0, 1);
    cover(_cr);
    if (st.mask) {
        // The mask is in device pixels, so it is laid on without the user transform. Keeping the
        // coverage only where the mask has alpha multiplies the two: 0.5 of 0.5 leaves 0.25.
        cairo_identity_matrix(_cr);
        cairo_set_operator(_cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(_cr, st.mask.get(), 0, 0);
        cairo_paint(_cr);
    }
    cairo_pattern_t* coverage = cairo_pop_group(_cr);

    // A second group starts as a copy of the bitmap's pixels and takes the source with the blend
    // mode over its whole area, without regard to the shape.
    cairo_push_group_with_content(_cr, CAIRO_CONTENT_COLOR_ALPHA);
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(_cr, _surface, 0, 0);
    cairo_paint(_cr);
    cairo_restore(_cr);
    cairo_set_operator(_cr, op);
    source(_cr);
    cairo_paint_with_alpha(_cr, alpha);
    cairo_pop_group_to_source(_cr);

    // With this operator Cairo's mask mixes old and new by the coverage: at 0.25 the pixel becomes
    // a quarter of the blended result and three quarters of what was there. Uncovered pixels keep
    // their value, also under the unbounded operators.
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_mask(_cr, coverage);
    cairo_pattern_destroy(coverage);
    cairo_restore(_cr);
}

void GFContext::fillCurrentPath(bool evenOdd) {
    // The rule stays set in Cairo after the fill, which is why the clipping methods choose their
    // own.
    cairo_set_fill_rule(_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    GFFloat alpha = state().alpha;
    const GFColor* color = state().fill.get();
    // The path is preserved because drawPath may stroke it next; the public methods clear it
    // afterwards.
    paint([&](cairo_t* cr) { setSourceColor(cr, color, alpha); }, [](cairo_t* cr) { cairo_fill_preserve(cr); }, true);
}

void GFContext::strokeCurrentPath() {
    GFFloat alpha = state().alpha;
    const GFColor* color = state().stroke.get();
    paint([&](cairo_t* cr) { setSourceColor(cr, color, alpha); }, [](cairo_t* cr) { cairo_stroke_preserve(cr); },
          true);
}

void GFContext::fillPath() {
    fillCurrentPath(false);
    cairo_new_path(_cr);
}

void GFContext::eoFillPath() {
    fillCurrentPath(true);
    cairo_new_path(_cr);
}

void GFContext::strokePath() {
    strokeCurrentPath();
    cairo_new_path(_cr);
}

void GFContext::drawPath(GFPathDrawingMode mode) {
    // The fill comes before the stroke, so the inner half of the line lies on top of it. The path
    // is dropped only after both.
    if (mode == GFPathDrawingMode::Fill || mode == GFPathDrawingMode::FillStroke) fillCurrentPath(false);
    if (mode == GFPathDrawingMode::EOFill || mode == GFPathDrawingMode::EOFillStroke) fillCurrentPath(true);
    if (mode != GFPathDrawingMode::Fill && mode != GFPathDrawingMode::EOFill) strokeCurrentPath();
    cairo_new_path(_cr);
}

void GFContext::fillRect(GFRect rect) { fillRects({rect}); }

// Starts a new path, so a path under construction is lost. The rectangles are filled as one shape:
// where they overlap, a translucent colour is laid down once.
void GFContext::fillRects(const std::vector<GFRect>& rects) {
    cairo_new_path(_cr);
    addRects(rects);
    fillPath();
}

void GFContext::fillEllipseInRect(GFRect rect) {
    cairo_new_path(_cr);
    addEllipseInRect(rect);
    fillPath();
}

void GFContext::strokeRect(GFRect rect) {
    cairo_new_path(_cr);
    addRect(rect);
    strokePath();
}

void GFContext::strokeRectWithWidth(GFRect rect, GFFloat width) {
    // Saves only Cairo's side, which is enough: the line width lives there and nothing in State
    // changes.
    cairo_save(_cr);
    setLineWidth(width);
    strokeRect(rect);
    cairo_restore(_cr);
}

void GFContext::strokeEllipseInRect(GFRect rect) {
    cairo_new_path(_cr);
    addEllipseInRect(rect);
    strokePath();
}

void GFContext::strokeLineSegments(const std::vector<GFPoint>& points) {
    cairo_new_path(_cr);
    // Points are taken in pairs, each pair a line of its own. With five points, two lines are
    // drawn and the last point is left over.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        moveToPoint(points[i].x, points[i].y);
        addLineToPoint(points[i + 1].x, points[i + 1].y);
    }
    strokePath();
}

void GFContext::clearRect(GFRect rect) {
    // Only the blend mode is swapped and put back. It goes through the ordinary fill, so the
    // transform, clip and mask limit what is erased.
    GFBlendMode mode = state().blendMode;
    state().blendMode = GFBlendMode::Clear;
    fillRect(rect);
    state().blendMode = mode;
}

// Clipping.

void GFContext::clip() {
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    // Nothing paints until this state is restored, and the restore would undo the clip too, so
    // dropping the path is enough.
    if (isDegenerate()) {
        cairo_new_path(_cr);
        return;
    }
    cairo_clip(_cr);
}

void GFContext::eoClip() {
    // The even-odd rule is wanted for this one clip; it is set back to winding at the end, whether
    // or not the clip was made.
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (!isDegenerate()) cairo_clip(_cr);
    cairo_new_path(_cr);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
}

void GFContext::clipToRect(GFRect rect) { clipToRects({rect}); }

void GFContext::clipToRects(const std::vector<GFRect>& rects) {
    // One path and one clip call for the whole list, since clipping to each rectangle in turn
    // would leave only their common part. An empty list clips everything away.
    cairo_new_path(_cr);
    addRects(rects);
    clip();
}

void GFContext::clipToMask(GFRect rect, const GFImage& image) {
    if (isDegenerate()) return;
    // The mask covers the whole bitmap and starts clear, so what lies outside the rectangle lets
    // no paint through.
    SurfaceHandle mask = holdSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, int(_width), int(_height)));
    cairo_t* cr = cairo_create(mask.get());
    cairo_matrix_t m;
    // Same size and same matrix as the context, so the rectangle falls on the pixels it would
    // cover if drawn there.
    cairo_get_matrix(_cr, &m);
    cairo_set_matrix(cr, &m);
    SurfaceHandle values = image.hasAlpha() ? holdSurface(image.newCairoSurface()) : brightnessSurface(image);
    cairo_pattern_t* pattern =
        imagePattern(values.get(), image.width(), image.height(), rect, state().quality, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    Ref<GFPath> box = GFPath::makeWithRect(rect);
    addCairoPath(cr, *box);
    cairo_fill(cr);
    // Masks narrow one another: the new one is multiplied by the one in force.
    if (state().mask) {
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(cr, state().mask.get(), 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    // Replaced, not altered: states saved earlier may share the old surface and need it unchanged
    // after a restore.
    state().mask = mask;
}

GFRect GFContext::clipBoundingBox() const {
    // Cairo's matrix is not the real one here, and nothing can be painted anyway, so the box is
    // the null rectangle.
    if (isDegenerate()) return GFRectNull;
    double x1, y1, x2, y2;
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    return GFRectStandardize(GFRectMake(x1, y1, x2 - x1, y2 - y1));
}

// Images and gradients.

namespace {

using Plane3 = std::array<std::array<GFFloat, 3>, 3>;

// Points are row vectors, as in mapPoint, so the product applies a first and b second.
Plane3 multiply(const Plane3& a, const Plane3& b) {
    Plane3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

bool invert(const Plane3& m, Plane3& r) {
    GFFloat det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                  m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The negated test refuses NaN along with a determinant near zero; r is then left unset and
    // must not be read.
    if (!(std::fabs(det) > 1e-300)) return false;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

struct Homogeneous {
    GFFloat x, y, w;
};

// Multiplies (x, y, 1) by the matrix. The point on the plane is x / w, y / w, and the caller
// divides once it knows that w is usable.
Homogeneous mapPoint(const Plane3& m, GFFloat x, GFFloat y) {
    return {x * m[0][0] + y * m[1][0] + m[2][0], x * m[0][1] + y * m[1][1] + m[2][1], x * m[0][2] + y * m[1][2] + m[2][2]};
}

// The image's rectangle cut to where the map's weight is at least `least` (in front of the eye).
std::vector<GFPoint> frontPart(const Plane3& m, GFFloat width, GFFloat height, GFFloat least) {
    std::vector<GFPoint> in = {{0, 0}, {width, 0}, {width, height}, {0, height}}, out;
    auto weight = [&](GFPoint p) { return mapPoint(m, p.x, p.y).w - least; };
    // Walks the four edges, keeping corners in front and adding a point where an edge crosses the
    // limit. An edge with weights 3 and -1 is cut at t = 3 / 4. The result has no points when the
    // whole image is behind, and up to five when one corner is cut off.
    for (size_t i = 0; i < in.size(); ++i) {
        GFPoint a = in[i], b = in[(i + 1) % in.size()];
        GFFloat wa = weight(a), wb = weight(b);
        if (wa >= 0) out.push_back(a);
        if ((wa >= 0) != (wb >= 0)) {
            GFFloat t = wa / (wa - wb);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// Premultiplied bilinear sample at a pixel position (centres at halves); clear outside.
std::array<float, 4> sample(const GFImage& image, GFFloat u, GFFloat v) {
    // Moves pixel centres to whole numbers: position 0.5 reads pixel 0 alone, and 1.0 takes half
    // each of pixels 0 and 1.
    GFFloat fx = u - 0.5, fy = v - 0.5;
    long x0 = long(std::floor(fx)), y0 = long(std::floor(fy));
    float tx = float(fx - GFFloat(x0)), ty = float(fy - GFFloat(y0));
    std::array<float, 4> acc{0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            long x = x0 + dx, y = y0 + dy;
            // A neighbour outside the image adds nothing but its weight is not shared out, so the
            // edges fade to clear and come out smooth.
            if (x < 0 || y < 0 || x >= long(image.width()) || y >= long(image.height())) continue;
            float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
            GFPixel p = image.pixelAt(size_t(x), size_t(y));
            acc[0] += w * p.red, acc[1] += w * p.green, acc[2] += w * p.blue, acc[3] += w * p.alpha;
        }
    return acc;
}

}  // namespace

// Warps an image in perspective, which Cairo's affine matrices cannot do. It finds the device box
// that the visible part covers, fills it by mapping each device pixel back into the image, and
// passes the result to drawImage.
void GFContext::drawImageWithPlaneMap(const GFImage& image, const GFFloat map[3][3]) {
    if (isDegenerate()) return;
    // Image pixels → user space → device pixels counted down from the top edge.
    GFAffineTransform t = ctm();
    Plane3 toUser{{{map[0][0], map[0][1], map[0][2]}, {map[1][0], map[1][1], map[1][2]}, {map[2][0], map[2][1], map[2][2]}}};
    // The context's transform with y turned over: the second column is negated and its offset
    // taken from the height, so results count rows from the top.
    Plane3 toDevice{{{t.a, -t.b, 0}, {t.c, -t.d, 0}, {t.tx, GFFloat(_height) - t.ty, 1}}};
    Plane3 m = multiply(toUser, toDevice), inverse;
    if (!invert(m, inverse)) return;
    // Points at or behind the eye would come back mirrored: only the part in front counts.
    constexpr GFFloat nearest = 1e-6;
    std::vector<GFPoint> front = frontPart(m, GFFloat(image.width()), GFFloat(image.height()), nearest);
    if (front.size() < 3) return;
    GFFloat minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (GFPoint p : front) {
        // The clipped corners have a weight of about `nearest` or more, so the division neither
        // hits zero nor changes sign.
        Homogeneous h = mapPoint(m, p.x, p.y);
        minX = std::min(minX, h.x / h.w), maxX = std::max(maxX, h.x / h.w);
        minY = std::min(minY, h.y / h.w), maxY = std::max(maxY, h.y / h.w);
    }
    // Cutting the box to the bitmap bounds the buffer, since a corner near the eye can land
    // extremely far away.
    long x0 = std::max(0L, long(std::floor(minX))), y0 = std::max(0L, long(std::floor(minY)));
    long x1 = std::min(long(_width), long(std::ceil(maxX))), y1 = std::min(long(_height), long(std::ceil(maxY)));
    if (x1 <= x0 || y1 <= y0) return;
    size_t bw = size_t(x1 - x0), bh = size_t(y1 - y0);
    std::vector<uint32_t> words(bw * bh, 0);
    for (size_t j = 0; j < bh; ++j)
        for (size_t i = 0; i < bw; ++i) {
            // Going backwards from the centre of each device pixel leaves no holes, which mapping
            // image pixels forwards could do.
            Homogeneous s = mapPoint(inverse, GFFloat(x0) + GFFloat(i) + 0.5, GFFloat(y0) + GFFloat(j) + 0.5);
            if (s.w == 0) continue;
            GFFloat u = s.x / s.w, v = s.y / s.w;
            // The inverse also finds image positions for pixels that only see the plane behind the
            // eye, so the forward weight is checked again.
            if (mapPoint(m, u, v).w < nearest) continue;
            std::array<float, 4> c = sample(image, u, v);
            auto byte = [](float f) { return uint32_t(std::clamp(std::lround(f), 0L, 255L)); };
            // Packs a premultiplied pixel into one word with alpha on top: alpha 255 and red 16,
            // green 32, blue 48 make 0xFF102030.
            words[j * bw + i] = (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
        }
    Ref<GFImage> warped = GFImage::makeWithPixels(bw, bh, GFBitmapFormat::RGBA,
                                                  reinterpret_cast<const uint8_t*>(words.data()), bw * 4);
    if (!warped) return;
    // Drawn pixel for pixel in device space, so the clip, alpha and blend mode still apply.
    saveGState();
    // The inverse cancels the current transform and leaves plain device space, y up. Since y1
    // counts from the top, the rectangle's bottom is height - y1: rows 10 to 30 of 100 give y = 70
    // and height 20.
    concatCTM(GFAffineTransformInvert(t));
    drawImage(GFRectMake(GFFloat(x0), GFFloat(_height) - GFFloat(y1), GFFloat(bw), GFFloat(bh)), *warped);
    restoreGState();
}

void GFContext::drawImage(GFRect rect, const GFImage& image) {
    if (GFRectIsEmpty(rect)) return;
    SurfaceHandle surface = holdSurface(image.newCairoSurface());
    // Padding repeats the border pixels outwards, so a scaled image does not blend with clear at
    // its edges; the box drawn below does the cutting.
    cairo_pattern_t* pattern =
        imagePattern(surface.get(), image.width(), image.height(), rect, state().quality, CAIRO_EXTEND_PAD);
    Ref<GFPath> box = GFPath::makeWithRect(rect);
    auto fillBox = [&](cairo_t* cr) {
        cairo_new_path(cr);
        addCairoPath(cr, *box);
    };
    cairo_save(_cr);
    cairo_new_path(_cr);
    if (image.format() == GFBitmapFormat::A8) {
        // A stencil: the fill colour through the image's alpha.
        GFFloat alpha = state().alpha;
        const GFColor* color = state().fill.get();
        paint([&](cairo_t* cr) { setSourceColor(cr, color, alpha); },
              [&](cairo_t* cr) {
                  cairo_save(cr);
                  fillBox(cr);
                  // The mask pattern goes on past the image because of the padding, so the box has
                  // to clip it. The save around it keeps that clip from outlasting this call.
                  cairo_clip(cr);
                  cairo_mask(cr, pattern);
                  cairo_restore(cr);
              },
              true);
    } else {
        paint([&](cairo_t* cr) { cairo_set_source(cr, pattern); },
              [&](cairo_t* cr) {
                  fillBox(cr);
                  cairo_fill(cr);
              },
              false);
    }
    cairo_restore(_cr);
    cairo_pattern_destroy(pattern);
}

void GFContext::drawTiledImage(GFRect rect, const GFImage& image) {
    if (GFRectIsEmpty(rect)) return;
    SurfaceHandle surface = holdSurface(image.newCairoSurface());
    // The rectangle is one tile; the repeating pattern carries it on in both directions, and
    // painting without a shape fills the whole clip.
    cairo_pattern_t* pattern =
        imagePattern(surface.get(), image.width(), image.height(), rect, state().quality, CAIRO_EXTEND_REPEAT);
    paint([&](cairo_t* cr) { cairo_set_source(cr, pattern); }, [](cairo_t* cr) { cairo_paint(cr); }, false);
    cairo_pattern_destroy(pattern);
}

namespace {

void addStops(cairo_pattern_t* pattern, const GFGradient& gradient) {
    for (const GFGradient::Stop& s : gradient.stops())
        cairo_pattern_add_color_stop_rgba(pattern, s.location, s.color.red, s.color.green, s.color.blue, s.color.alpha);
}

// The half plane on the far side of the line through `at` across the direction.
void addHalfPlane(cairo_t* cr, GFPoint at, GFFloat dx, GFFloat dy, GFFloat reach) {
    // The direction must have length 1. The normal is the direction turned a quarter, and `reach`
    // stands in for infinity: from (0, 0) along (1, 0) with reach 10 the box spans x from 0 to 10
    // and y from -10 to 10.
    GFFloat nx = -dy, ny = dx;
    cairo_move_to(cr, at.x + nx * reach, at.y + ny * reach);
    cairo_line_to(cr, at.x + nx * reach + dx * reach, at.y + ny * reach + dy * reach);
    cairo_line_to(cr, at.x - nx * reach + dx * reach, at.y - ny * reach + dy * reach);
    cairo_line_to(cr, at.x - nx * reach, at.y - ny * reach);
    cairo_close_path(cr);
}

}  // namespace

void GFContext::drawLinearGradient(const GFGradient& gradient, GFPoint start, GFPoint end, uint32_t options) {
    // The direction is divided by this length below, and a gradient between equal points has none,
    // so nothing is drawn.
    GFFloat length = std::hypot(end.x - start.x, end.y - start.y);
    if (length == 0) return;
    bool before = options & GFGradientDrawsBeforeStartLocation, after = options & GFGradientDrawsAfterEndLocation;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, gradient);
    // Cairo extends a gradient at both ends or at neither, so asking for one end also gives the
    // other, which is clipped away below.
    cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(_cr);
    if (before != after) {
        // Only one side extends: cut the other off at its end.
        GFRect box = clipBoundingBox();
        // Large enough to pass the clip box from anywhere on the line, as it adds up the box's
        // diagonal, its distance from the origin and that of the start point.
        GFFloat reach = 4 * (std::hypot(box.size.width, box.size.height) + std::fabs(box.origin.x) +
                             std::fabs(box.origin.y) + std::fabs(start.x) + std::fabs(start.y) + length + 1);
        // For a line from x = 0 to x = 100, extending only after the end keeps x >= 0, and
        // extending only before the start keeps x <= 100.
        GFFloat dx = (end.x - start.x) / length, dy = (end.y - start.y) / length;
        cairo_new_path(_cr);
        if (after)
            addHalfPlane(_cr, start, dx, dy, reach);
        else
            addHalfPlane(_cr, end, -dx, -dy, reach);
        cairo_clip(_cr);
    }
    paint([&](cairo_t* cr) { cairo_set_source(cr, pattern); }, [](cairo_t* cr) { cairo_paint(cr); }, false);
    cairo_restore(_cr);
    cairo_pattern_destroy(pattern);
}

void GFContext::drawRadialGradient(const GFGradient& gradient, GFPoint startCenter, GFFloat startRadius,
                                   GFPoint endCenter, GFFloat endRadius, uint32_t options) {
    bool before = options & GFGradientDrawsBeforeStartLocation, after = options & GFGradientDrawsAfterEndLocation;
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addStops(pattern, gradient);
    cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(_cr);
    if (before != after) {
        // One side only: inside the end circle, or outside the start circle.
        cairo_new_path(_cr);
        if (before) {
            cairo_arc(_cr, endCenter.x, endCenter.y, endRadius, 0, 2 * std::numbers::pi);
        } else {
            GFRect box = clipBoundingBox();
            cairo_rectangle(_cr, box.origin.x, box.origin.y, box.size.width, box.size.height);
            // Without a new subpath Cairo would join the rectangle to the start of the arc with a
            // line.
            cairo_new_sub_path(_cr);
            cairo_arc(_cr, startCenter.x, startCenter.y, startRadius, 0, 2 * std::numbers::pi);
            // Inside the start circle a point lies within both outlines, an even count, so the
            // circle becomes a hole in the clip box.
            cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_clip(_cr);
        cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    }
    paint([&](cairo_t* cr) { cairo_set_source(cr, pattern); }, [](cairo_t* cr) { cairo_paint(cr); }, false);
    cairo_restore(_cr);
    cairo_pattern_destroy(pattern);
}

// Text.

void GFContext::setTextMatrix(GFAffineTransform matrix) { _textMatrix = matrix; }

void GFContext::setTextPosition(GFFloat x, GFFloat y) {
    // Only the offset changes; the scale and rotation of the text matrix stay. The matrix is no
    // part of State, so saving and restoring leave it alone.
    _textMatrix.tx = x;
    _textMatrix.ty = y;
}

void GFContext::paintInTextSpace(const GFColor* color, GFPoint offset, const std::function<void(cairo_t*)>& cover) {
    GFFloat alpha = state().alpha;
    cairo_matrix_t text = toCairo(_textMatrix);
    paint([&](cairo_t* cr) { setSourceColor(cr, color, alpha); },
          [&](cairo_t* cr) {
              cairo_save(cr);
              // These act on glyphs from the last to the first: the flip, then the offset in text
              // units, then the text matrix. The flip is needed because Cairo's glyph outlines
              // have y down while this space has y up.
              cairo_transform(cr, &text);
              cairo_translate(cr, offset.x, offset.y);
              cairo_scale(cr, 1, -1);
              cover(cr);
              cairo_restore(cr);
          },
          true);
}

// Pixels.

const uint8_t* GFContext::data() const {
    // Drawing still pending in Cairo must reach memory before the bytes are read. The flush holds
    // only until the next drawing call.
    cairo_surface_flush(_surface);
    return cairo_image_surface_get_data(_surface);
}

size_t GFContext::bytesPerRow() const { return size_t(cairo_image_surface_get_stride(_surface)); }

bool GFContext::clipHoldsDeviceRect(double x, double y, double width, double height) const {
    cairo_save(_cr);
    // The list comes in user coordinates, so the identity matrix makes them device pixels.
    cairo_identity_matrix(_cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(_cr);
    cairo_restore(_cr);
    bool holds = false;
    // Cairo reports an error here for a clip that is not made of whole rectangles, and the answer
    // is then no. A rectangle covered only by two pieces together is also refused: a no may be
    // overcautious, a yes is exact.
    if (list->status == CAIRO_STATUS_SUCCESS)
        for (int i = 0; i < list->num_rectangles && !holds; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            holds = r.x <= x && r.y <= y && r.x + r.width >= x + width && r.y + r.height >= y + height;
        }
    cairo_rectangle_list_destroy(list);
    return holds;
}

// Lets the caller write pixels straight into the bitmap when that gives the same result as drawing
// opaque ones. If a condition fails it answers false before `write` is called, with no pixel
// changed.
bool GFContext::writeOpaquePixels(size_t x, size_t y, size_t width, size_t height,
                                  const std::function<bool(uint8_t*, size_t)>& write) {
    const State& st = state();
    // The start is compared first, so the unsigned subtractions after it cannot wrap round.
    if (width == 0 || height == 0 || x > _width || y > _height || width > _width - x || height > _height - y) return false;
    // Alpha, blend mode, mask, layers and clip would each change what drawing gives, so any of
    // them in force rules out a plain write. The group target differs from the surface while a
    // Cairo group is open.
    if (_format == GFBitmapFormat::A8 || _pixels.empty() || !_layers.empty() || st.degenerate || st.mask || st.alpha < 1 ||
        st.blendMode != GFBlendMode::Normal || cairo_get_group_target(_cr) != _surface ||
        !clipHoldsDeviceRect(double(x), double(y), double(width), double(height)))
        return false;
    cairo_surface_flush(_surface);
    uint8_t* rows = cairo_image_surface_get_data(_surface);
    const size_t stride = bytesPerRow();
    // Four bytes to a pixel holds for both formats left here, since A8 was refused above. The
    // callback gets the first pixel and must step from row to row by the stride.
    const bool wrote = rows && write(rows + y * stride + x * 4, stride);
    // Marked even when the callback fails, because it may have written some of the rows by then.
    cairo_surface_mark_dirty_rectangle(_surface, int(x), int(y), int(width), int(height));
    return wrote;
}

Ref<GFImage> GFContext::makeImage() const {
    return GFImage::makeWithPixels(_width, _height, _format, data(), bytesPerRow(), _scale);
}

Ref<GFImage> GFContext::takeImage() {
    // Without rows of its own, as after an earlier take, there is nothing to hand over.
    if (_pixels.empty() || _width == 0 || _height == 0) return makeImage();
    // Read now, because the surface that knows the stride is destroyed before the image is made.
    const size_t rowBytes = bytesPerRow();
    cairo_surface_flush(_surface);
    // The surface lets go of the rows before the image owns them; a one-pixel surface stands in for it after.
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
    Ref<GFImage> image = GFImage::makeWithPixelBuffer(_width, _height, _format, std::move(_pixels), rowBytes, _scale);
    // A moved-from buffer need not be empty, and emptiness is what this method and
    // writeOpaquePixels test. With the size at zero as well, pixelAt answers an empty pixel from
    // here on.
    _pixels.clear();
    _width = _height = 0;
    _surface = cairo_image_surface_create(gfCairoFormat(_format), 1, 1);
    _cr = cairo_create(_surface);
    return image;
}

GFPixel GFContext::pixelAt(size_t x, size_t y) const {
    // Outside the bitmap the answer is an empty pixel rather than an error.
    if (x >= _width || y >= _height) return {};
    return GFPixel::read(data(), bytesPerRow(), _format, x, y);
}

uint32_t GFContext::argbAt(size_t x, size_t y) const { return pixelAt(x, y).argb(); }

void GFContext::obRegister(OBRegistry& r) {
    r.def<GFContext, OBObject>("GFContext")
        .exposed("saveGState", &GFContext::saveGState)
        .exposed("restoreGState", &GFContext::restoreGState)
        .exposed("makeImage", &GFContext::makeImage);
}
