/*
 * Holds a widget's stage drawables and its adornment, and keeps the links between them in step.
 * Both drawable setters go through replaceDrawable, which moves the parent link and hands over the
 * adornment; setAdornmentInfo hands a new adornment to both drawables. The setters may therefore
 * be called in either order. The layout and rep classes are found by name through the registered
 * selectors.
 */
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWDrawablesWidgetInfo);

HXWDrawablesWidgetInfo::HXWDrawablesWidgetInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

Ref<HXWDrawablesWidgetInfo> HXWDrawablesWidgetInfo::makeWithContext_geometry(RVPObjectContext* context,
                                                                             Ref<RVDInfoGeometry> geometry) {
    // A null geometry is replaced by a fresh one, so the base class isn't given null.
    return adopt(new HXWDrawablesWidgetInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
}

// Others may still hold the drawables, so their link back to this info is cut here. A drawable
// that has since been given another parent is left alone.
HXWDrawablesWidgetInfo::~HXWDrawablesWidgetInfo() {
    for (RVDInfo* drawable : {_stageDrawable.get(), _expandedStageDrawable.get()})
        if (drawable && drawable->parentInfo() == this) drawable->setParentInfo(nullptr);
}

// Drawables that don't host panels are skipped. A null adornment is passed on as well, which takes
// the old provider away from the drawable.
void HXWDrawablesWidgetInfo::handPanelContent(RVDInfo* drawable) const {
    if (drawable && obConformsToProtocol(drawable, "HXWPanelContentProviderHosting"))
        hxwTell(drawable, "setPanelContentProvider:", static_cast<OBObject*>(_adornmentInfo.get()));
}

void HXWDrawablesWidgetInfo::replaceDrawable(Ref<RVDInfo>& slot, Ref<RVDInfo> drawable) {
    // Setting the same drawable again changes nothing, so its parent link isn't cut and remade.
    if (slot == drawable) return;
    // The old drawable is unlinked while the slot still holds it; once the slot is overwritten, it
    // may be gone.
    if (slot && slot->parentInfo() == this) slot->setParentInfo(nullptr);
    slot = std::move(drawable);
    if (!slot) return;
    slot->setParentInfo(this);
    handPanelContent(slot.get());
}

void HXWDrawablesWidgetInfo::setStageDrawable(Ref<RVDInfo> drawable) { replaceDrawable(_stageDrawable, std::move(drawable)); }

void HXWDrawablesWidgetInfo::setExpandedStageDrawable(Ref<RVDInfo> drawable) {
    replaceDrawable(_expandedStageDrawable, std::move(drawable));
}

void HXWDrawablesWidgetInfo::setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) {
    // Compares identity, not content: an adornment edited in place isn't handed out again.
    if (adornment == _adornmentInfo) return;
    _adornmentInfo = std::move(adornment);
    handPanelContent(_stageDrawable.get());
    handPanelContent(_expandedStageDrawable.get());
}

// The expanded drawable isn't listed. An adornment is asked even when there is no stage drawable,
// so its own pieces can still appear; without an adornment the list is the stage drawable or
// empty.
std::vector<Ref<OBObject>> HXWDrawablesWidgetInfo::childInfos() {
    std::vector<Ref<OBObject>> stage;
    if (_stageDrawable) stage.emplace_back(_stageDrawable);
    return _adornmentInfo ? _adornmentInfo->interleavedInfosWithInfos(stage) : stage;
}

OBObject* HXWDrawablesWidgetInfo::popUpInfo() const {
    // The conformance check comes before the message, so a stage drawable that owns no pop-up
    // gives null. The expanded drawable isn't consulted.
    if (!_stageDrawable || !obConformsToProtocol(_stageDrawable.get(), "RVWPopUpOwner")) return nullptr;
    return hxwAsk<OBObject*>(_stageDrawable.get(), "popUpInfo");
}

// childEnumerator and childInfos share one method, so both give the same children in the same
// order.
void HXWDrawablesWidgetInfo::obRegister(OBRegistry& r) {
    using C = HXWDrawablesWidgetInfo;
    r.def<C, RVDDrawableInfo>("HXWDrawablesWidgetInfo")
        .adopts("RVDContainerInfo")
        .adopts("RVWPopUpOwner")
        .adopts("HXWWidgetInfo")
        .adopts(HXWExpandedOnlyHostingProtocol)
        .classMethod("initWithContext:geometry:", &C::makeWithContext_geometry)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("stageDrawable", &C::stageDrawable)
        .exposed("setStageDrawable:", &C::setStageDrawable)
        .exposed("expandedStageDrawable", &C::expandedStageDrawable)
        .exposed("setExpandedStageDrawable:", &C::setExpandedStageDrawable)
        .exposed("adornmentInfo", &C::adornmentInfo)
        .exposed("setAdornmentInfo:", &C::setAdornmentInfo)
        .exposed("isExpandedOnly", &C::isExpandedOnly)
        .exposed("setExpandedOnly:", &C::setExpandedOnly)
        .exposed("containerWrap", &C::containerWrap)
        .exposed("setContainerWrap:", &C::setContainerWrap)
        .exposed("childInfos", &C::childInfos)
        .exposed("childEnumerator", &C::childInfos)
        .exposed("popUpInfo", &C::popUpInfo);
}
