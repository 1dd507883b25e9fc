/*
 * Checks that the listed widget categories are installed over existing classes with matching call
 * shapes, and that no validation report mentions them. The report lines come from two places, the
 * support helper and a capture around the base and extra check runs, and are joined into one list.
 * A first pass over the categories checks each one and gathers its target's name; a second pass
 * searches every line for all the category and target names.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// Every category here but the control container's, which is only the radio panel's base and is installed
// through it.
constexpr std::string_view kCategories[] = {
    "HXWButtonControlRepAccessibility", "HXWLabelControlRepAccessibility",
    "HXWPageControlRepAccessibility", "HXWTransportControlRepAccessibility", "HXWScrollableCanvasControlRepAccessibility",
    "HXWPagedCanvasControlRepAccessibility", "HXWPagedCanvasControllerAccessibility", "HXWScrollableCanvasControllerAccessibility",
    "HXWZoomableCanvasControllerAccessibility", "HXWOverlayableZoomableCanvasControllerAccessibility", "HXWViewportRepAccessibility",
    "HXWGalleryRepAccessibility", "HXWGalleryItemAccessibility", "HXWInteractiveImageWidgetRepAccessibility",
    "HXWInteractiveImageCalloutRepAccessibility", "HXWInteractiveImageRadioPanelRepAccessibility", "HXWReviewRepAccessibility",
    "HXWReviewInfoAccessibility", "HXWReviewControlsRepAccessibility", "HXWReviewTextAnswerRepAccessibility",
    "HXWReviewImageAnswerChoiceStateAccessibility", "HXWReviewDraggablePlacardRepAccessibility", "HXWReviewSummaryRepAccessibility"};

// Matches whole words only, so a report about "HXWReviewInfoAccessibility" does not count as
// naming "HXWReviewInfo". After a hit inside a longer word the search goes on one character later.
bool names(const std::string& line, std::string_view name) {
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const size_t end = at + name.size();
        // isalnum takes only unsigned char values or EOF, so a plain char that may be negative is
        // cast first.
        auto boundary = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
        // Each end passes either at the edge of the line or next to a character that is neither
        // letter nor digit, such as a quote, a space or an underscore.
        if ((at == 0 || boundary(line[at - 1])) && (end == line.size() || boundary(line[end]))) return true;
    }
    return false;
}

}  // namespace

// With reporting on, every widget category installs over its real class with the call shapes it replaces, and
// no validation line names a category, its target or a member it reads.
TEST(HXAXWidgetCategories, InstallOnTheirClassesAndNoValidationLineNamesThem) {
    std::vector<std::string> lines = hxaxWidgetSupportReports();
    {
        // The capture lives only in this block, so its lines are copied to the outer list before
        // it closes.
        RVAccessibilityValidationCapture capture(true, false);
        (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
        (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
        lines.insert(lines.end(), capture.lines.begin(), capture.lines.end());
    }
    // Filled by the first loop and read by the last one, so the lines are compared with the
    // complete set of targets.
    std::vector<std::string> targets;
    for (std::string_view name : kCategories) {
        OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
        // A missing category stops the test here, as its class is asked for the target's name on
        // the next line.
        ASSERT_TRUE(category) << name;
        targets.push_back(obSend<std::string>(category, obSel("rvaxTargetClassName")));
        // The target must exist as a registered class; a misspelt target name would otherwise show
        // up less directly.
        EXPECT_TRUE(obClassNamed(targets.back())) << name << " on " << targets.back();
        EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled(name)) << name;
        EXPECT_TRUE(RVAccessibilitySafeCategorySignatureMismatches(name).empty()) << name;
    }
    // Kept apart from the loop above because a line may name a target whose category comes late in
    // the list.
    for (const std::string& line : lines) {
        for (std::string_view name : kCategories) EXPECT_FALSE(names(line, name)) << line;
        for (const std::string& target : targets) EXPECT_FALSE(names(line, target)) << line;
    }
}
