// The engine's segmented control: its segment buttons in display order, and
// their labels set from descriptions the inspectors give, one a segment.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"

namespace {

// Null gives an empty array without a report, since a control may have no segments to show. A
// value of another type also gives an empty array, but is reported while validation checks are on.
OBArray segments(OBObject* self, OBSel) {
    const OBValue value = rvaxValidatedValueForKey(self, "mButtonSegments", nullptr, {});
    if (value.isArray()) return value.array();
    if (!value.isNull() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("mButtonSegments of %@ is not an array", obClassNameOf(self));
    return {};
}

// Descriptions and buttons are paired by index, so the counts must agree before any label is set:
// three descriptions for two buttons change nothing, as a partial match could name the wrong
// segment. The report gives the number of descriptions first, then the number of buttons.
void setDescriptions(OBObject* self, OBSel, OBArray descriptions) {
    const OBArray buttons = obSend<OBArray>(self, obSel("_rvaxSegments"));
    if (descriptions.size() != buttons.size()) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Number of segments have changed from %lu to %lu", uint64_t(descriptions.size()), uint64_t(buttons.size()));
        return;
    }
    static const OBSel setLabel = obSel("setAccessibilityLabel:");
    for (size_t i = 0; i < buttons.size(); ++i) {
        Ref<OBObject> button = buttons[i].object();
        // Skipping a null button still advances the index, so the descriptions after it stay with
        // their own buttons.
        if (!button) continue;
        if (!descriptions[i].isString()) {
            if (RVAccessibilityShouldPerformValidationChecks())
                RVAccessibilityReportAfterLaunch("Segment description %lu is not a string", uint64_t(i));
            // The button keeps the label it had, and the remaining entries are still applied.
            continue;
        }
        obSend<void>(button.get(), setLabel, descriptions[i].stringValue());
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKSegmentedControlAccessibility);

void obRegisterRVKSegmentedControlAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVKSegmentedControlAccessibility", "RVKSegmentedControl")
        .method("rvaxSegmentCount", +[](OBObject* self, OBSel) { return uint64_t(obSend<OBArray>(self, obSel("_rvaxSegments")).size()); })
        .method("rvaxSetSegmentDescriptions:", &setDescriptions)
        .method("_rvaxSegments", &segments);
}
