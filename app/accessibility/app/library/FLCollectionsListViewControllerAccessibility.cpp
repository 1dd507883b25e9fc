// The collections list in its popover: the screen reader stays inside it (no pass-through views, its view
// modal), and entering or leaving edit mode moves the focus to the navigation bar's last control.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

// Set at registration and passed to VXAccessibilitySuper, so each override below can reach the
// behaviour beneath this category. It has to be set before an override runs.
OBClass* category = nullptr;

// Null both when the list is not inside a navigation controller and when that controller has no
// popover presentation, so one check covers callers.
UXPopoverPresentationController* popoverOf(OBObject* self) {
    auto* navigation = dynamic_cast<UXNavigationController*>(vxaxValueForKey(self, "navigationController").object().get());
    return navigation ? navigation->popoverPresentationController() : nullptr;
}

void clearPassthroughViews(OBObject* self, OBSel) {
    if (UXPopoverPresentationController* popover = popoverOf(self)) popover->setPassthroughViews({});
}

void applyAccessibilityInfo(OBObject* self, OBSel) {
    if (Ref<OBObject> view = FLAXCastValueForKey(self, "view", "UXView"))
        obSend<void>(view.get(), obSel("setAccessibilityViewIsModal:"), true);
    // The popover's presentation lies beside the screen that opened it: modal too, so the reader stays inside
    // while it shows (a modal view hides only its siblings).
    UXPopoverPresentationController* popover = popoverOf(self);
    // Skipped while there is no popover container to mark.
    if (UXView* container = popover ? popover->containerView() : nullptr)
        obSend<void>(container, obSel("setAccessibilityViewIsModal:"), true);
}

void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    // Pass-through views are cleared here only for a running screen reader, since clearing them
    // changes how touches behind the popover are handled; the modal flags are set either way.
    if (UXAccessibilityStatus::isScreenReaderRunning()) obSend<void>(self, obSel("_flaxClearPassthroughViews"));
    obSend<void>(self, obSel("_flaxApplyAccessibilityInfo"));
}

void setEditing(OBObject* self, OBSel sel, bool editing, bool animated) {
    // The base runs first so that the bar is read after the switch to or from edit mode, not
    // before it.
    VXAccessibilitySuper(category, self, sel, editing, animated);
    Ref<OBObject> navigation = vxaxValueForKey(self, "navigationController").object();
    Ref<OBObject> bar = navigation ? vxaxValueForKey(navigation.get(), "navigationBar").object() : nullptr;
    // A missing navigation controller or bar gives an empty value, which is not an array, so the
    // focus falls back to the list's view. A bar listing two controls gives the second, and an
    // empty list gives the view again.
    const OBValue listed = bar ? vxaxValueForKey(bar.get(), "_accessibleSubviews") : OBValue();
    Ref<OBObject> focus = listed.isArray() && !listed.array().empty() ? listed.array().back().object()
                                                                       : vxaxValueForKey(self, "view").object();
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(focus));
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // Sent without asking whether the reader runs, unlike on appearance, so loading the
    // information also clears views set since then.
    obSend<void>(self, obSel("_flaxClearPassthroughViews"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLCollectionsListViewControllerAccessibility);

void obRegisterFLCollectionsListViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLCollectionsListViewControllerAccessibility", "FLCollectionsListViewController");
    d.method("viewWillAppear:", &viewWillAppear)
        .method("setEditing:animated:", &setEditing)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("_flaxClearPassthroughViews", &clearPassthroughViews)
        .method("_flaxApplyAccessibilityInfo", &applyAccessibilityInfo);
    category = d.categoryClass();
}
