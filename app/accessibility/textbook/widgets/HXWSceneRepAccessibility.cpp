// A 3-D scene keeps its element clear of the expanded view's panels while the view is presented, and drops the
// insets when the inline rep takes the scene back.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at the end of registration and needed by the two overrides that call super.
OBClass* category = nullptr;
// The value of the expanded controller's state at which its panels count; in other states the
// insets are zero.
constexpr int64_t kPresented = 2;

const OBProtocol* extras() { return OBRegistry::shared().protocol("HXWSceneRepAccessibilityExtras").protocol(); }

// Guards the optional methods of the extras protocol, and answers false for a null rep so that
// callers need no test of their own.
bool answersExtra(OBObject* rep, OBSel sel) { return rep && rvaxRespondsToSelectorFromExtrasProtocol(rep, sel, extras()); }

Ref<OBObject> sceneController(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "_sceneController", "HXWSceneControllerAccessibility", "HXWSceneController");
}

// Null when the scene is not in an expanded view, which the inset update takes as having no panels
// to avoid.
Ref<OBObject> expandedViewController(OBObject* self, OBSel) {
    return hxaxCastAsCategory("HXWVynExpandedViewControllerAccessibility", "HXWVynExpandedViewController",
                              rvaxValueForKey(self, "expandedRepController"));
}

// Null until the rep has a scene controller with a view, so callers can run at times when the
// scene is not set up yet.
Ref<OBObject> sceneView(OBObject* self) {
    Ref<OBObject> controller = sceneController(self, {});
    static const OBSel view = obSel("hxaxSceneView");
    return controller && obRespondsToSelector(controller.get(), view) ? obSend<Ref<OBObject>>(controller.get(), view) : nullptr;
}

// Each step that is missing, whether the adornments, the panel or its view, ends in a height of 0.
// A scene with a title and no caption therefore gets a top inset and no bottom one.
double panelHeight(OBObject* adornments, const char* panelSelector) {
    const OBSel sel = obSel(panelSelector);
    Ref<OBObject> panel = adornments && obRespondsToSelector(adornments, sel) ? obSend<Ref<OBObject>>(adornments, sel) : nullptr;
    static const OBSel view = obSel("hxaxView");
    Ref<OBObject> panelView = panel && obRespondsToSelector(panel.get(), view) ? obSend<Ref<OBObject>>(panel.get(), view) : nullptr;
    return panelView ? rvaxGFRectValueForKey(panelView.get(), "frame").size.height : 0;
}

// Takes a null view because the removal method passes on what it finds without looking. The four
// sides are written together, so no value from an earlier update stays behind.
void setInsets(OBObject* view, double top, double left, double bottom, double right) {
    if (!view) return;
    obSend<void>(view, obSel("hxaxSetAccessibilityFrameTopInset:"), top);
    obSend<void>(view, obSel("hxaxSetAccessibilityFrameLeftInset:"), left);
    obSend<void>(view, obSel("hxaxSetAccessibilityFrameBottomInset:"), bottom);
    obSend<void>(view, obSel("hxaxSetAccessibilityFrameRightInset:"), right);
}

// Works the insets out from nothing at each call. Panels 44 and 60 high give a top of 44 and a
// bottom of 60, which makes the element 104 shorter; when the view is not presented, the same call
// writes zeros and so clears them.
void updateInsets(OBObject* self, OBSel) {
    Ref<OBObject> view = sceneView(self);
    if (!view) return;
    double top = 0, bottom = 0;
    Ref<OBObject> expanded = expandedViewController(self, {});
    if (expanded && obSend<int64_t>(expanded.get(), obSel("hxaxExpandedRepControllerState")) == kPresented) {
        Ref<OBObject> adornments = obSend<Ref<OBObject>>(expanded.get(), obSel("hxaxAdornmentController"));
        top = panelHeight(adornments.get(), "hxaxTopPanel");
        bottom = panelHeight(adornments.get(), "hxaxBottomPanel");
    }
    setInsets(view.get(), top, 0, bottom, 0);
}

// Sends the update by selector and not by a direct call, so a class that answers it in its own way
// is respected.
void setInsetsNeedUpdate(OBObject* self, OBSel) {
    static const OBSel update = obSel("hxaxUpdateInsets");
    if (answersExtra(self, update)) obSend<void>(self, update);
}

// Super must come first: it sets up the scene controller, and without one there is no scene view
// to put insets on.
void setupSceneController(OBObject* self, OBSel sel, bool inFlowMode) {
    RVAccessibilitySuper(category, self, sel, inFlowMode);
    setInsetsNeedUpdate(self, {});
}

// Runs on the rep that is taking the scene, with the rep that gives it up as the argument. The
// insets are removed before super, while the other rep can still lead to the scene view.
void replaceContents(OBObject* self, OBSel sel, RVDRep* other) {
    static const OBSel remove = obSel("hxaxRemoveInsets");
    // An expanded rep taking the scene skips this, since its view is about to need insets and not
    // lose them.
    if (!rvaxBoolValueForKey(self, "isExpanded") && other && answersExtra(self, remove)) {
        if (OBObject* scene = hxaxCastToCategoryOrTarget("HXWSceneRepAccessibility", "HXWSceneRep", other); scene && answersExtra(scene, remove))
            obSend<void>(scene, remove);
    }
    RVAccessibilitySuper(category, self, sel, other);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWSceneRepAccessibility);

void obRegisterHXWSceneRepAccessibility(OBRegistry& r) {
    // Both methods are optional, which is why senders ask whether the rep answers them first.
    r.protocol("HXWSceneRepAccessibilityExtras").optional<void()>("hxaxUpdateInsets").optional<void()>("hxaxRemoveInsets");
    RVAccessibilitySafeCategoryDefinition d("HXWSceneRepAccessibility", "HXWSceneRep", hxaxEngineBase("RVDRepAccessibility"));
    d.method("hxaxSceneController", &sceneController)
        .method("hxaxExpandedRepController", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "expandedRepController").object(); })
        .method("hxaxExpandedViewController", &expandedViewController)
        .method("hxaxIsExpanded", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isExpanded"); })
        .method("hxaxSetInsetsNeedUpdate", &setInsetsNeedUpdate)
        .method("hxaxUpdateInsets", &updateInsets)
        .method("hxaxRemoveInsets", +[](OBObject* self, OBSel) { setInsets(sceneView(self).get(), 0, 0, 0, 0); })
        .method("p_setupSceneControllerIfNecessary:", &setupSceneController)
        .method("replaceContentsFromRep:", &replaceContents)
        .adopts("HXWSceneRepAccessibilityExtras");
    // Read once the methods are in place; the super calls above depend on it.
    category = d.categoryClass();
}
