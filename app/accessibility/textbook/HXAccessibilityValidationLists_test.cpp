#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// The categories this library makes and the classes they stand on: no validation line may name them.
constexpr std::string_view kOwnCategories[] = {
    "HXUXViewAccessibility", "HXUXButtonAccessibility", "HXUXBarButtonItemAccessibility", "HXUXSliderAccessibility",
    "HXCALayerAccessibility", "HXOBObjectAccessibility", "HXUXImageViewAccessibility", "HXUXTextViewAccessibility",
    "HXUXAccessibilityElement", "HXMPVideoViewAccessibility", "HXUXScrollViewAccessibility", "HXScrollViewAccessibility",
    "RVKScrollViewAccessibility", "RVWPassThroughViewAccessibility", "HXUXPopoverControllerAccessibility",
    "HXVXPopoverControllerAccessibility", "HXPopoverControllerAccessibility", "RVWPopoverControllerAccessibility",
    "HXModelNodeAccessibility", "HXModelContainerNodeAccessibility", "HXModelContentNodeAccessibility",
    "HXModelLinkAccessibility", "HXDocumentRootAccessibility", "HXPresentationTypeAccessibility",
    "HXDocumentNavigationModelAccessibility", "HXDocumentNavigatorAccessibility", "HXSectionControllerAccessibility",
    "HXTOCModelAccessibility", "HXTOCTileModelAccessibility", "HXTOCTileModelEntryAccessibility"};
constexpr std::string_view kOwnTargets[] = {
    "UXView", "UXButton", "UXBarButtonItem", "UXSlider", "UXLayer", "UXImageView", "UXTextView", "UXAccessibilityElement",
    "UXPlayerVideoView", "UXScrollView", "HXScrollView", "RVKScrollView", "RVWPassThroughView", "UXPopoverController",
    "VXPopoverController", "HXPopoverController", "RVWPopoverController", "HXModelNode", "HXModelContainerNode",
    "HXModelContentNode", "HXModelLink", "HXDocumentRoot", "HXPresentationType", "HXDocumentNavigationModel",
    "HXDocumentNavigator", "HXSectionController", "HXTOCModel", "HXTOCTileModel", "HXTOCTileModelEntry",
    // The members the telling rows name on other classes.
    "FLAppDelegate", "HXOrivanePubAssetPlugin", "Formulon", "HXCachedAnnotation", "RVDContainerRep", "HXWSceneRep",
    "HXWDetailSlider", "HXBodyRep", "HXFlowBodyRep", "FLApplication"};

bool namesOwn(const std::string& line) {
    auto named = [&line](std::string_view name) {
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            const size_t end = at + name.size();
            auto boundary = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
            if ((at == 0 || boundary(line[at - 1])) && (end == line.size() || boundary(line[end]) || name == "Formulon")) return true;
        }
        return false;
    };
    for (std::string_view n : kOwnCategories)
        if (named(n)) return true;
    for (std::string_view n : kOwnTargets)
        if (named(n)) return true;
    return false;
}

}  // namespace

TEST(HXAccessibilityValidationLists, EveryCategoryOfTheseLibrariesIsListedAndHasItsTarget) {
    for (std::string_view name : kOwnCategories) {
        OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
        ASSERT_TRUE(category) << name;
        const std::string target = obSend<std::string>(category, obSel("rvaxTargetClassName"));
        EXPECT_TRUE(obClassNamed(target)) << name << " on " << target;
        bool listed = false;
        for (auto list : {HXAccessibility::baseSafeCategoryNames(), HXAccessibility::extraSafeCategoryNames()})
            for (std::string_view n : list) listed = listed || n == name;
        EXPECT_TRUE(listed) << name;
    }
}

// With reporting on, the two tables name nothing of this library's that fails; what remains names the parts of
// the textbook not built yet, printed here by line.
TEST(HXAccessibilityValidationLists, ReportingNamesNothingOfTheseCategoriesAndPrintsTheRest) {
    Ref<HXAccessibility> controller = HXAccessibility::make();
    RVAccessibilityValidationCapture capture;
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
    for (const std::string& line : capture.lines) {
        if (namesOwn(line)) ADD_FAILURE() << line;
        else std::cout << "remains: " << line << "\n";
    }
}

// The app's start-up, with reporting on, in a process of its own: the textbook controller loads, its categories
// install, and no line names them; the lines that remain name the parts not built yet (printed).
TEST(HXAccessibilityValidationLists, TheAppsStartUpLoadsTheTextbookControllerAndNamesNothingOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string log = testing::TempDir() + "hxax-startup-lines.txt";
    std::remove(log.c_str());
    EXPECT_EXIT(
        {
            RVAccessibilityValidationCapture capture;
            FLAccessibilityLoadTextbookController();
            std::ofstream out(log);
            for (const std::string& line : capture.lines) out << line << "\n";
            RVAccessibility* controller = RVAccessibility::sharedInstance();
            const bool loaded = controller && controller->accessibilitySupportLoaded() &&
                                controller->obClass() == obClassNamed("HXAccessibility") &&
                                RVAccessibilityIsSafeCategoryInstalled("HXOBObjectAccessibility") &&
                                RVAccessibilityIsSafeCategoryInstalled("HXDocumentNavigatorAccessibility");
            out.close();
            std::_Exit(loaded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(log);
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        if (namesOwn(line)) ADD_FAILURE() << line;
        else std::cout << "remains: " << line << "\n";
    }
    // Every part the lists name is built now, so nothing at all may remain; what remains is printed above.
    EXPECT_EQ(lines, 0u);
}
