// A view in which a widget popover is presented becomes the popover's dismiss region; escape closes the
// popover first, then what the view did before, then the document's expanded view when the view is inside it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

OBClass* category = nullptr;
// Serves as a key by its address alone; its value is not read.
const char kPresentedPopover = 0;

Ref<OBObject> presented(const OBObject* self) { return __RVAccessibilityGetAssociatedObject(self, &kPresentedPopover); }

// The one condition behind the label, the hint, the traits and activation: a popover is set and it
// can be dismissed. Sharing it keeps a view from being described as a dismiss region when
// activating it would dismiss nothing.
bool dismissable(const OBObject* self) {
    Ref<OBObject> popover = presented(self);
    return popover && obRespondsToSelector(popover.get(), obSel("dismissPopoverAnimated:"));
}

// Moves the link from the old popover to the new one. The old one loses its parent first, so
// setting the same popover again ends with the parent in place; in the other order it would end
// with none. A null popover only detaches the old one and empties the slot.
void setPresented(OBObject* self, OBSel, OBObject* popover) {
    static const OBSel setParent = obSel("hxaxSetPopoverParentView:");
    if (Ref<OBObject> previous = presented(self); previous && obRespondsToSelector(previous.get(), setParent))
        obSendBoxed(previous.get(), setParent, {OBValue()});
    if (popover && obRespondsToSelector(popover, setParent)) obSendBoxed(popover, setParent, {OBValue(Ref<OBObject>(self))});
    __RVAccessibilitySetAssociatedObject(self, &kPresentedPopover, popover);
}

// Walks from the plug-in class to its shared object, the current book and that book's document
// controller. A null at one step makes the rest null, so the result is simply empty when the class
// is not registered or no book is open.
Ref<OBObject> documentViewController(OBObject*, OBSel) {
    OBClass* plugin = obClassNamed("HXOrivanePubAssetPlugin");
    Ref<OBObject> shared = plugin ? rvaxValueForKey(plugin, "sharedPlugin").object() : nullptr;
    Ref<OBObject> book = shared ? rvaxValueForKey(shared.get(), "currentBook").object() : nullptr;
    return book ? rvaxValueForKey(book.get(), "documentViewController").object() : nullptr;
}

bool dismiss(OBObject* self) {
    if (!dismissable(self)) return false;
    // The temporary reference lasts until the end of this statement, so the popover stays alive
    // during the call even if the call leads to the slot being changed. The slot itself is not
    // cleared here; only setPresented writes it.
    obSendBoxed(presented(self).get(), obSel("dismissPopoverAnimated:"), {OBValue(true)});
    return true;
}

// The view is the expanded view controller's view or lies inside it.
bool insideExpandedView(UXView* view, OBObject* documentViewController) {
    Ref<OBObject> expanded = rvaxValueForKey(documentViewController, "hxaxExpandedViewController").object();
    auto* controller = dynamic_cast<UXViewController*>(expanded.get());
    // A view that has not been loaded cannot contain this one, and checking first avoids asking
    // the controller for a view it has yet to make. The null test also covers an expanded object
    // that is not a view controller.
    if (!controller || !controller->isViewLoaded()) return false;
    return view->isDescendantOfView(controller->view());
}

// Tries the handlers from nearest to furthest and stops at the first that acts, so one escape
// closes one thing. With a popover open inside an expanded view, the first escape dismisses the
// popover and the expanded view stays.
bool performEscape(OBObject* self, OBSel sel) {
    if (dismiss(self)) return true;
    if (RVAccessibilitySuperOr(false, category, self, sel)) return true;
    // Sent through the selector rather than by calling documentViewController, so a class that
    // overrides the method supplies its own document.
    Ref<OBObject> document = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
    static const OBSel dismissExpanded = obSel("hxaxDismissExpandedViewController");
    if (!document || !obRespondsToSelector(document.get(), dismissExpanded)) return false;
    // Without this check, an escape on a view elsewhere on the screen would close an expanded view
    // it has no part in.
    if (!insideExpandedView(static_cast<UXView*>(self), document.get())) return false;
    obSendBoxed(document.get(), dismissExpanded);
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXUXViewAccessibility);

void obRegisterHXUXViewAccessibility(OBRegistry&) {
    // The target is the base view class, so these methods run for ordinary views too. Each
    // therefore falls back to the earlier implementation when no popover can be dismissed.
    RVAccessibilitySafeCategoryDefinition d("HXUXViewAccessibility", "UXView");
    d.dependsOn({"RVUXViewAccessibility"})
        .method("hxaxPresentedWidgetPopoverController", +[](OBObject* self, OBSel) { return presented(self); })
        .method("hxaxSetPresentedWidgetPopoverController:", &setPresented)
        .method("hxaxDocumentViewController", &documentViewController)
        .method("accessibilityLabel",
                +[](OBObject* self, OBSel sel) {
                    return dismissable(self) ? RVAccessibilityLocalizedString("popover.view.dimiss.region")
                                             : RVAccessibilitySuper<std::string>(category, self, sel);
                })
        .method("accessibilityHint",
                +[](OBObject* self, OBSel sel) {
                    return dismissable(self) ? RVAccessibilityLocalizedString("popover.view.dimiss.region.hint")
                                             : RVAccessibilitySuper<std::string>(category, self, sel);
                })
        .method("accessibilityTraits",
                +[](OBObject* self, OBSel sel) {
                    // The touch container trait replaces the view's own traits while a popover is
                    // up; they are not combined.
                    return dismissable(self) ? RVAccessibilityTraitTouchContainer : RVAccessibilitySuper<uint64_t>(category, self, sel);
                })
        .method("_accessibilitySupportsActivateAction",
                +[](OBObject* self, OBSel sel) { return dismissable(self) || RVAccessibilitySuperOr(false, category, self, sel); })
        .method("accessibilityActivate",
                +[](OBObject* self, OBSel sel) { return dismiss(self) || RVAccessibilitySuperOr(false, category, self, sel); })
        .method("accessibilityPerformEscape", &performEscape);
    category = d.categoryClass();
}
