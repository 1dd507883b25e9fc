// The expanded view's panels stay up while an assistive technology runs: a request to hide them shows them, at
// once; every visibility update moves a 3-D scene's frame to the space between the panels.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"

#include <functional>

namespace {

// Set at the end of registration. The overrides below hand it to RVAccessibilitySuper to reach the
// behaviour they replace, so registration has to finish before any of them runs.
OBClass* category = nullptr;
// Its address is the key under which each controller's flag is stored; the value 0 is never read.
const char kAlwaysShowPanels = 0;
using Completion = std::function<void()>;

// The overrides depend on this stored flag alone. Nothing here checks whether a reader is running,
// so whoever switches the reader on or off has to set the flag through hxaxSetAlwaysShowPanels:.
bool alwaysShowPanels(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kAlwaysShowPanels); }

Ref<OBObject> expandedRep(OBObject* self, OBSel) { return hxaxCategoryForKey(self, "expandedRep", "HXRVDRepAccessibility", "RVDRep"); }

// Looks the expanded rep up anew on every call, so a controller that has changed its rep does not
// mark the old one.
void setInsetsNeedUpdate(OBObject* self, OBSel) { hxaxSetInsetsNeedUpdateOfExpandedRep(expandedRep(self, {}).get()); }

// With the flag on, false reaches the original as true; with it off, the caller's value passes
// unchanged.
void setAdornmentsVisible(OBObject* self, OBSel sel, bool visible) {
    RVAccessibilitySuper(category, self, sel, alwaysShowPanels(self, {}) || visible);
}

void setAdornmentsVisibleFully(OBObject* self, OBSel sel, bool visible, bool buttonVisible, bool controlsVisible, bool force,
                               bool animated, Completion completion) {
    // controlsVisible and force keep the caller's values. With the flag on, a request of visible
    // false, button false, controls false, force true, animated true goes on as true, true, false,
    // true, false.
    if (alwaysShowPanels(self, {})) {
        visible = true;
        buttonVisible = true;
        animated = false;
    }
    RVAccessibilitySuper(category, self, sel, visible, buttonVisible, controlsVisible, force, animated, std::move(completion));
}

// The original runs first, so the insets are marked after it has handled the panels. The marking
// does not wait for the completion, which is handed on untouched.
void updateAdornmentVisibility(OBObject* self, OBSel sel, bool animated, bool forced, Completion completion) {
    RVAccessibilitySuper(category, self, sel, animated, forced, std::move(completion));
    setInsetsNeedUpdate(self, {});
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWAdornmentControllerAccessibility);

void obRegisterHXWAdornmentControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWAdornmentControllerAccessibility", "HXWAdornmentController");
    d.method("hxaxAlwaysShowPanels", &alwaysShowPanels)
        .method("hxaxSetAlwaysShowPanels:",
                +[](OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, &kAlwaysShowPanels, on); })
        .method("hxaxTopPanel",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "topPanel", "HXWAdornmentPanelAccessibility", "HXWAdornmentPanel"); })
        .method("hxaxBottomPanel",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "bottomPanel", "HXWAdornmentPanelAccessibility", "HXWAdornmentPanel"); })
        .method("hxaxExpandedRep", &expandedRep)
        .method("hxaxSetInsetsNeedUpdate", &setInsetsNeedUpdate)
        .method("setAdornmentsVisible:", &setAdornmentsVisible)
        .method("setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:", &setAdornmentsVisibleFully)
        .method("p_updateAdornmentVisibilityAnimated:forced:completionBlock:", &updateAdornmentVisibility);
    category = d.categoryClass();
}
