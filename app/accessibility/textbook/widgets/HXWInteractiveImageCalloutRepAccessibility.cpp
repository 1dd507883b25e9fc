// A callout reads its title, and its description once shown; activating it opens or closes it and the focus
// stays on it as the picture zooms.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;
const char kWasSelected = 0;

Ref<OBObject> host(OBObject* self, OBSel = {}) {
    return hxaxCategoryForKey(self, "p_host", "HXWInteractiveImageWidgetRepAccessibility", "HXWInteractiveImageWidgetRep");
}

Ref<OBObject> calloutInfo(OBObject* self) {
    Ref<OBObject> layout = rvaxValueForKey(self, "layout").object();
    return layout ? rvaxValueForKey(layout.get(), "calloutInfo").object() : nullptr;
}

std::string storageString(OBObject* self, std::string_view key) {
    Ref<OBObject> info = calloutInfo(self);
    Ref<OBObject> storage = info ? rvaxValueForKey(info.get(), key).object() : nullptr;
    return hxaxWidgetSpokenStringForKey(storage.get(), "string");
}

Ref<OBObject> shownInfo(OBObject* self) {
    Ref<OBObject> h = host(self);
    const OBSel sel = obSel("hxaxCalloutInfoForDisplay");
    return h && obRespondsToSelector(h.get(), sel) ? obSend<Ref<OBObject>>(h.get(), sel) : Ref<OBObject>();
}

bool isSelected(OBObject* self, OBSel = {}) {
    Ref<OBObject> info = calloutInfo(self);
    return info && shownInfo(self).get() == info.get();
}

std::string label(OBObject* self, OBSel) {
    const std::string title = storageString(self, "titleStorage");
    if (!isSelected(self)) return title;
    return hxaxBoundedSpokenText(HXAXWidgetSpeech::joined({title, storageString(self, "descriptionStorage")}));
}

bool select(OBObject* self, OBSel) {
    Ref<OBObject> h = host(self);
    if (h && obRespondsToSelector(h.get(), obSel("hxaxSelectCallout:"))) obSend<void>(h.get(), obSel("hxaxSelectCallout:"), self);
    return true;
}

bool activate(OBObject* self, OBSel) {
    __RVAccessibilitySetAssociatedBool(self, &kWasSelected, isSelected(self));
    return obSend<bool>(self, obSel("rvaxSelect"));
}

bool isVisibleOnPage(OBObject* self, OBSel) {
    Ref<OBObject> h = host(self);
    Ref<OBObject> content = h && obRespondsToSelector(h.get(), obSel("hxaxScrollContentCanvasView"))
                                ? obSend<Ref<OBObject>>(h.get(), obSel("hxaxScrollContentCanvasView"))
                                : Ref<OBObject>();
    OBClass* scrollClass = obClassNamed("UXScrollView");
    Ref<OBObject> scroll = content && scrollClass ? rvaxViewAncestorOfType(content.get(), scrollClass) : Ref<OBObject>();
    if (!scroll) return false;
    return GFRectIntersectsRect(obSend<GFRect>(self, obSel("rvaxFrameInScreenSpace")), UXAccessibility::frame(scroll.get()));
}

// After a layout the focus stays on the callout the reader opened, or on the one just closed.
void updateFromLayout(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    if (rvaxBoolValueForKey(self, "p_animatingCallouts")) return;
    const bool anyShown = bool(shownInfo(self));
    const bool focus = anyShown ? isSelected(self) : __RVAccessibilityGetAssociatedBool(self, &kWasSelected);
    if (focus) RVAccessibilityPostLayoutChangedNotification(self);
    __RVAccessibilitySetAssociatedBool(self, &kWasSelected, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWInteractiveImageCalloutRepAccessibility);
void obRegisterHXRVDContainerRepAccessibility(OBRegistry&);
void obRegisterHXWInteractiveImageWidgetRepAccessibility(OBRegistry&);

void obRegisterHXWInteractiveImageCalloutRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDContainerRepAccessibility(r);
    obRegisterHXWInteractiveImageWidgetRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWInteractiveImageCalloutRepAccessibility", "HXWInteractiveImageCalloutRep",
                                            "HXRVDContainerRepAccessibility");
    d.method("_hxaxHost", +[](OBObject* self, OBSel) { return host(self); })
        .method("hxaxIsAnimatingCallouts", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "p_animatingCallouts"); })
        .method("hxaxAnyCalloutIsSelected", +[](OBObject* self, OBSel) { return bool(shownInfo(self)); })
        .method("hxaxTitle", +[](OBObject* self, OBSel) { return storageString(self, "titleStorage"); })
        .method("hxaxDescription", +[](OBObject* self, OBSel) { return storageString(self, "descriptionStorage"); })
        .method("_hxaxWasSelectedPriorToAccessibilityActivate", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kWasSelected); })
        .method("_hxaxSetWasSelectedPriorToAccessibilityActivate:",
                +[](OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, &kWasSelected, on); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &label)
        .method("accessibilityHint", +[](OBObject* self, OBSel) {
            return hxaxWidgetText(isSelected(self) ? "interactive.image.callout.hint.selected.vyn" : "interactive.image.callout.hint.unselected.vyn");
        })
        .method("rvaxIsSelectable", +[](OBObject*, OBSel) { return true; })
        .method("rvaxRepForSelecting", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
        .method("rvaxIsSelected", +[](OBObject* self, OBSel) { return isSelected(self); })
        .method("rvaxSelect", &select)
        .method("_accessibilitySupportsActivateAction", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityActivate", &activate)
        .method("hxaxShouldHideChildReps", +[](OBObject*, OBSel) { return true; })
        .method("hxaxIsVisibleOnPage", &isVisibleOnPage)
        .method("updateFromLayout", &updateFromLayout);
    category = d.categoryClass();
}
