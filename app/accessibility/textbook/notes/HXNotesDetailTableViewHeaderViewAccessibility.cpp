// A chapter header of the notes table reads its chapter and section titles, and in edit mode says whether
// double tapping selects or deselects the chapter's notes.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;
// The titles are found by these tags alone, so they must equal the ones the header gives its two
// labels. With a tag that matches nothing, that title is simply left out of the speech.
constexpr int64_t kChapterTitleTag = 14, kSectionTitleTag = 8;

// Looks at direct children only, and the first one with the tag decides: if it isn't a label the
// result is empty and the search doesn't go on.
std::string taggedText(UXView* content, int64_t tag) {
    for (const Ref<UXView>& child : content->subviews())
        if (child->tag() == tag) {
            Ref<OBObject> label = hxaxCastAsClass("UXLabel", OBValue(Ref<OBObject>(child)));
            return label ? hxaxBoundedSpokenText(rvaxValueForKey(label.get(), "text").stringValue()) : std::string();
        }
    return {};
}

// The chapter title comes before the section title, and an empty one is skipped: a header with
// only "Cells" reads "Cells". Without a content view the text is empty.
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> content = hxaxCastAsClass("UXView", rvaxValueForKey(self, "cellContentView"));
    auto* view = dynamic_cast<UXView*>(content.get());
    const std::string text = view ? __RVAccessibilityStringForVariables(
                                        true, {OBValue(taggedText(view, kChapterTitleTag)), OBValue(taggedText(view, kSectionTitleTag)),
                                               OBValue(__RVAccessibilityStringForVariablesSentinel)})
                                  : std::string();
    // An empty label is reported only while validation checks are on, and it is returned all the
    // same.
    if (text.empty() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Label for note header cell is not valid.");
    return text;
}

// Outside edit mode the target's own hint is used, or an empty string as the fallback.
std::string hint(OBObject* self, OBSel sel) {
    if (!rvaxBoolValueForKey(self, "editing")) return RVAccessibilitySuperOr(std::string(), category, self, sel);
    return HXAccessibilityLocalizedString(rvaxBoolValueForKey(self, "selected") ? "notes.heading.editing.selected.hint.vyn"
                                                                               : "notes.heading.editing.hint.vyn");
}

// Starts from the target's traits, or 0 as the fallback, and changes just the selected bit. The
// bit is cleared as well as set, so it follows the header's selected value even if the target's
// traits say otherwise. Edit mode plays no part here.
uint64_t traits(OBObject* self, OBSel sel) {
    const uint64_t own = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    return rvaxBoolValueForKey(self, "selected") ? own | UXAccessibilityTraitSelected : own & ~UXAccessibilityTraitSelected;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesDetailTableViewHeaderViewAccessibility);

void obRegisterHXNotesDetailTableViewHeaderViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesDetailTableViewHeaderViewAccessibility", "HXNotesDetailTableViewHeaderView");
    // The heading is read as one element, its chapter and section titles together.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; });
    d.method("accessibilityLabel", &label).method("accessibilityHint", &hint).method("accessibilityTraits", &traits);
    category = d.categoryClass();
}
