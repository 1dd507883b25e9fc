// Buttons that show only an image speak a name: the image's own label, else the
// words for its file name (the label table, then the name's prefix), else what
// the button says itself. A button tied to a visible popover dismisses it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <map>

namespace {

// Set at the end of registration and passed to RVAccessibilitySuper, which needs it to find the
// implementation beneath this category.
OBClass* category = nullptr;
// Only the addresses of these two serve, as keys for values attached to a button, so they must
// stay separate objects; the zeros are never read.
const char kPreventPopoverAssociation = 0, kAssociatedPopoverController = 0;

// Pairs a whole file name with the key of its localized words. Lookup is exact, apart from a
// second try with ".png" appended, so an entry written without an extension matches only an
// identifier that has none either.
const std::pair<const char*, const char*> kFixedLabels[] = {
    {"RVA_NavigationBarExtrasIcon.png", "extras"},
    {"RVA_Preview_N.png", "preview.button"},
    {"RVWP_align-H_justify_N.png", "paragraph.align.justified"},
    {"RVWP_align-H_left_N.png", "paragraph.align.left"},
    {"RVWP_align-H_center_N.png", "paragraph.align.center"},
    {"RVWP_align-H_right_N.png", "paragraph.align.right"},
    {"RVWP_align-H_natural_N.png", "paragraph.align.natural"},
    {"RVWP_align-V_top_N.png", "vertical.align.top"},
    {"RVWP_align-V_middle_N.png", "vertical.align.middle"},
    {"RVWP_align-V_bottom_N.png", "vertical.align.bottom"},
    {"sf_inspector_style_bold.png", "bold"},
    {"sf_inspector_style_italic.png", "italic"},
    {"sf_inspector_style_underline.png", "underline"},
    {"sf_inspector_style_strikethrough.png", "strikethrough"},
    {"RVCH_Gear.png", "gear.button"},
    {"RVA_GearIcon.png", "gear.button"},
    {"DeleteGlyph.png", "delete.button"},
    {"RVWPKeyboard_glyph_delete-N", "formula.input.key.delete"},
    {"RVWPKeyboard-Formula_glyph_fx-P", "formula.input.key.functionbrowser"},
    {"RVWPKeyboard-Formula_glyph_formula2-P", "formula.input.key.operatortoggle"},
    {"Keyboard-DateTime.png", "formula.input.key.date.duration"},
};

// Tested in this order; the first prefix that matches names the key ("RVA_New" is handled apart).
const std::pair<const char*, const char*> kPrefixKeys[] = {
    {"RVA_Sync", "sync.button"},          {"RVA_Duplicate", "duplicate.button"}, {"RVA_Delete", "delete.button"},
    {"RVA_Action", "action.button"},      {"RVA_New", "new.button"},             {"RVA_GearIcon", "gear.button"},
    {"sw_tb_icon_play", "preview.animation"}, {"sw_tb_icon_extdisplay", "preview.animation"},
};

// Built on the first request that needs it, from the class's additional entries and the fixed ones.
const std::map<std::string, std::string>& labelTable() {
    // The words are localized once, while the table is built, and keep that wording for the life
    // of the process.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> made;
        OBValue additional = obSend<OBValue>(obClassOf<UXButton>(), obSel("rvaxAdditionalButtonLabelsPerImageFileName"));
        // Entries whose value is not a string are skipped.
        for (const auto& [key, value] : additional.dictionary())
            if (value.isString()) made[std::string(key.view())] = value.string();
        // Runs after the additional entries, so a fixed label replaces an additional one for the
        // same file name.
        for (auto [name, key] : kFixedLabels) made[name] = RVAccessibilityLocalizedString(key);
        return made;
    }();
    return table;
}

// "art/RVA_Sync.png" gives "RVA_Sync.png"; a path without a slash comes back whole, and one that
// ends in a slash gives an empty name, which undecoratedLabel passes over.
std::string lastPathComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names the selector itself instead of taking the caller's, because undecoratedLabel is also
// registered as "__accessibilityLabel" and must still reach the button's own accessibilityLabel.
std::string ownLabel(OBObject* self) {
    static const OBSel label = obSel("accessibilityLabel");
    return RVAccessibilitySuper<std::string>(category, self, label);
}

// Gives the words for the first prefix that fits, or an empty string when none does, which sends
// undecoratedLabel on to the button's own words.
std::string labelForPrefix(OBObject* self, const std::string& name) {
    for (auto [prefix, key] : kPrefixKeys) {
        if (!name.starts_with(prefix)) continue;
        if (std::string_view(prefix) == "RVA_New") {
            auto* button = static_cast<UXButton*>(self);
            // Looked up by name, so the toolbar class may be absent; the button then gets the
            // general "new.button" words.
            const OBClass* toolbar = OBRegistry::shared().classNamed("RVKToolbar");
            // Only the direct superview counts: a button nested deeper in a toolbar gets the
            // general words.
            if (toolbar && button->superview() && obIsKindOfClass(button->superview(), toolbar)) {
                OBValue own = obSend<OBValue>(obClassOf<UXButton>(), obSel("rvaxAddDocumentButtonLabel"));
                // The class method registered below returns a null value, so without a category
                // that supplies a non-empty string control falls through to the general key.
                if (own.isString() && !own.string().empty()) return own.string();
            }
        }
        return RVAccessibilityLocalizedString(key);
    }
    return {};
}

