/*
 * Finds which of a provider's edit-menu items the current first responder can take, and lists
 * their titles or performs one by title. Both public methods look up the first responder afresh,
 * then hand it with the provider to one shared walk that drops entries that are no menu items or
 * have no target. They differ in the visitor they pass, whose answer decides whether the walk goes
 * on. No item or responder is kept between calls, so a listed title may no longer be performable
 * when it is asked for later.
 */
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXWindow.h"

#include <atomic>
#include <set>

OB_REGISTERS(RVAccessibilityEditMenuController);

namespace {

std::atomic<bool> dictionaryDefinitionFlag{false};

// A null provider and one that does not answer the selector both count as having no items. The
// selector is what is tested, not adoption of the protocol registered below.
std::vector<Ref<OBObject>> itemsOf(OBObject* provider) {
    static const OBSel items = obSel("rvaxEditMenuItems");
    if (!provider || !obRespondsToSelector(provider, items)) return {};
    return obSend<std::vector<Ref<OBObject>>>(provider, items);
}

// The key window's first responder: through the window category once it is
// installed, else the window's own answer.
Ref<UXResponder> firstResponder() {
    UXWindow* window = UXWindow::keyWindow();  // what the application answers as its key window
    if (!window) return nullptr;
    // Looked up on each call and not cached, so a category class registered later is picked up by
    // the next call.
    if (const OBClass* category = OBRegistry::shared().classNamed("RVUXWindowAccessibility")) {
        bool shouldAbort = false;
        OBObject* cast = __RVAccessibilityCastAsSafeCategory(category, window, true, &shouldAbort);
        if (shouldAbort) RVAccessibilityAbort();
        static const OBSel first = obSel("rvaxFirstResponder");
        // A null cast or a missing selector falls through to the window's own first responder.
        if (cast && obRespondsToSelector(cast, first)) return obCast<UXResponder>(obSend<Ref<OBObject>>(cast, first));
    }
    return Ref<UXResponder>(window->firstResponder());
}

// Each item that is a menu item whose action the responder chain can take.
template <class Visit>
void forEachPerformableItem(OBObject* provider, UXResponder* responder, Visit visit) {
    // Without a responder there is nobody to ask about targets, so no item is visited.
    if (!responder) return;
    OBClass* menuItemClass = obClassOf<UXMenuItem>();
    // The vector is returned by value and lives until the loop ends, so its references keep the
    // items alive while the visitor runs.
    for (const Ref<OBObject>& object : itemsOf(provider)) {
        bool shouldAbort = false;
        OBObject* cast = __RVAccessibilityCastAsClass(menuItemClass, object.get(), true, &shouldAbort);
        if (shouldAbort) RVAccessibilityAbort();
        auto* item = static_cast<UXMenuItem*>(cast);
        // The null test comes first because an object that is no menu item casts to null and is
        // skipped. A visitor returning false ends the whole walk, not just this step.
        if (item && responder->targetForAction_withSender(item->action(), nullptr))
            if (!visit(*item)) return;
    }
}

}  // namespace

bool RVAccessibilityDictionaryDefinitionFlag() { return dictionaryDefinitionFlag.load(); }
void RVAccessibilitySetDictionaryDefinitionFlag(bool flag) { dictionaryDefinitionFlag.store(flag); }

RVAccessibilityEditMenuController* RVAccessibilityEditMenuController::sharedController() {
    // Created on the first call and held by the static reference; callers get a borrowed pointer.
    static Ref<RVAccessibilityEditMenuController> shared = adopt(new RVAccessibilityEditMenuController());
    return shared.get();
}

std::vector<std::string> RVAccessibilityEditMenuController::editMenuTitlesForItemProvider(OBObject* provider) {
    // The set merges equal titles: performable items Copy, Copy and Select All give two titles. It
    // also happens to sort them, but the declaration promises no order.
    std::set<std::string> titles;
    Ref<UXResponder> responder = firstResponder();
    forEachPerformableItem(provider, responder.get(), [&titles](const UXMenuItem& item) {
        titles.insert(item.title());
        return true;
    });
    return {titles.begin(), titles.end()};
}

bool RVAccessibilityEditMenuController::performActionTitled_forEditMenuProvider(const std::string& title,
                                                                                OBObject* provider) {
    // Kept in a local reference for the whole walk, which itself works on the raw pointer.
    Ref<UXResponder> responder = firstResponder();
    bool performed = false;
    forEachPerformableItem(provider, responder.get(), [&](const UXMenuItem& item) {
        // True here means keep looking; the false below stops after the first match, so a second
        // item with the same title is not sent too.
        if (item.title() != title) return true;
        obPerformSelector(responder.get(), item.action());
        performed = true;
        return false;
    });
    return performed;
}

void RVAccessibilityEditMenuController::obRegister(OBRegistry& r) {
    r.protocol("RVAccessibilityEditMenuControllerItemProvider")
        .required<std::vector<Ref<OBObject>>()>("rvaxEditMenuItems");
    r.protocol("RVAccessibilitySelectableElement").optional<bool()>("rvaxSelect");
    r.protocol("RVAccessibilityStyleInfoProvider").required<std::string()>("rvaxStyleInfoDescription");
    r.def<RVAccessibilityEditMenuController, OBObject>("RVAccessibilityEditMenuController")
        .exposed("editMenuTitlesForItemProvider:", &RVAccessibilityEditMenuController::editMenuTitlesForItemProvider)
        .exposed("performActionTitled:forEditMenuProvider:",
                 &RVAccessibilityEditMenuController::performActionTitled_forEditMenuProvider)
        .classMethod("sharedController", +[] { return Ref<OBObject>(sharedController()); });
}
