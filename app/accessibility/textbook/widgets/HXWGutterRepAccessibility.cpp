// A gutter widget is one button: it reads its title, its children are not elements, and activating it does
// what a tap on it does. Reps inside it take the author's description as their label.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> info(OBObject* self, OBSel) {
    return hxaxCastAsCategory("HXWGutterInfoAccessibility", "HXWGutterInfo", rvaxValueForKey(self, "info"));
}

std::string titleText(OBObject* self, OBSel) {
    Ref<OBObject> gutter = info(self, {});
    static const OBSel title = obSel("hxaxTitleShape");
    Ref<OBObject> shape = gutter && obRespondsToSelector(gutter.get(), title) ? obSend<Ref<OBObject>>(gutter.get(), title) : nullptr;
    static const OBSel contained = obSel("rvaxContainedStorage");
    Ref<OBObject> storage = shape && obRespondsToSelector(shape.get(), contained) ? obSend<Ref<OBObject>>(shape.get(), contained) : nullptr;
    return hxaxBoundedSpokenText(hxaxAnswerString(storage.get(), "rvaxString"));
}

Ref<OBObject> pressableHandler(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "pressableHandler", "HXWPressableRepGestureTargetHandlerAccessibility",
                              "HXWPressableRepGestureTargetHandler");
}

bool activate(OBObject* self, OBSel) {
    static const OBSel invoke = obSel("hxaxInvokeAction");
    if (Ref<OBObject> handler = pressableHandler(self, {}); handler && obRespondsToSelector(handler.get(), invoke))
        obSend<void>(handler.get(), invoke);
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWGutterRepAccessibility);

void obRegisterHXWGutterRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWGutterRepAccessibility", "HXWGutterRep", hxaxEngineBase("RVDContainerRepAccessibility"));
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &titleText)
        .method("rvaxLabel", +[](OBObject* self, OBSel) { return hxaxAnswerString(info(self, {}).get(), "hxaxAuthorProvidedDescription"); })
        .method("rvaxInfo", &info)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("widgets.gutter.rep.hint"); })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitButton); })
        .method("_accessibilitySupportsActivateAction", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityActivate", &activate)
        .method("rvaxLoadChildrenIntoCollection:", +[](OBObject*, OBSel, OBArray collection) { return collection; })
        .method("_hxaxPressableHandler", &pressableHandler);
    category = d.categoryClass();
}
