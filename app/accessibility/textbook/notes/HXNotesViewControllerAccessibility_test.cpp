/*
 * Checks the glossary and notes categories against the classes they are installed on. Loading the
 * support installs them and returns the reports made meanwhile; the first case searches those,
 * then looks up each category, its target, its method signatures and its place in the lists of
 * names. The second runs the textbook's validation tables under a capture and searches the lines.
 * Both cases work from the one array of names and ask each category for its target, so a new
 * category needs only its name added there.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// This library's categories: each installs over its real target with the target's own call shapes.
constexpr std::string_view kCategories[] = {
    "HXGlossaryViewControllerAccessibility", "HXGlossaryDefinitionsViewControllerAccessibility",
    "HXGlossaryEntryViewControllerAccessibility", "HXGlossaryTermsViewControllerAccessibility",
    "HXGlossaryTermTableViewCellAccessibility", "HXGlossaryEntryRepAccessibility", "HXModelGlossaryEntryAccessibility",
    "HXModelGlossaryEntryFlushableAccessibility", "HXCachedAnnotationAccessibility",
    "HXDXAnnotationPopoverViewControllerAccessibility", "HXDXHighlightColorEditorControllerAccessibility",
    "HXDXMarginNotesControllerAccessibility", "HXNotesViewControllerAccessibility", "HXNotesViewControllerPadAccessibility",
    "HXNotesSidebarTableCellAccessibility", "HXNotesDetailTableViewControllerAccessibility",
    "HXNotesDetailTableViewHeaderViewAccessibility", "HXNotesDetailTableViewCellAccessibility",
    "HXNotesDetailTableViewCellControllerAccessibility", "HXNoteCardsControllerAccessibility", "HXNoteCardLayerAccessibility",
    "HXNoteCardContentLayerAccessibility", "HXEmptyNoteCardInfoAccessibility", "HXGlossaryNoteCardInfoAccessibility",
    "HXAnnotationNoteCardInfoAccessibility", "HXVynStudyViewControllerAccessibility"};

}  // namespace

TEST(HXNotesViewControllerAccessibility, EveryCategoryOfTheGlossaryAndNotesIsListedInstalledAndShapedLikeItsTarget) {
    // Reports that concern none of these categories are passed over, so the case fails only for
    // its own.
    for (const OBAssertionReport& report : hxaxNotesLoadSupportForTesting()) {
        const std::string said = report.method + " " + report.message;
        for (std::string_view name : kCategories) {
            const std::string target = obSend<std::string>(RVAccessibilitySafeCategoryClassNamed(name), obSel("rvaxTargetClassName"));
            // A report counts if it has the category's name, its target after " on ", or the
            // target as the receiver in a bracketed method name. The space after the receiver
            // stops "[HXNotesViewController " from matching a method of HXNotesViewControllerPad.
            if (said.find(std::string(name)) != std::string::npos || said.find(" on " + target) != std::string::npos ||
                said.find("[" + target + " ") != std::string::npos)
                ADD_FAILURE() << said;
        }
    }
    for (std::string_view name : kCategories) {
        OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
        // An ASSERT, because the next lines send to this class; a missing category ends the case
        // here, while the EXPECT checks below let the remaining names be tried.
        ASSERT_TRUE(category) << name;
        const std::string target = obSend<std::string>(category, obSel("rvaxTargetClassName"));
        EXPECT_TRUE(obClassNamed(target)) << name << " on " << target;
        EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled(name)) << name;
        // Each mismatch becomes a failure of its own, so one run shows all of a category's wrong
        // call shapes.
        for (const std::string& line : RVAccessibilitySafeCategorySignatureMismatches(name)) ADD_FAILURE() << line;
        bool listed = false;
        // Being in either list is enough; once found, listed stays true through the names that
        // follow.
        for (auto list : {HXAccessibility::baseSafeCategoryNames(), HXAccessibility::extraSafeCategoryNames()})
            for (std::string_view n : list) listed = listed || n == name;
        EXPECT_TRUE(listed) << name;
    }
}

// With reporting on, the textbook's tables name no class or member these categories read.
TEST(HXNotesViewControllerAccessibility, TheTablesNameNothingOfTheseTargetsThatFails) {
    (void)hxaxNotesLoadSupportForTesting();
    // Made before the checks run so that it receives their lines, which are searched once both
    // tables are done.
    RVAccessibilityValidationCapture capture;
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
    // The tables cover more than these classes, so a line fails the case only if it names one of
    // the categories or its target.
    for (const std::string& line : capture.lines)
        for (std::string_view name : kCategories) {
            const std::string target = obSend<std::string>(RVAccessibilitySafeCategoryClassNamed(name), obSel("rvaxTargetClassName"));
            if (line.find(std::string(name)) != std::string::npos || line.find(target) != std::string::npos) ADD_FAILURE() << line;
        }
}
