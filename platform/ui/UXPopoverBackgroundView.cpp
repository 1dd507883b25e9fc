/*
 * Draws a popover's background as a rounded panel with a triangular arrow on one side, both filled
 * together. The arrow direction names the side the arrow stands on: panelRect gives up a strip of
 * the bounds there, and arrowPoints puts the triangle into that strip. Both work from the current
 * bounds at each call, so the setters only store a value and ask for a redraw.
 */
#include "platform/ui/UXPopoverBackgroundView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"

#include <algorithm>

OB_REGISTERS(UXPopoverBackgroundView);

void UXPopoverBackgroundView::setArrowOffset(GFFloat offset) {
    _arrowOffset = offset;
    setNeedsDisplay();
}

void UXPopoverBackgroundView::setArrowDirection(UXPopoverArrowDirection direction) {
    _direction = direction;
    setNeedsDisplay();
}

GFRect UXPopoverBackgroundView::panelRect() const {
    GFRect r = bounds();
    GFFloat h = arrowHeight();
    switch (_direction) {
        // Up and left shift the origin as well as shrinking the size; down and right only shrink
        // it. In 200x100 bounds at the origin with an arrow height of 10, up gives a panel at y 10
        // that is 90 high, and down gives one at y 0 that is 90 high.
        case UXPopoverArrowDirectionUp: return {{r.origin.x, r.origin.y + h}, {r.size.width, r.size.height - h}};
        case UXPopoverArrowDirectionDown: return {r.origin, {r.size.width, r.size.height - h}};
        case UXPopoverArrowDirectionLeft: return {{r.origin.x + h, r.origin.y}, {r.size.width - h, r.size.height}};
        case UXPopoverArrowDirectionRight: return {r.origin, {r.size.width - h, r.size.height}};
        // Any other direction leaves the panel the full bounds, matching the empty result of
        // arrowPoints.
        default: return r;
    }
}

void UXPopoverBackgroundView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setOpaque(false);  // only the panel and its arrow are drawn
}

void UXPopoverBackgroundView::setFillColor(Ref<UXColor> color) {
    // A null colour brings back the light grey used in impl_drawRect.
    _fill = std::move(color);
    setNeedsDisplay();
}

std::vector<GFPoint> UXPopoverBackgroundView::arrowPoints() const {
    const GFRect panel = panelRect();
    const GFFloat half = arrowBase() / 2, h = arrowHeight();
    const GFFloat minX = panel.origin.x, minY = panel.origin.y;
    const GFFloat maxX = minX + panel.size.width, maxY = minY + panel.size.height;
    // Along its side the arrow stays off the rounded corners.
    auto along = [&](GFFloat low, GFFloat length) {
        const GFFloat mid = low + length / 2 + _arrowOffset;
        // On a side from 0 to 200 with radius 10 and half base 15, an offset of 90 puts the middle
        // at 190, which is held to 175. If the side is too short for both limits, the lower one
        // wins, since max is applied last.
        return std::max(low + cornerRadius + half, std::min(mid, low + length - cornerRadius - half));
    };
    switch (_direction) {
        case UXPopoverArrowDirectionUp: {
            const GFFloat x = along(minX, panel.size.width);
            // The base lies on the panel's edge and the tip h outside it, which is the edge of the
            // bounds.
            return {{x - half, minY}, {x, minY - h}, {x + half, minY}};
        }
        case UXPopoverArrowDirectionDown: {
            const GFFloat x = along(minX, panel.size.width);
            return {{x - half, maxY}, {x, maxY + h}, {x + half, maxY}};
        }
        case UXPopoverArrowDirectionLeft: {
            const GFFloat y = along(minY, panel.size.height);
            return {{minX, y - half}, {minX - h, y}, {minX, y + half}};
        }
        case UXPopoverArrowDirectionRight: {
            const GFFloat y = along(minY, panel.size.height);
            return {{maxX, y - half}, {maxX + h, y}, {maxX, y + half}};
        }
        default: return {};
    }
}

void UXPopoverBackgroundView::impl_drawRect(GFRect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    // Outside a drawing pass there may be no current context to draw into.
    if (!context) return;
    Ref<GFPath> path = GFPath::make();
    path->addRoundedRect(panelRect(), cornerRadius, cornerRadius);
    const std::vector<GFPoint> arrow = arrowPoints();
    // There are no points when the direction is not one of the four sides, and then the panel is
    // drawn alone.
    if (arrow.size() == 3) {
        // The arrow is a second subpath of the same path, so a single fill paints both in one
        // colour. They meet along the arrow's base without overlapping.
        path->moveToPoint(arrow[0]);
        path->addLineToPoint(arrow[1]);
        path->addLineToPoint(arrow[2]);
        path->closeSubpath();
    }
    if (_fill) context->setFillColor(_fill->gfColor());
    else context->setFillColorRGBA(0.97f, 0.97f, 0.97f, 1);
    context->addPath(*path);
    context->fillPath();
}

void UXPopoverBackgroundView::obRegister(OBRegistry& r) {
    r.def<UXPopoverBackgroundView, UXView>("UXPopoverBackgroundView")
        .property("arrowOffset", &UXPopoverBackgroundView::arrowOffset, &UXPopoverBackgroundView::setArrowOffset)
        .property("arrowDirection", &UXPopoverBackgroundView::arrowDirection, &UXPopoverBackgroundView::setArrowDirection)
        .dispatched("initWithFrame:", &UXPopoverBackgroundView::impl_initWithFrame)
        .dispatched("drawRect:", &UXPopoverBackgroundView::impl_drawRect);
}
