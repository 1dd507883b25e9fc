/*
 * Builds and guards the model of an interactive image. The maker stores style and stage geometry,
 * and setup then fills in the viewports and picture and creates the strip's model from the stage
 * width, so the stage geometry has to be there before setup runs. Lookups by index or identity
 * answer with null or kNotFound instead of failing. The size and sidebar setters turn unusable
 * numbers into 0, which lets readers do arithmetic on them without checking again. The strip's
 * model links back to this object, and that link is cut when the strip's model is replaced or this
 * object dies.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

#include <cmath>

OB_REGISTERS(HXWInteractiveImageWidgetInfo);

namespace {
// Only NaN and the infinities become 0. A negative value passes through unchanged, and the layout
// treats it like no width given.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

HXWInteractiveImageWidgetInfo::HXWInteractiveImageWidgetInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

// A null geometry is replaced by a fresh default one, so the base class gets an object in either
// case. Style and stage geometry may be null and are stored as they come. The result has no
// viewports until setup is called.
Ref<HXWInteractiveImageWidgetInfo> HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVSStyle> style, Ref<HXWStageGeometry> stageGeometry) {
    Ref<HXWInteractiveImageWidgetInfo> info =
        adopt(new HXWInteractiveImageWidgetInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_style = std::move(style);
    info->_stageGeometry = std::move(stageGeometry);
    return info;
}

// The strip's model is reference counted and can outlive this object, so its link back is cleared
// here; otherwise it would still name a destroyed widget info.
HXWInteractiveImageWidgetInfo::~HXWInteractiveImageWidgetInfo() {
    if (_transportControlsInfo) _transportControlsInfo->setWidgetInfo(nullptr);
}

void HXWInteractiveImageWidgetInfo::setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(
    const std::vector<Ref<HXWInteractiveImageCalloutInfo>>* callouts, GFSize backgroundSize, Ref<RVDInfo> backgroundImageInfo,
    bool useSidebar, bool showTransportControls) {
    // Goes through the setter, so the size given to setup is cleaned like one set later.
    setBackgroundSize(backgroundSize);
    _backgroundImageInfo = std::move(backgroundImageInfo);
    // A copy, and no empty slots: every index into it names a viewport.
    _callouts.clear();
    if (callouts)
        for (const Ref<HXWInteractiveImageCalloutInfo>& c : *callouts)
            if (c) _callouts.push_back(c);
    _useSidebar = useSidebar;
    _showTransportControls = showTransportControls;
    // Without stage geometry the strip's model gets width 0. With a stage 400 wide it becomes 400
    // by 44.
    const double width = _stageGeometry ? _stageGeometry->frame().size.width : 0;
    setTransportControlsInfo(HXWInteractiveImageRadioPanelInfo::makeWithGeometry_widgetInfo(
        RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {width, kTransportControlsHeight}, 0), this));
    // The report comes last, so even a missing list leaves the other values stored and a strip
    // model in place, with no viewports.
    if (!callouts)
        OBAssertionHandler::reportFormat(
            "-[HXWInteractiveImageWidgetInfo setupWithCallouts:backgroundSize:backgroundImageInfo:useSidebar:showTransportControls:]",
            "Classes/Widgets/InteractiveImage/HXWInteractiveImageWidgetInfo", 142, "invalid nil value for '%s'", "_callouts");
}

std::vector<Ref<OBObject>> HXWInteractiveImageWidgetInfo::calloutEnumerator() const {
    return {_callouts.begin(), _callouts.end()};
}

// The index is unsigned, so a -1 cast by the caller is a huge number and fails the same test as
// one just past the end.
HXWInteractiveImageCalloutInfo* HXWInteractiveImageWidgetInfo::calloutAtIndex(uint64_t index) const {
    return index < _callouts.size() ? _callouts[index].get() : nullptr;
}

// Compares pointers, so an equal but separate callout is not found. Null is answered first.
// kNotFound can be passed on to calloutAtIndex, which then answers null.
uint64_t HXWInteractiveImageWidgetInfo::indexOfCallout(const OBObject* callout) const {
    if (!callout) return kNotFound;
    for (size_t i = 0; i < _callouts.size(); ++i)
        if (_callouts[i].get() == callout) return i;
    return kNotFound;
}

void HXWInteractiveImageWidgetInfo::setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) { _adornmentInfo = std::move(adornment); }

std::vector<Ref<OBObject>> HXWInteractiveImageWidgetInfo::childInfos() {
    if (!_adornmentInfo) return {};
    return {Ref<OBObject>(_adornmentInfo.get())};
}

// Each side is judged alone: {-5, 300} is stored as {0, 300}, and NaN also becomes 0 because the
// finite test fails.
void HXWInteractiveImageWidgetInfo::setBackgroundSize(GFSize size) {
    const auto usable = [](double v) { return std::isfinite(v) && v > 0 ? v : 0; };
    _backgroundSize = {usable(size.width), usable(size.height)};
}

// The old model is unlinked only if it is a different object; setting the same one again must not
// cut its link. The new model is not linked here: setup does that by passing this object to the
// maker.
void HXWInteractiveImageWidgetInfo::setTransportControlsInfo(Ref<HXWInteractiveImageRadioPanelInfo> info) {
    if (_transportControlsInfo && _transportControlsInfo != info) _transportControlsInfo->setWidgetInfo(nullptr);
    _transportControlsInfo = std::move(info);
}

void HXWInteractiveImageWidgetInfo::setSidebarWidth(double width) { _sidebarWidth = finiteOrZero(width); }

void HXWInteractiveImageWidgetInfo::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageWidgetInfo;
    // The string is the name under which this class can be looked up, and the selectors are
    // matched as text, so renaming a C++ method leaves them valid while changing a string does
    // not. childInfos and childEnumerator lead to the same method.
    r.def<C, RVDDrawableInfo>("HXWInteractiveImageWidgetInfo")
        .adopts("RVDContainerInfo")
        .adopts("HXWWidgetInfo")
        .classMethod("initWithContext:geometry:style:stageGeometry:", &C::makeWithContext_geometry_style_stageGeometry)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("calloutEnumerator", &C::calloutEnumerator)
        .exposed("calloutCount", &C::calloutCount)
        .exposed("calloutAtIndex:", &C::calloutAtIndex)
        .exposed("indexOfCallout:", &C::indexOfCallout)
        .exposed("stageCornerRadius", &C::stageCornerRadius)
        .exposed("childInfos", &C::childInfos)
        .exposed("childEnumerator", &C::childInfos)
        .property("adornmentInfo", &C::adornmentInfo, &C::setAdornmentInfo)
        .property("backgroundSize", &C::backgroundSize, &C::setBackgroundSize)
        .property("backgroundFill", &C::backgroundFill, &C::setBackgroundFill)
        .property("backgroundImageInfo", &C::backgroundImageInfo, &C::setBackgroundImageInfo)
        .property("transportControlsInfo", &C::transportControlsInfo, &C::setTransportControlsInfo)
        .property("showTransportControls", &C::showTransportControls, &C::setShowTransportControls)
        .property("sidebarWidth", &C::sidebarWidth, &C::setSidebarWidth)
        .property("style", &C::style, &C::setStyle)
        .property("stageGeometry", &C::stageGeometry, &C::setStageGeometry)
        .property("useSidebar", &C::useSidebar, &C::setUseSidebar)
        .property("viewportStyle", &C::viewportStyle, &C::setViewportStyle);
}
