#include "platform/ui/UXPopoverBackgroundView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXGraphics.h"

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
        case UXPopoverArrowDirectionUp: return {{r.origin.x, r.origin.y + h}, {r.size.width, r.size.height - h}};
        case UXPopoverArrowDirectionDown: return {r.origin, {r.size.width, r.size.height - h}};
        case UXPopoverArrowDirectionLeft: return {{r.origin.x + h, r.origin.y}, {r.size.width - h, r.size.height}};
        case UXPopoverArrowDirectionRight: return {r.origin, {r.size.width - h, r.size.height}};
        default: return r;
    }
}

void UXPopoverBackgroundView::impl_drawRect(GFRect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return;
    GFRect panel = panelRect();
    Ref<GFPath> path = GFPath::make();
    path->addRoundedRect(panel, cornerRadius, cornerRadius);
    GFFloat half = arrowBase() / 2, h = arrowHeight();
    GFFloat midX = panel.origin.x + panel.size.width / 2 + _arrowOffset;
    GFFloat midY = panel.origin.y + panel.size.height / 2 + _arrowOffset;
    GFFloat maxX = panel.origin.x + panel.size.width, maxY = panel.origin.y + panel.size.height;
    auto triangle = [&](GFPoint a, GFPoint tip, GFPoint b) {
        path->moveToPoint(a);
        path->addLineToPoint(tip);
        path->addLineToPoint(b);
        path->closeSubpath();
    };
    switch (_direction) {
        case UXPopoverArrowDirectionUp: triangle({midX - half, panel.origin.y}, {midX, panel.origin.y - h}, {midX + half, panel.origin.y}); break;
        case UXPopoverArrowDirectionDown: triangle({midX - half, maxY}, {midX, maxY + h}, {midX + half, maxY}); break;
        case UXPopoverArrowDirectionLeft: triangle({panel.origin.x, midY - half}, {panel.origin.x - h, midY}, {panel.origin.x, midY + half}); break;
        case UXPopoverArrowDirectionRight: triangle({maxX, midY - half}, {maxX + h, midY}, {maxX, midY + half}); break;
        default: break;
    }
    context->setFillColorRGBA(0.97f, 0.97f, 0.97f, 1);
    context->addPath(*path);
    context->fillPath();
}

void UXPopoverBackgroundView::obRegister(OBRegistry& r) {
    r.def<UXPopoverBackgroundView, UXView>("UXPopoverBackgroundView")
        .property("arrowOffset", &UXPopoverBackgroundView::arrowOffset, &UXPopoverBackgroundView::setArrowOffset)
        .property("arrowDirection", &UXPopoverBackgroundView::arrowDirection, &UXPopoverBackgroundView::setArrowDirection)
        .dispatched("drawRect:", &UXPopoverBackgroundView::impl_drawRect);
}
