#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "app/textbook/widgets/RVWPopoverTheme.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>

OB_REGISTERS(HXWViewportInfo);

namespace {
// The style property that holds a shape's fill.
constexpr int32_t kFillProperty = 516;
}  // namespace

Ref<HXWViewportInfo> HXWViewportInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return adopt(new HXWViewportInfo(context, geometry ? geometry : RVDInfoGeometry::make()));
}

HXWViewportInfo::HXWViewportInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)), _popoverTheme(RVWPopoverTheme::make()) {
    _popoverTheme->setPopoverHasGradientBackground(true);
    _popoverTheme->setPopoverContentInsets({0, 0, 0, 0});
    _popoverTheme->setPopoverFadeInsets({8, 0, 8, 0});
}

HXWViewportInfo::~HXWViewportInfo() = default;

Ref<RVUColor> HXWViewportInfo::fillColorOfShape(const RVDShapeInfo* shape, const char* reporter) {
    RVSStyle* style = shape ? shape->shapeStyle() : nullptr;
    Ref<RVDColorFill> fill = style ? style->valueForProperty(kFillProperty).objectAs<RVDColorFill>() : nullptr;
    if (!fill) {
        OB_REPORT(reporter, "viewport widget must have a background color");
        return nullptr;
    }
    return Ref<RVUColor>(fill->color());
}

GFSize HXWViewportInfo::usableCanvasSize(GFSize size) {
    auto usable = [](double side) { return std::isfinite(side) && side > 0 && side <= kLargestCanvasSide; };
    return usable(size.width) && usable(size.height) ? size : kDefaultCanvasSize;
}

void HXWViewportInfo::setBackgroundShape(Ref<RVDShapeInfo> shape) {
    _backgroundShape = std::move(shape);
    if (!_backgroundShape) return;
    _popoverTheme->setPopoverBackgroundColor(fillColorOfShape(_backgroundShape.get(), "-[HXWViewportInfo setBackgroundShape:]").get());
}

RVUColor* HXWViewportInfo::popoverBackgroundColor() const { return _popoverTheme ? _popoverTheme->popoverBackgroundColor() : nullptr; }

void HXWViewportInfo::setStroke(Ref<RVDStroke> stroke) {
    _stroke = std::move(stroke);
    if (_popoverTheme) _popoverTheme->setPopoverStroke(_stroke.get());
}

void HXWViewportInfo::setPopoverTheme(Ref<RVWPopoverTheme> theme) { _popoverTheme = std::move(theme); }

void HXWViewportInfo::updateBackgroundColor(RVUColor* color) {
    if (!_popoverTheme) return;
    if (color) return _popoverTheme->setPopoverBackgroundColor(color);
    if (_backgroundShape) return setBackgroundShape(_backgroundShape);
    _popoverTheme->setPopoverBackgroundColor(RVUColor::colorWithWhite_alpha(2.0 / 3, 1).get());
}

std::vector<Ref<RVDInfo>> HXWViewportInfo::frameCanvasInfos() { return {_canvasInfos.begin(), _canvasInfos.end()}; }

GFEdgeInsets HXWViewportInfo::frameCanvasContentInsets() {
    const auto p = GFFloat(contentPadding());
    return {p, p, p, p};
}

GFSize HXWViewportInfo::frameViewSize() {
    const RVDInfoGeometry* g = _backgroundShape ? _backgroundShape->geometry() : nullptr;
    return g ? g->size() : GFSizeZero;
}

std::vector<Ref<OBObject>> HXWViewportInfo::canvasInfoObjects() const { return {_canvasInfos.begin(), _canvasInfos.end()}; }

void HXWViewportInfo::obRegister(OBRegistry& r) {
    using C = HXWViewportInfo;
    r.def<C, RVDDrawableInfo>("HXWViewportInfo")
        .factory(nullptr)
        .adopts("RVWPopUpInfo")
        .adopts("RVWPopUpOwner")
        .adopts("RVWFrameViewSettings")
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("backgroundShape", &C::backgroundShape)
        .exposed("stroke", &C::stroke)
        .exposed("canvasInfos", &C::canvasInfoObjects)
        .exposed("canvasSize", &C::canvasSize)
        .exposed("setCanvasSize:", &C::setCanvasSize)
        .exposed("contentPadding", &C::contentPadding)
        .exposed("setContentPadding:", &C::setContentPadding)
        .exposed("popoverTheme", &C::popoverTheme)
        .exposed("updateBackgroundColor:", &C::updateBackgroundColor)
        .exposed("frameViewSettings", &C::frameViewSettings)
        .exposed("popUpInfo", &C::popUpInfo)
        .exposed("frameCanvasInfos", &C::frameCanvasInfos)
        .exposed("frameCanvasSize", &C::frameCanvasSize)
        .exposed("frameCanvasContentInsets", &C::frameCanvasContentInsets)
        .exposed("frameViewSize", &C::frameViewSize);
}
