/*
 * A layer that scrolls by moving the origin of its bounds, on the axes its mode allows. Scrolling
 * to a rectangle is reduced to scrolling to a point, so the mode and the change check apply to
 * both.
 */
#include "platform/ui/UXScrollLayer.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(UXScrollLayer);

namespace {

bool isFinite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The least move of a visible span [from, from + length) that shows [start, start + size).
GFFloat originShowing(GFFloat from, GFFloat length, GFFloat start, GFFloat size) {
    // With a visible span of 0 to 100, a target from 150 to 170 moves the origin to 70, and one
    // from 40 to 60 leaves it at 0. A target that is too long, or starts before the span, is
    // aligned at its start.
    if (size >= length || start < from) return start;
    if (start + size > from + length) return start + size - length;
    return from;
}

}  // namespace

UXScrollLayer::UXScrollLayer() { setMasksToBounds(true); }

Ref<UXScrollLayer> UXScrollLayer::make() { return adopt(new UXScrollLayer()); }

// An unknown mode is ignored and the previous one stays.
void UXScrollLayer::setScrollMode(std::string mode) {
    if (mode == UXScrollNone || mode == UXScrollHorizontally || mode == UXScrollVertically || mode == UXScrollBoth)
        _scrollMode = std::move(mode);
}

void UXScrollLayer::scrollToPoint(GFPoint point) {
    if (!isFinite(point)) return;
    // Starts from the current bounds, so an axis the mode does not allow keeps its origin.
    GFRect b = bounds();
    if (_scrollMode == UXScrollHorizontally || _scrollMode == UXScrollBoth) b.origin.x = point.x;
    if (_scrollMode == UXScrollVertically || _scrollMode == UXScrollBoth) b.origin.y = point.y;
    // Bounds are set only when the origin really moves, which spares a needless change.
    if (!GFPointEqualToPoint(b.origin, bounds().origin)) setBounds(b);
}

void UXScrollLayer::scrollToRect(GFRect rect) {
    if (!isFinite(rect.origin) || !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height)) return;
    // Turns negative sizes into positive ones, which the comparisons in originShowing rely on.
    rect = GFRectStandardize(rect);
    GFRect b = bounds();
    scrollToPoint({originShowing(b.origin.x, b.size.width, rect.origin.x, rect.size.width),
                   originShowing(b.origin.y, b.size.height, rect.origin.y, rect.size.height)});
}

void UXScrollLayer::obRegister(OBRegistry& r) {
    r.def<UXScrollLayer, UXLayer>("UXScrollLayer")
        .classMethod("layer", &UXScrollLayer::make)
        .property("scrollMode", &UXScrollLayer::scrollMode, &UXScrollLayer::setScrollMode)
        .exposed("scrollToPoint:", &UXScrollLayer::scrollToPoint)
        .exposed("scrollToRect:", &UXScrollLayer::scrollToRect);
}
