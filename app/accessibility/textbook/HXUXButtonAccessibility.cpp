// The background button of a media-core popover dismisses it and speaks as the dismiss region; the
// contents' outline chevrons say expand and collapse.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

namespace {

// Set at the end of registration. The super calls pass it to name the category they start from, so
// they depend on registration having finished.
OBClass* category = nullptr;
// Only the address counts, as the key of the associated popover; the value is not read.
const char kParentPopover = 0;

// The parent popover controller while it can be dismissed.
Ref<OBObject> dismissablePopover(const OBObject* self) {
    Ref<OBObject> popover = __RVAccessibilityGetAssociatedObject(self, &kParentPopover);
    // The class is looked up by name. When it is not registered, no popover counts as dismissable
    // and the button behaves as a plain one.
    OBClass* popoverClass = obClassNamed("VXPopoverController");
    if (!popover || !popoverClass || !obIsKindOfClass(popover.get(), popoverClass)) return nullptr;
    return obRespondsToSelector(popover.get(), obSel("dismissPopoverAnimated:")) ? popover : nullptr;
}

// The answer tells whether the popover was asked to close. Activate and escape join it to the
// super call with ||, so the button's own action runs only when there was nothing to dismiss.
bool dismiss(OBObject* self) {
    Ref<OBObject> popover = dismissablePopover(self);
    if (!popover) return false;
    obSendBoxed(popover.get(), obSel("dismissPopoverAnimated:"), {OBValue(true)});
    return true;
}

// The image's name: its file's without the folder, the scale or idiom marks and the extension.
std::string imageName(OBObject* self) {
    static const OBSel imagePath = obSel("_accessibilityImagePath");
    if (!obRespondsToSelector(self, imagePath)) return {};
    std::string path = obSend<std::string>(self, imagePath);
    // The folder goes first, so that a dot or a mark in a folder's name cannot cut the file's name
    // short.
    if (size_t slash = path.rfind('/'); slash != std::string::npos) path.erase(0, slash + 1);
    // A dot in first place is kept, since cutting there would leave nothing. The mark below is
    // treated alike.
    if (size_t dot = path.rfind('.'); dot != std::string::npos && dot > 0) path.erase(dot);
    if (size_t mark = path.find_first_of("@~"); mark != std::string::npos && mark > 0) path.erase(mark);
    return path;
}

// The popover is checked before the image, so a background button that also shows a chevron is
// still named as the dismiss region.
std::string accessibilityLabel(OBObject* self, OBSel sel) {
    if (dismissablePopover(self)) return RVAccessibilityLocalizedString("popover.view.dimiss.region");
    const std::string image = imageName(self);
    if (image == "fl_chevron_toc_down") return RVAccessibilityLocalizedString("expand.outline.button");
    if (image == "fl_chevron_toc_up") return RVAccessibilityLocalizedString("collapse.outline.button");
    return RVAccessibilitySuper<std::string>(category, self, sel);
}

// The caller works out the dismissable answer before the popover is checked, so the hint's text is
// looked up for plain buttons too. R{} is the default given to the super call: false, an empty
// string or zero traits.
template <class R>
R whenDismissable(OBObject* self, OBSel sel, R dismissableAnswer) {
    return dismissablePopover(self) ? dismissableAnswer : RVAccessibilitySuperOr<R>(R{}, category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXUXButtonAccessibility);

void obRegisterHXUXButtonAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXUXButtonAccessibility", "UXButton", "RVUXButtonAccessibility");
    d.method("hxaxParentBooksPopoverController",
             +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kParentPopover); })
        .method("hxaxSetParentBooksPopoverController:",
                +[](OBObject* self, OBSel, OBObject* popover) {
                    // The link does not retain the popover, so a button never keeps its popover
                    // alive through it.
                    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kParentPopover, popover);
                })
        .method("isAccessibilityElement", +[](OBObject* self, OBSel sel) { return whenDismissable(self, sel, false); })
        .method("accessibilityLabel", &accessibilityLabel)
        .method("accessibilityHint",
                +[](OBObject* self, OBSel sel) {
                    return whenDismissable(self, sel, RVAccessibilityLocalizedString("popover.view.dimiss.region.hint"));
                })
        .method("accessibilityTraits", +[](OBObject* self, OBSel sel) { return whenDismissable(self, sel, RVAccessibilityTraitTouchContainer); })
        .method("accessibilityViewIsModal", +[](OBObject* self, OBSel sel) { return whenDismissable(self, sel, true); })
        .method("_accessibilitySupportsActivateAction", +[](OBObject* self, OBSel sel) { return whenDismissable(self, sel, true); })
        .method("accessibilityActivate",
                +[](OBObject* self, OBSel sel) { return dismiss(self) || RVAccessibilitySuperOr(false, category, self, sel); })
        .method("accessibilityPerformEscape",
                +[](OBObject* self, OBSel sel) { return dismiss(self) || RVAccessibilitySuperOr(false, category, self, sel); });
    category = d.categoryClass();
}
