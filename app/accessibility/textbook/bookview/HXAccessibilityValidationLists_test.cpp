/*
 * Checks the canvas and book view categories against the classes they extend, in three steps. The
 * validation rows are run and their captured lines searched for the target classes, then each
 * category is checked for linkage and matching signatures, and last the whole support is loaded in
 * a child process. The child passes its captured lines back through a file, which the parent reads
 * once the child has exited with 0.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

// In a program with the book view, the canvas and their categories: the rows the canvas and book view categories
// add name nothing that fails, and loading the support installs every one of their categories with no type
// mismatch (the lines that remain name the parts of the textbook not built yet, printed).
namespace {

constexpr std::string_view kTargets[] = {
    "HXInteractiveCanvasController", "HXImageInfo", "HXImageRep", "HXPageRep", "HXWPRep", "HXWPHighlightController",
    "HXWPEditingController", "RVDCanvas", "RVDCanvasView", "RVDInteractiveCanvasController", "HXBookViewController",
    "HXDocumentViewController", "HXToolbarController", "HXVynCanvasViewController", "HXMultiLineLabel",
    "HXLabelWithWordHighlights", "RVWSelfContainedWPViewController"};

// Finds a class name in the three shapes it can take in a line: after an opening bracket, at the
// very end after a colon, or before " : ". The space in "[RVDCanvas " keeps that pattern from
// matching "[RVDCanvasView ", which has its own entry.
bool namesTarget(const std::string& line) {
    for (std::string_view name : kTargets) {
        const std::string member = "[" + std::string(name) + " ", owner = ": " + std::string(name);
        if (line.find(member) != std::string::npos || line.ends_with(owner) || line.find(std::string(name) + " : ") != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST(HXAccessibilityValidationLists, TheCanvasAndBookViewRowsHoldAndTheirCategoriesInstallWithoutMismatch) {
    Ref<HXAccessibility> controller = HXAccessibility::make();
    // The capture has to exist before the checks run, since their results are read from its lines
    // and the return values are dropped.
    RVAccessibilityValidationCapture capture;
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
    // Lines about other classes are passed over, so a failure here always concerns a name in
    // kTargets.
    for (const std::string& line : capture.lines)
        if (namesTarget(line)) ADD_FAILURE() << line;

    const std::string_view categories[] = {
        "HXWPRepAccessibility", "HXWPHighlightControllerAccessibility", "HXRVWPRepAccessibility", "HXBodyRepAccessibility",
        "HXInteractiveCanvasControllerAccessibility", "HXRVDInteractiveCanvasControllerAccessibility",
        "HXRVDCanvasViewAccessibility", "HXRVDCanvasAccessibility", "HXRVDRepAccessibility", "HXImageRepAccessibility",
        "HXPageRepAccessibility", "HXLabelWithWordHighlightsAccessibility", "HXMultiLineLabelAccessibility",
        "HXVynCanvasViewControllerAccessibility", "RVWSelfContainedWPViewControllerAccessibility",
        "HXBookViewControllerAccessibility", "HXDocumentViewControllerAccessibility", "HXToolbarAccessibility",
        "HXToolbarControllerAccessibility", "HXBookmarkMenuPopoverViewControllerAccessibility",
        "HXBookmarkMenuTableViewCellAccessibility"};
    for (std::string_view name : categories) {
        // A category that is not linked ends the test at once, because its signatures could not be
        // compared and the child would fail as well.
        ASSERT_TRUE(RVAccessibilitySafeCategoryClassNamed(name)) << name << " is linked";
        EXPECT_TRUE(RVAccessibilitySafeCategorySignatureMismatches(name).empty()) << name;
    }
    // The whole support loaded with reporting on, in a process of its own (the other cases install their own).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's memory is lost when it exits, so a file carries its lines. Both processes work
    // out the same path.
    const std::string log = testing::TempDir() + "hxax-bookview-install-lines.txt";
    // Removes the file of an earlier run, so old lines are not taken for new ones. In the
    // threadsafe style the child runs the test again from the top, so it passes here too, before
    // it writes.
    std::remove(log.c_str());
    // The exit code is 0 only if every listed category is installed. _Exit runs no destructors,
    // which is why the stream is closed explicitly first; otherwise buffered lines could be
    // missing from the file.
    EXPECT_EXIT(
        {
            RVAccessibilityValidationCapture reporting;
            RVAccessibility::sharedInstance()->loadAccessibilitySupport();
            bool installed = true;
            for (std::string_view name : categories) installed = installed && RVAccessibilityIsSafeCategoryInstalled(name);
            std::ofstream out(log);
            for (const std::string& line : reporting.lines) out << line << "\n";
            out.close();
            std::_Exit(installed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // A type mismatch fails the test whichever class it names. Any other line fails only if it
        // names a target, and the rest are printed.
        EXPECT_EQ(line.find("does not match"), std::string::npos) << line;
        if (namesTarget(line)) ADD_FAILURE() << line;
        else std::cout << "remains: " << line << "\n";
    }
}
