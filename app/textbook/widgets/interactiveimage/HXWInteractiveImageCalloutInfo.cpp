/*
 * Holds one step's zoom, pan and placard parts, and brings them into one coordinate system as they
 * come in. The long factory builds on the short one, reads the leader line's ends from its path,
 * moves the text geometries by the box's origin, and then measures the margin and the gap between
 * the texts. Scales, offsets and line ends pass through the small cleaning helpers on the way in,
 * both in the factories and in the setters, so readers need not check them again. The registry
 * binds to those same setters.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

OB_REGISTERS(HXWInteractiveImageCalloutInfo);

namespace {
// Far past any picture, and far enough from the largest doubles that sums of them stay finite.
constexpr double kMostCoordinate = 1e6;

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
double usableScale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }
// The finite check comes before the clamp because clamping a NaN gives a NaN back. It also means
// infinity becomes 0 and not the limit: {inf, -1e308} turns into {0, -1e6}.
GFPoint finitePoint(GFPoint p) {
    const auto bounded = [](double v) { return std::clamp(finiteOr(v, 0), -kMostCoordinate, kMostCoordinate); };
    return {bounded(p.x), bounded(p.y)};
}

// The path's first and last points: where a leader line starts and ends.
bool startAndEndPoints(const RVDBezierPath& path, GFPoint* start, GFPoint* end) {
    // Stays false for a path with no elements other than closes. The output points are then
    // untouched, so the caller's starting values stand.
    bool found = false;
    for (const RVDBezierPath::Element& e : path.elements()) {
        // A close is not taken as an end, so a closed path ends at its last drawn point and not
        // back at its start.
        if (e.type == RVDBezierPath::RVDClosePath) continue;
        const GFPoint p = e.points[2];  // every element keeps its end point last
        if (!found) *start = p;
        *end = p;
        found = true;
    }
    return found;
}

Ref<RVDInfoGeometry> movedBy(const RVDInfoGeometry* g, GFPoint by) {
    if (!g) return nullptr;
    const GFPoint p = g->position();
    return g->geometryWithPosition({p.x + by.x, p.y + by.y});
}

// %g writes six significant digits and no trailing zeros, so {40, 60} prints just like that. This
// is for reading, not for storing values.
std::string pointString(GFPoint p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%g, %g}", p.x, p.y);
    return buf;
}

// A storage that is there but empty counts as no text, the same as a null one.
bool hasText(RVWPStorage* s) { return s && s->length() > 0; }
}  // namespace

Ref<HXWInteractiveImageCalloutInfo> HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(double viewScale,
                                                                                                  GFPoint contentOffset) {
    Ref<HXWInteractiveImageCalloutInfo> info = adopt(new HXWInteractiveImageCalloutInfo());
    info->setViewScale(viewScale);
    info->setContentOffset(contentOffset);
    return info;
}

// Text geometries must come in relative to the box, since they are moved here once. The setters
// store what they are given, so a geometry set later has to be in the picture's coordinates
// already. The margin and spacing are also measured only here and do not follow later changes to
// the geometries.
Ref<HXWInteractiveImageCalloutInfo>
HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
    double viewScale, GFPoint contentOffset, Ref<RVDShapeInfo> groupShape, Ref<RVWPStorage> titleStorage,
    Ref<RVDInfoGeometry> titleGeometry, Ref<RVWPStorage> descriptionStorage, Ref<RVDInfoGeometry> descriptionGeometry,
    Ref<RVDShapeInfo> lineShape) {
    Ref<HXWInteractiveImageCalloutInfo> info = makeWithViewScale_contentOffset(viewScale, contentOffset);
    // Both ends stay at zero when there is no line, no path source, no path or no usable element
    // in it.
    GFPoint start{0, 0}, end{0, 0};
    if (lineShape && lineShape->pathSource()) {
        if (Ref<RVDBezierPath> path = lineShape->pathSource()->bezierPath(); path && startAndEndPoints(*path, &start, &end)) {
            // Path points are in the line shape's own space, so its transform carries them into
            // the picture. Cleaning comes after the transform, because the transform itself can
            // push a point out of range.
            const GFAffineTransform t = lineShape->geometry() ? lineShape->geometry()->transform() : GFAffineTransformIdentity;
            start = finitePoint(GFPointApplyAffineTransform(start, t));
            end = finitePoint(GFPointApplyAffineTransform(end, t));
        }
    }
    // The texts arrive relative to the box; they are kept in the picture's coordinates, like the box.
    const GFPoint origin = groupShape && groupShape->geometry() ? groupShape->geometry()->boundsBeforeRotation().origin : GFPoint{0, 0};
    // The shapes are moved from only now, after the line's ends and the box's origin have been
    // read from them; moving earlier would leave those reads with nulls.
    info->_groupShape = std::move(groupShape);
    info->_titleStorage = std::move(titleStorage);
    info->_titleGeometry = movedBy(titleGeometry.get(), origin);
    info->_descriptionStorage = std::move(descriptionStorage);
    info->_descriptionGeometry = movedBy(descriptionGeometry.get(), origin);
    info->_lineShape = std::move(lineShape);
    info->_sourcePoint = start;
    info->_targetPoint = end;
    // With the box at y 40 and a title that came in at y 8, the title now sits at 48 and the
    // margin is 8. contentInset uses this one number for all four sides.
    if (info->_titleGeometry && info->_groupShape && info->_groupShape->geometry())
        info->_marginInset = finiteOr(info->_titleGeometry->position().y - info->_groupShape->geometry()->position().y, 0);
    // The gap runs from the title's bottom to the description's top: a title from 48 to 68 and a
    // description at 77 give 9. Texts that overlap give a negative gap. Without both geometries it
    // stays 0.
    if (info->_titleGeometry && info->_descriptionGeometry)
        info->_verticalSpacing = finiteOr(GFRectGetMinY(info->_descriptionGeometry->boundsBeforeRotation()) -
                                              GFRectGetMaxY(info->_titleGeometry->boundsBeforeRotation()),
                                          0);
    return info;
}

// Only the lower end is limited; a very large finite scale is kept as it is.
void HXWInteractiveImageCalloutInfo::setViewScale(double scale) { _viewScale = usableScale(scale); }

void HXWInteractiveImageCalloutInfo::setContentOffset(GFPoint offset) { _contentOffset = finitePoint(offset); }
void HXWInteractiveImageCalloutInfo::setSourcePoint(GFPoint p) { _sourcePoint = finitePoint(p); }
void HXWInteractiveImageCalloutInfo::setTargetPoint(GFPoint p) { _targetPoint = finitePoint(p); }

// The rect is in the picture's coordinates, before viewScale is applied, and is the zero rect when
// there is no title geometry.
GFRect HXWInteractiveImageCalloutInfo::unscaledTitleRect() const {
    return _titleGeometry ? _titleGeometry->boundsBeforeRotation() : GFRectZero;
}

bool HXWInteractiveImageCalloutInfo::hasTitle() const { return hasText(_titleStorage.get()); }

bool HXWInteractiveImageCalloutInfo::hasDescription() const { return hasText(_descriptionStorage.get()); }

std::string HXWInteractiveImageCalloutInfo::description() const {
    char head[160];
    // snprintf bounds the write, so a huge scale, which %.1f spells out in full, is cut short and
    // does not overrun the buffer.
    std::snprintf(head, sizeof head, "<%s=%p viewScale=%.1f contentOffset=", obClassNameOf(this).c_str(), static_cast<const void*>(this),
                  _viewScale);
    std::string title = _titleStorage ? const_cast<RVWPStorage*>(_titleStorage.get())->string() : std::string("(null)");
    std::string shape = _groupShape && _groupShape->geometry() ? _groupShape->geometry()->description() : std::string("(null)");
    return head + pointString(_contentOffset) + " title=" + title + " groupShape.geometry=" + shape +
           " sourcePoint=" + pointString(_sourcePoint) + " targetPoint=" + pointString(_targetPoint) + ">";
}

// Writes by property name go through the C++ setters, so scales and points set that way are
// cleaned too. Only the short factory is registered here.
void HXWInteractiveImageCalloutInfo::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageCalloutInfo;
    r.def<C, OBObject>("HXWInteractiveImageCalloutInfo")
        .classMethod("initWithViewScale:contentOffset:", &C::makeWithViewScale_contentOffset)
        .property("groupShape", &C::groupShape, &C::setGroupShape)
        .property("titleStorage", &C::titleStorage, &C::setTitleStorage)
        .property("titleGeometry", &C::titleGeometry, &C::setTitleGeometry)
        .property("descriptionStorage", &C::descriptionStorage, &C::setDescriptionStorage)
        .property("descriptionGeometry", &C::descriptionGeometry, &C::setDescriptionGeometry)
        .property("lineShape", &C::lineShape, &C::setLineShape)
        .property("viewScale", &C::viewScale, &C::setViewScale)
        .property("contentOffset", &C::contentOffset, &C::setContentOffset)
        .property("sourcePoint", &C::sourcePoint, &C::setSourcePoint)
        .property("targetPoint", &C::targetPoint, &C::setTargetPoint)
        .exposed("verticalSpacing", &C::verticalSpacing)
        .exposed("placardFixedPoint", &C::placardFixedPoint)
        .exposed("unscaledTitleRect", &C::unscaledTitleRect)
        .exposed("shouldDraw", &C::shouldDraw)
        .exposed("contentInset", &C::contentInset);
}
