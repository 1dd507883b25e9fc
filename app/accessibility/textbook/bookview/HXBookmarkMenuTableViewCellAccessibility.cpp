// A bookmark row reads its title and its page ("Atoms, page 12").
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Used by the traits method below to ask the wrapped implementation; set at the end of
// registration.
OBClass* category = nullptr;

// Goes through the label view to its text. A row without that view gives an empty string, which
// the caller treats like an empty text.
std::string textOf(OBObject* self, std::string_view key) {
    Ref<OBObject> label = rvaxValueForKey(self, key).object();
    return label ? rvaxValueForKey(label.get(), "text").stringValue() : std::string();
}

std::string label(OBObject* self, OBSel) {
    const std::string pageText = textOf(self, "pageNumberLabel");
    // The page format is used only when there is a number, so a row without one doesn't end in a
    // bare "page". "12" becomes "page 12".
    const std::string page = pageText.empty() ? std::string()
                                              : obStringWithFormat(RVAccessibilityLocalizedString("page.number"),
                                                                   VXAccessibilityBoundedSpokenPart(pageText));
    // Joins the non-empty parts: "Atoms" and "page 12" read "Atoms, page 12", and an empty title
    // leaves "page 12" alone. The sentinel marks the end of the list and must stay last.
    return __RVAccessibilityStringForVariables(
        true, {OBValue(VXAccessibilityBoundedSpokenPart(textOf(self, "bookmarkTitleLabel"))), OBValue(page),
               OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXBookmarkMenuTableViewCellAccessibility);

void obRegisterHXBookmarkMenuTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXBookmarkMenuTableViewCellAccessibility", "HXBookmarkMenuTableViewCell");
    d.method("accessibilityLabel", &label).method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
        // Adds one trait to the wrapped ones with a bitwise or, so that none of them is lost; zero
        // is the default without a wrapped method.
        return RVAccessibilitySuperOr<uint64_t>(0, category, self, sel) | UXAccessibilityTraitStartsMediaSession;
    });
    category = d.categoryClass();
}
