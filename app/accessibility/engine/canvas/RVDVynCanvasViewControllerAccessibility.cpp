// The canvas view controller as an edit-menu item provider: the items of the
// menu on screen, else those it builds for the canvas selection, when its
// delegate lets the menu appear.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/ui/UXMenuController.h"

namespace {

// showEditMenu needs this to reach the inherited method; it is set once the category is defined.
OBClass* category = nullptr;

Ref<OBObject> controllerOf(OBObject* self) {
    return rvaxReadAs(self, "interactiveCanvasController", "RVDInteractiveCanvasControllerAccessibility");
}

// Three things must hold: a delegate exists, it answers the question, and the answer is yes. A
// delegate that does not implement the selector counts as a no.
bool menuAllowed(OBObject* self, OBSel) {
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    return delegate && obRespondsToSelector(delegate.get(), obSel("allowEditMenuToAppear")) &&
           rvaxBoolValueForKey(delegate.get(), "allowEditMenuToAppear");
}

std::vector<Ref<OBObject>> editMenuItems(OBObject* self, OBSel) {
    if (!menuAllowed(self, {})) return {};
    UXMenuController* menu = UXMenuController::sharedMenuController();
    std::vector<Ref<OBObject>> items;
    // A menu already on screen wins: its items are returned alone, without building any and
    // without the extra items.
    if (menu && menu->isMenuVisible()) {
        for (const Ref<UXMenuItem>& item : menu->menuItems()) items.emplace_back(item.get());
        return items;
    }
    Ref<OBObject> icc = controllerOf(self);
    Ref<OBObject> selection = icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxCanvasSelection")) : nullptr;
    if (!selection) return {};
    static const OBSel build = obSel("p_buildMenuItems:forSelection:");
    // The builder returns nothing and works on the vector passed by address, so items must be
    // empty and alive at this point. If the guarded call reports true, the abort follows.
    if (obRespondsToSelector(self, build) &&
        __RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, build, &items, selection.get()); }))
        RVAccessibilityAbort();
    // Extra items go after the built ones, and they are added even when the controller has no
    // builder method.
    for (const Ref<OBObject>& extra : rvaxObjectsOf(rvaxValueForKey(self, "extraMenuItems"))) items.push_back(extra);
    return items;
}

void showEditMenu(OBObject* self, OBSel sel, OBObject* selection) {
    // The block holds plain pointers to the controller and the selection, so it has to run while
    // both are alive.
    auto run = [self, sel, selection] { RVAccessibilitySuper(category, self, sel, selection); };
    UXMenuController* menu = UXMenuController::sharedMenuController();
    static const OBSel preventing = obSel("rvaxPerformBlockPreventingMakingVisible:");
    // The inherited method runs inside the menu controller's block when that is supported. Without
    // a shared menu controller or that selector it is called directly, so the request still goes
    // through.
    if (menu && obRespondsToSelector(menu, preventing)) obSend<void>(menu, preventing, std::function<void()>(run));
    else run();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDVynCanvasViewControllerAccessibility);

void obRegisterRVDVynCanvasViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDVynCanvasViewControllerAccessibility", "RVDVynCanvasViewController");
    d.adopts("RVAccessibilityEditMenuControllerItemProvider");
    d.method("_rvaxInteractiveCanvasController", +[](OBObject* self, OBSel) { return controllerOf(self); })
        .method("_rvaxIsEditMenuAllowedToAppear", &menuAllowed)
        .method("rvaxEditMenuItems", &editMenuItems)
        .method("showEditMenuForSelection:", &showEditMenu);
    category = d.categoryClass();
}
