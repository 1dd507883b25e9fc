// A widget's button speaks through its owner: the owner names it, hints at it and says whether it is the
// selected one; a button its host has disabled reads as not enabled and cannot be pressed.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

Ref<OBObject> delegateOf(OBObject* self, OBSel = {}) { return rvaxValueForKey(self, "delegate").object(); }
Ref<OBObject> layoutOf(OBObject* self, OBSel = {}) { return rvaxValueForKey(self, "layout").object(); }

uint64_t layoutNumber(OBObject* self, std::string_view key) {
    Ref<OBObject> layout = layoutOf(self);
    return layout ? rvaxUnsignedIntegerValueForKey(layout.get(), key) : 0;
}

std::string label(OBObject* self, OBSel) {
    return hxaxWidgetAskString(delegateOf(self).get(), "hxaxLabelForButtonControlRep:", self);
}
std::string hint(OBObject* self, OBSel) {
    return hxaxWidgetAskString(delegateOf(self).get(), "hxaxHintForButtonControlRep:", self);
}
bool isSelected(OBObject* self, OBSel) {
    return hxaxWidgetAskBool(delegateOf(self).get(), "hxaxButtonControlRepIsSelected:", self);
}
bool isDisabled(OBObject* self, OBSel) { return !rvaxBoolValueForKey(self, "p_interactionEnabled"); }

uint64_t traits(OBObject* self, OBSel) {
    uint64_t t = UXAccessibilityTraitButton;
    if (obSend<bool>(self, obSel("hxaxIsSelected"))) t |= UXAccessibilityTraitSelected;
    if (obSend<bool>(self, obSel("hxaxIsDisabled"))) t |= UXAccessibilityTraitNotEnabled;
    return t;
}

// The press a finished tap makes, told to the owner as the button tells it; the canvas controller's press is
// for pressable widgets, which a button is not.
bool press(OBObject* self, OBSel) {
    if (!obSend<bool>(self, obSel("hxaxIsRepPressable"))) return false;
    Ref<OBObject> owner = delegateOf(self);
    if (!owner) return false;
    Ref<OBObject> hold(self);  // the owner may take the button away
    for (const char* step : {"buttonControlInteractionWillStart:", "buttonControlWasPressed:", "buttonControlInteractionDidEnd:"})
        if (obRespondsToSelector(owner.get(), obSel(step))) obSend<void>(owner.get(), obSel(step), self);
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWButtonControlRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

// Runs once, whoever calls it first: the owners' categories adopt its delegate protocol.
void obRegisterHXWButtonControlRepAccessibility(OBRegistry& r) {
    static bool done = false;
    if (done) return;
    done = true;
    obRegisterHXRVDRepAccessibility(r);
    r.protocol("HXWButtonControlRepAccessibilityDelegate")
        .optional<std::string(OBObject*)>("hxaxLabelForButtonControlRep:")
        .optional<std::string(OBObject*)>("hxaxHintForButtonControlRep:")
        .optional<bool(OBObject*)>("hxaxButtonControlRepIsSelected:");
    RVAccessibilitySafeCategoryDefinition d("HXWButtonControlRepAccessibility", "HXWButtonControlRep", "HXRVDRepAccessibility");
    d.method("hxaxDelegate", +[](OBObject* self, OBSel) { return delegateOf(self); })
        .method("hxaxLayout", +[](OBObject* self, OBSel) { return layoutOf(self); })
        .method("hxaxTag", +[](OBObject* self, OBSel) { return layoutNumber(self, "tag"); })
        .method("hxaxIndex", +[](OBObject* self, OBSel) { return layoutNumber(self, "index"); })
        .method("rvaxLabel", &label)
        .method("accessibilityLabel", &label)
        .method("hxaxHint", &hint)
        .method("accessibilityHint", &hint)
        .method("hxaxIsSelected", &isSelected)
        .method("hxaxIsDisabled", &isDisabled)
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityTraits", &traits)
        .method("hxaxIsRepPressable", +[](OBObject* self, OBSel) { return !obSend<bool>(self, obSel("hxaxIsDisabled")); })
        .method("hxaxPressRep", &press);
}
