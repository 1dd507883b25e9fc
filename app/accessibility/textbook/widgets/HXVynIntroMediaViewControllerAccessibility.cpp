// The intro's controller is its view's delegate, so the escape gesture moves on from the intro as a swipe
// would; an intro picture filling the window is an element that says so.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

// Set at the end of registration; loadView hands it to RVAccessibilitySuper to reach the
// implementation that this category covers.
OBClass* category = nullptr;

Ref<OBObject> introView(OBObject* self, OBSel) { return hxaxCategoryForKey(self, "view", "HXVynIntroMediaViewAccessibility", "HXVynIntroMediaView"); }

// The application delegate's window; the key window when there is no delegate or it has none.
Ref<UXWindow> appWindow() {
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    static const OBSel window = obSel("window");
    // The delegate's answer is only known to be an object, so its class is checked before the
    // static cast; an answer of another class falls through to the key window.
    if (delegate && obRespondsToSelector(delegate, window))
        if (Ref<OBObject> w = obSend<Ref<OBObject>>(delegate, window); w && dynamic_cast<UXWindow*>(w.get()))
            return Ref<UXWindow>(static_cast<UXWindow*>(w.get()));
    return Ref<UXWindow>(UXWindow::keyWindow());
}

void labelFullWindowImages(UXView* root) {
    Ref<UXWindow> window = appWindow();
    if (!root || !window) return;
    // A subview's frame is in its parent's coordinates, so a match means the picture starts at the
    // parent's origin and has the window's size. In a 400 × 300 window a frame of {0, 0, 400, 300}
    // matches and {0, 20, 400, 280} does not.
    const GFRect bounds = window->bounds();
    // A copy that holds references, so the loop does not depend on the view's own list staying
    // unchanged while messages are sent.
    const std::vector<Ref<UXView>> subviews = root->subviews();
    for (const Ref<UXView>& sub : subviews) {
        if (!dynamic_cast<UXImageView*>(sub.get()) || !GFRectEqualToRect(sub->frame(), bounds)) continue;
        obSend<void>(sub.get(), obSel("setIsAccessibilityElement:"), true);
        obSend<void>(sub.get(), obSel("setAccessibilityLabel:"), HXAccessibilityLocalizedString("introduction.image"));
        obSend<void>(sub.get(), obSel("setAccessibilityHint:"), HXAccessibilityLocalizedString("introduction.image.hint"));
    }
}

void loadView(OBObject* self, OBSel sel) {
    // The original goes first because it creates the view that is read on the next line.
    RVAccessibilitySuper(category, self, sel);
    Ref<OBObject> view = introView(self, {});
    if (!view) return;
    // Set before the picture check, so that intros which are not pictures can be escaped as well.
    obSend<void>(view.get(), obSel("hxaxSetDelegate:"), self);
    if (!rvaxBoolValueForKey(self, "p_isImage")) return;
    // The labelling runs inside the guarded block, and a true result from it ends in the abort
    // call. If the view is not a UXView the cast gives null, and the function returns without
    // labelling.
    if (__RVAccessibilityPerformSafeBlock([&] { labelFullWindowImages(dynamic_cast<UXView*>(view.get())); })) RVAccessibilityAbort();
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXVynIntroMediaViewControllerAccessibility);

void obRegisterHXVynIntroMediaViewControllerAccessibility(OBRegistry& r) {
    // Declared before the category below adopts it by name. The view looks for this same selector
    // on its delegate, so the spelling must match in both places.
    r.protocol("HXVynIntroMediaViewAccessibilityDelegate").required<void()>("hxaxIntroMediaViewDidPerformEscapeGesture");
    RVAccessibilitySafeCategoryDefinition d("HXVynIntroMediaViewControllerAccessibility", "HXVynIntroMediaViewController");
    d.method("_hxaxView", &introView)
        .method("loadView", &loadView)
        .method("hxaxIntroMediaViewDidPerformEscapeGesture", +[](OBObject* self, OBSel) { (void)hxaxSafeSend(self, "p_nextPage"); })
        .adopts("HXVynIntroMediaViewAccessibilityDelegate");
    category = d.categoryClass();
}
