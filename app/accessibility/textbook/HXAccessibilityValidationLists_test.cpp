#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <span>
#include <vector>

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

// The class or protocol a failed check is about: the word after "Class ...: " for a missing class, else the
// line's first word.
std::string ownerOf(const std::string& line) {
    static const std::string prefix = "*** RVAccessibility validation error: ";
    std::string rest = line.starts_with(prefix) ? line.substr(prefix.size()) : line;
    if (rest.starts_with("Class ")) rest = rest.substr(rest.rfind(' ') + 1);
    return rest.substr(0, rest.find(' '));
}

bool namesOwn(const std::string& line) {
    const std::string owner = ownerOf(line);
    for (std::string_view n : kOwnCategories)
        if (owner == n) return true;
    for (std::string_view n : kOwnTargets)
        if (owner == n || (n == "Formulon" && owner.starts_with(n))) return true;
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

// Each table's size, its mix of kinds and how many classes and protocols it covers: a row lost or a class left
// out shows here even where the program links every class.
TEST(HXAccessibilityValidationLists, EachTableHoldsItsKindsOverItsClasses) {
    using K = RVAccessibilityValidationKind;
    struct Shape {
        std::span<const RVAccessibilityValidationCheck> checks;
        size_t rows, owners, protocolRows;
        std::vector<std::pair<K, size_t>> kinds;
    };
    const Shape shapes[] = {
        {HXAccessibilityBaseValidationChecks(), 240, 88, 3,
         {{K::CompleteInstanceMethod, 206}, {K::KindOf, 19}, {K::IvarType, 10}, {K::CompleteClassMethod, 2}}},
        {HXAccessibilityExtraValidationChecks(), 395, 125, 1,
         {{K::OwnInstanceMethod, 170}, {K::CompleteInstanceMethod, 130}, {K::KindOf, 41}, {K::IvarType, 34},
          {K::Ivar, 17}, {K::Exists, 1}, {K::ClassMethod, 1}}}};
    for (const Shape& shape : shapes) {
        EXPECT_EQ(shape.checks.size(), shape.rows);
        std::set<std::string_view> owners;
        size_t protocolRows = 0;
        for (const auto& check : shape.checks) {
            owners.insert(check.owner);
            protocolRows += check.kind == K::RequiredInstanceMethod || check.kind == K::OptionalInstanceMethod;
        }
        EXPECT_EQ(owners.size(), shape.owners);
        EXPECT_EQ(protocolRows, shape.protocolRows);
        size_t listed = protocolRows;
        for (auto [kind, count] : shape.kinds) {
            const auto n = std::count_if(shape.checks.begin(), shape.checks.end(), [kind](const auto& c) { return c.kind == kind; });
            EXPECT_EQ(size_t(n), count) << int(kind);
            listed += count;
        }
        EXPECT_EQ(listed, shape.rows);
    }
}
