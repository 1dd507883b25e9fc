/*
 * Gives store view controllers their shared behaviour, as plain functions that the registry also
 * exposes by name. Asking for the navigation item does the most: before Quillrun it also puts the
 * library button into the item, going by the navigation bar's state at that moment. The button is
 * fetched through the runtime, so a subclass that registers one replaces the null default here.
 * Since the item may be asked for many times, placing the button must give the same result when
 * repeated.
 */
#include "VUViewController+FLAdditions.h"

#include "FLNetworkLockoutViewController.h"
#include "FLPlaceholderViewController.h"
#include "FLStorePageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUNavigationItem.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/frameworks/storeui/VUViewController.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"

#include <vector>

OB_REGISTERS_FN(flRegisterViewControllerAdditions);

namespace {
bool showsLibraryButton(VUViewController* controller) {
    return dynamic_cast<FLStorePageViewController*>(controller) || dynamic_cast<FLPlaceholderViewController*>(controller) ||
           dynamic_cast<FLNetworkLockoutViewController*>(controller);
}

// With no application, key window or root controller there is nothing that could be presenting, so
// the answer is true.
bool keyWindowPresentsNothing() {
    UXApplication* application = UXApplication::sharedApplication();
    UXWindow* window = application ? application->keyWindow() : nullptr;
    UXViewController* root = window ? window->rootViewController() : nullptr;
    return !root || !root->presentedViewController();
}

// The button a controller answers (a subclass may have one), through the runtime.
Ref<UXBarButtonItem> libraryButtonOf(VUViewController* controller) {
    // Calling the plain libraryButton function directly would give null for every controller.
    return Ref<UXBarButtonItem>(obSend<UXBarButtonItem*>(controller, OB_SEL("libraryButton")));
}

void placeLibraryButton(VUNavigationItem* item, UXNavigationBar* bar, const Ref<UXBarButtonItem>& library) {
    if (!isPad()) {
        // A right button that is already there stays, which also makes a second call do nothing.
        if (!item->rightBarButtonItem() && keyWindowPresentsNothing()) item->setRightBarButtonItem_animated(library, false);
        return;
    }
    UXBarButtonItem* left = item->leftBarButtonItem();
    if (bar->topItem() == item && bar->items().size() == 1 && !left) {
        // left is null in this branch, so this empties the secondary slot and the button does not
        // stand in both places.
        item->setSecondaryLeftBarButtonItem(Ref<UXBarButtonItem>(left));
        item->setLeftBarButtonItem_animated(library, false);
    } else if (bar->topItem() && !item->secondaryLeftBarButtonItem() && (left ? left->action() : OBSel()) != (library ? library->action() : OBSel())) {
        // Reached when the item is not alone in the bar or already has a left button. Comparing
        // actions stops a duplicate: a first call puts the button at the left of a sole item, and
        // a second call comes here, finds equal actions and adds nothing. A missing button counts
        // as an empty action, so no left button and no library button are equal too.
        item->setSecondaryLeftBarButtonItem(library);
    }
}
}  // namespace

bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers(VUViewController*) { return false; }

void closeOverlays(VUViewController* controller, bool includingSelected) {
    // The parent itself must be a navigation controller; a controller without a parent, or inside
    // another container, keeps its overlays.
    if (!controller || !dynamic_cast<UXNavigationController*>(controller->parentViewController())) return;
    Ref<VUOverlayBackgroundViewController> background(controller->overlayBackgroundViewController());
    if (!background) return;
    // The selection is read and held before the loop, because closing overlays may change it. If
    // none is selected, each overlay differs from null and all are closed.
    Ref<VUOverlayViewController> selected(background->selectedViewController());
    // A copy of the list, as dismissing an overlay takes it out of the background's own.
    const std::vector<Ref<VUOverlayViewController>> overlays = background->viewControllers();
    for (const Ref<VUOverlayViewController>& overlay : overlays)
        if (includingSelected || overlay != selected) overlay->dismissOverlay_animated(overlay.get(), false);
}

void closeSecondaryOverlays(VUViewController* controller) { closeOverlays(controller, false); }

UXBarButtonItem* libraryButton(VUViewController*) { return nullptr; }

UXNavigationItem* navigationItem(VUViewController* controller) {
    // An item that exists is reused; otherwise UXViewController's own implementation is asked. A
    // normal send of "navigationItem" would come back to this function and never end.
    if (isQuillrunOrLater())
        return controller->existingNavigationItem() ? controller->existingNavigationItem()
                                                    : obSendSuper<UXNavigationItem*>(controller, obClassOf<UXViewController>(), OB_SEL("navigationItem"));
    // The store's own item: from now on it is the one the bar shows.
    auto* item = dynamic_cast<VUNavigationItem*>(controller->storeNavigationItem());
    Ref<VUClientApplicationController> store = VUClientApplicationController::sharedController();
    UXNavigationController* top = store ? store->topNavigationController() : nullptr;
    // Only a page of the three kinds in showsLibraryButton, inside the store's top navigation
    // controller, gets the button. For others the item is returned as it is.
    if (item && top && controller->navigationController() == top && showsLibraryButton(controller))
        placeLibraryButton(item, top->navigationBar(), libraryButtonOf(controller));
    // Null when the controller's store item is not a VUNavigationItem.
    return item;
}

// These names are what callers send, so renaming a C++ function is harmless but changing a string
// here breaks the lookup.
void flRegisterViewControllerAdditions(OBRegistry& r) {
    r.extend<VUViewController>()
        .method<bool(OBObject*)>("automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers",
                                 [](OBObject* self) { return automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers(static_cast<VUViewController*>(self)); })
        .method<void(OBObject*, bool)>("closeOverlays:", [](OBObject* self, bool all) { closeOverlays(static_cast<VUViewController*>(self), all); })
        .method<void(OBObject*)>("closeSecondaryOverlays", [](OBObject* self) { closeSecondaryOverlays(static_cast<VUViewController*>(self)); })
        .method<UXBarButtonItem*(OBObject*)>("libraryButton", [](OBObject* self) { return libraryButton(static_cast<VUViewController*>(self)); })
        .method<UXNavigationItem*(OBObject*)>("navigationItem", [](OBObject* self) { return navigationItem(static_cast<VUViewController*>(self)); });
}
