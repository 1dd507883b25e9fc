// The engine's popover controller ties a popover to the button that had focus
// when it was presented: the button is associated with it (and can dismiss it),
// stays touchable beside it while the screen reader runs, and gets focus back
// when it goes; the popover is listed among those on screen while it shows.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>

namespace {

OBClass* category = nullptr;
const char kPresentingButton = 0;

// The button's association settings are its category's; a button without it keeps none.
void associate(UXButton* button, OBObject* popover) {
    static const OBSel set = obSel("rvaxSetAssociatedPopoverController:");
    if (button && obRespondsToSelector(button, set)) obSend<void>(button, set, popover);
}

Ref<OBObject> associated(OBObject* button) {
    static const OBSel get = obSel("rvaxAssociatedPopoverController");
    return button && obRespondsToSelector(button, get) ? obSend<Ref<OBObject>>(button, get) : nullptr;
}

// The focused element when it is a button that takes popovers.
Ref<UXButton> focusedButton() {
    Ref<OBObject> focused = RVAccessibility::sharedInstance()->currentlyFocusedElement();
    auto* button = dynamic_cast<UXButton*>(focused.get());
    static const OBSel prevents = obSel("rvaxPreventPopoverAssociation");
    if (!button || (obRespondsToSelector(button, prevents) && obSend<bool>(button, prevents))) return nullptr;
    return Ref<UXButton>(button);
}

bool coversWindow(const UXView* view) {
    const UXWindow* window = view->window();
    if (!window) return false;
    const GFRect frame = view->convertRect_toView(view->bounds(), window), all = window->bounds();
    return frame.origin.x <= all.origin.x && frame.origin.y <= all.origin.y &&
           frame.origin.x + frame.size.width >= all.origin.x + all.size.width &&
           frame.origin.y + frame.size.height >= all.origin.y + all.size.height;
}

// The button stays touchable beside the popover; a view over the whole window would let every touch through.
void letButtonThrough(OBObject* self, UXButton* button) {
    auto* popover = dynamic_cast<UXPopoverController*>(self);
    if (!popover || !UXAccessibilityStatus::isScreenReaderRunning()) return;
    std::vector<Ref<UXView>> through = popover->passthroughViews();
    if (button && std::none_of(through.begin(), through.end(), [&](const Ref<UXView>& v) { return v.get() == button; }))
        through.emplace_back(button);
    std::erase_if(through, [](const Ref<UXView>& v) { return coversWindow(v.get()); });
    popover->setPassthroughViews(std::move(through));
}

template <class Present>
void presenting(OBObject* self, Present present) {
    Ref<UXButton> button = focusedButton();
    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kPresentingButton, button.get());
    letButtonThrough(self, button.get());
    present();
    if (!rvaxBoolValueForKey(self, "isPopoverVisible")) return;
    associate(button.get(), self);
    RVAccessibilityAddVisiblePopoverController(self);
}

// Once the popover is gone: focus goes back to its button, which forgets it, and the list forgets the popover.
void dismissed(OBObject* self) {
    if (rvaxBoolValueForKey(self, "isPopoverVisible")) return;
    RVAccessibilityRemoveVisiblePopoverController(self);
    Ref<OBObject> button = __RVAccessibilityGetAssociatedObject(self, &kPresentingButton);
    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kPresentingButton, nullptr);
    if (!button) return;
    if (associated(button.get()).get() == self) associate(static_cast<UXButton*>(button.get()), nullptr);
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(button));
}

void presentFromRect(OBObject* self, OBSel sel, GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    presenting(self, [&] { RVAccessibilitySuper<void>(category, self, sel, rect, view, arrows, animated); });
}

void presentFromItem(OBObject* self, OBSel sel, UXBarButtonItem* item, uint64_t arrows, bool animated) {
    presenting(self, [&] { RVAccessibilitySuper<void>(category, self, sel, item, arrows, animated); });
}

void dismissAnimated(OBObject* self, OBSel sel, bool animated) {
    Ref<OBObject> keep(self);
    RVAccessibilitySuper<void>(category, self, sel, animated);
    dismissed(self);
}

void didDismiss(OBObject* self, OBSel sel, OBObject* popover) {
    Ref<OBObject> keep(self);
    RVAccessibilitySuper<void>(category, self, sel, popover);
    dismissed(self);
}

// The screen reader dismisses only what the client lets a tap outside dismiss.
bool mayDismiss(OBObject* self, OBSel) {
    static const OBSel ask = obSel("popoverControllerShouldDismissPopover:");
    Ref<OBObject> delegate = rvaxValueForKey(self, "mSavedDelegate").object();
    return !delegate || !obRespondsToSelector(delegate.get(), ask) || obSend<bool>(delegate.get(), ask, self);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKPopoverControllerAccessibility);

void obRegisterRVKPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVKPopoverControllerAccessibility", "RVKPopoverController");
    d.method("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &presentFromRect)
        .method("presentPopoverFromBarButtonItem:permittedArrowDirections:animated:", &presentFromItem)
        .method("dismissPopoverAnimated:", &dismissAnimated)
        .method("popoverControllerDidDismissPopover:", &didDismiss)
        .method("rvaxShouldDismissPopover", &mayDismiss)
        .method("rvaxIsPopoverVisible", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isPopoverVisible"); })
        .method("rvaxContentViewController", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "contentViewController").object(); });
    category = d.categoryClass();
}