// Finds the name without any mention of a popover. The sources are tried from the most specific to
// the least, and an empty result moves on to the next.
std::string undecoratedLabel(OBObject* self, OBSel) {
    auto* button = static_cast<UXButton*>(self);
    Ref<UXImage> image = button->imageForState(UXControlStateNormal);
    // The background image is consulted only when the normal state has no image of its own.
    if (!image) image = button->backgroundImageForState(UXControlStateNormal);
    if (!image) return ownLabel(self);
    if (std::string own = UXAccessibility::label(image.get()); !own.empty()) return own;
    const std::map<std::string, std::string>& table = labelTable();
    // The identifier may be a path, while the table and the prefixes are matched against the bare
    // file name.
    const std::string name = lastPathComponent(obSend<std::string>(image.get(), obSel("accessibilityIdentifier")));
    if (!name.empty()) {
        // The name is tried as it stands, then with the extension: "RVA_Preview_N" misses at
        // first, then finds "RVA_Preview_N.png".
        for (const std::string& candidate : {name, name + ".png"})
            if (auto it = table.find(candidate); it != table.end()) return it->second;
        // Comes after the table, so an exact entry wins over a prefix: "RVA_GearIcon.png" is
        // already answered by the table.
        if (std::string byPrefix = labelForPrefix(self, name); !byPrefix.empty()) return byPrefix;
    }
    return ownLabel(self);
}

// Checks the attached object against the popover category's class before others use it; a failed
// check that asks for an abort stops here.
Ref<OBObject> associatedPopoverController(OBObject* self, OBSel) {
    Ref<OBObject> controller = __RVAccessibilityGetAssociatedObject(self, &kAssociatedPopoverController);
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(
        RVAccessibilitySafeCategoryClassNamed("RVKPopoverControllerAccessibility"), controller.get(), true, &shouldAbort);
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

bool canDismissAssociatedPopoverController(OBObject* self, OBSel) {
    // Reads the raw association first, so a button that never had a popover answers false without
    // a validation report.
    if (!__RVAccessibilityGetAssociatedObject(self, &kAssociatedPopoverController)) return false;
    Ref<OBObject> controller = associatedPopoverController(self, {});
    if (controller && rvaxBoolValueForKey(controller.get(), "rvaxIsPopoverVisible")) return true;
    // Reached when a controller is still attached but its popover is not visible; the stale link
    // is reported only while validation checks are on.
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("_rvaxAssociatedPopoverController should be cleared when the popover goes away");
    return false;
}

// Returns true once the dismissal is sent, which tells activateOrEscape that the gesture has been
// used up.
bool dismissAssociatedPopoverControllerIfAppropriate(OBObject* self, OBSel) {
    Ref<OBObject> controller = associatedPopoverController(self, {});
    static const OBSel dismiss = obSel("dismissPopoverAnimated:");
    if (!controller || !obRespondsToSelector(controller.get(), dismiss)) return false;
    obSendBoxed(controller.get(), dismiss, {OBValue(true)});
    return true;
}

// Wraps the plain label in the localized dismissal phrase while the popover is visible; otherwise
// the label passes unchanged.
std::string accessibilityLabel(OBObject* self, OBSel sel) {
    std::string label = undecoratedLabel(self, sel);
    if (!canDismissAssociatedPopoverController(self, sel)) return label;
    return obStringWithFormat(RVAccessibilityLocalizedString("dismiss.popover.button.label.format"), label);
}

// Serves both activation and escape. A dismissal short-circuits the call to the button's own
// handler, so one gesture does not do both; sel carries the right selector on to that handler.
bool activateOrEscape(OBObject* self, OBSel sel) {
    return dismissAssociatedPopoverControllerIfAppropriate(self, sel) || RVAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXButtonAccessibility);

void obRegisterRVUXButtonAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXButtonAccessibility", "UXButton");
    d.method("rvaxPreventPopoverAssociation",
             +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kPreventPopoverAssociation); })
        .method("rvaxSetPreventPopoverAssociation:",
                +[](OBObject* self, OBSel, bool prevent) {
                    __RVAccessibilitySetAssociatedBool(self, &kPreventPopoverAssociation, prevent);
                })
        .method("rvaxAssociatedPopoverController",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kAssociatedPopoverController); })
        .method("rvaxSetAssociatedPopoverController:",
                +[](OBObject* self, OBSel, OBObject* controller) {
                    // The button does not own the controller: attaching it must not keep it alive,
                    // and the link reads as null once the controller is gone.
                    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kAssociatedPopoverController, controller);
                })
        .method("__accessibilityLabel", &undecoratedLabel)
        .method("accessibilityLabel", &accessibilityLabel)
        .method("_accessibilitySupportsActivateAction", &canDismissAssociatedPopoverController)
        .method("accessibilityActivate", &activateOrEscape)
        .method("accessibilityPerformEscape", &activateOrEscape)
        .method("_rvaxAssociatedPopoverController", &associatedPopoverController)
        .method("_rvaxDismissAssociatedPopoverControllerIfAppropriate", &dismissAssociatedPopoverControllerIfAppropriate)
        .method("_rvaxCanDismissAssociatedPopoverController", &canDismissAssociatedPopoverController)
        // For categories built on this one to extend.
        .classMethod("rvaxAdditionalButtonLabelsPerImageFileName", +[](OBObject*, OBSel) { return OBValue(); })
        .classMethod("rvaxAddDocumentButtonLabel", +[](OBObject*, OBSel) { return OBValue(); });
    // The methods above read this variable when they are called, not when they are added, so it
    // can be filled in last.
    category = d.categoryClass();
}
