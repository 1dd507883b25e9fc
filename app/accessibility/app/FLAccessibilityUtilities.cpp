#include "app/accessibility/app/FLAccessibilityUtilities.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityStringTable.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

bool FLAXDontHideCalloutBar = false;

namespace {

bool isKindOfClassNamed(const OBObject* object, std::string_view name) {
    OBClass* cls = OBRegistry::shared().classNamed(name);
    return object && cls && obIsKindOfClass(object, cls);
}

// A host without the app's delegate object (a tool that shows one book) has the reader as its key window's root.
Ref<OBObject> keyWindowRoot(bool (*isReader)(const OBObject*)) {
    UXWindow* window = UXWindow::keyWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    return isReader(root) ? Ref<OBObject>(root) : nullptr;
}

bool isBookReader(const OBObject* root) { return isKindOfClassNamed(root, "FLBookViewController"); }
bool isAnyReader(const OBObject* root) { return root && obConformsToProtocol(root, "DXAssetViewController"); }

// The open book's controller through the delegate's presenters, each read guarded.
Ref<OBObject> openBookController(bool (*isReader)(const OBObject*)) {
    OBClass* delegateClass = OBRegistry::shared().classNamed("FLAppDelegate");
    static const OBSel delegateSel = obSel("delegate");
    if (!delegateClass || !obRespondsToSelector(delegateClass, delegateSel)) return keyWindowRoot(isReader);
    // Boxed: the class answers its delegate as its own type.
    Ref<OBObject> at = obSendBoxed(delegateClass, delegateSel).object();
    if (!at) return keyWindowRoot(isReader);
    for (std::string_view key : {"bookPresenter", "bookPresenterCurrentlyOpenBook", "assetPresenterAssetViewController"}) {
        if (!at) return nullptr;
        at = vxaxValueForKey(at.get(), key).object();
    }
    return at;
}

}  // namespace

std::string FLAXLocString(std::string_view key) {
    return VXAccessibilityStringOrStop(obClassOf<VXAccessibility>(), "Accessibility", key, false);
}

void FLAccessibilityPerformSafeBlock(const std::function<void()>& block) {
    if (!block) return;
    try {
        block();
    } catch (...) {
        // Category code must never take the app down with the target's failure.
    }
}

Ref<OBObject> FLAccessibilityOpenAssetViewController() { return openBookController(&isAnyReader); }

Ref<OBObject> _FLAccessibilityBookViewController() {
    Ref<OBObject> controller = openBookController(&isBookReader);
    if (!controller) return nullptr;
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsSafeCategory(
        VXAccessibilitySafeCategoryClassNamed("FLBookViewControllerAccessibility"), controller.get(), true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(cast);
}

int64_t _FLAccessibilityCurrentPageNumber() {
    return FLAccessibilityCurrentPageNumberOfController(_FLAccessibilityBookViewController().get());
}

int64_t _FLAccessibilityPageCount() { return FLAccessibilityPageCountOfController(_FLAccessibilityBookViewController().get()); }

int64_t FLAccessibilityCurrentPageNumberOfController(const OBObject* controller) {
    if (!isKindOfClassNamed(controller, "FLBookViewController")) return 0;
    return int64_t(vxaxRangeValueForKey(controller, "currentPages").location);
}

int64_t FLAccessibilityPageCountOfController(const OBObject* controller) {
    if (!controller) return 0;
    if (isKindOfClassNamed(controller, "FLThumbnailBookViewController") ||
        isKindOfClassNamed(controller, "FLFlowingBookViewController")) {
        Ref<OBObject> scrubber = vxaxValueForKey(controller, "_scrubber").object();
        return vxaxValueForKey(scrubber.get(), "pageCount").longLongValue();
    }
    const OBRange pages = vxaxRangeValueForKey(controller, "currentPages");
    return int64_t(pages.location + pages.length);
}
