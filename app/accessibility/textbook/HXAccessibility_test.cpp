/*
 * Checks the textbook's accessibility controller: which class the engine's shared instance has,
 * which features it denies, how its category names join the shared ones, that support loads once,
 * and how strings and times are spoken. The capability and list tests make controllers of their
 * own, while the load test works on the shared instance, whose loaded state lasts for the rest of
 * the process. A validation capture collects the lines reported while it is in scope. Made without
 * arguments it has reporting on, so an empty one then means that nothing was reported.
 */
#include "app/accessibility/textbook/HXAccessibility.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

size_t count(const std::vector<std::string>& names, std::string_view name) {
    return size_t(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST(HXAccessibility, SharedInstanceOfTheEngineControllerIsTheTextbookController) {
    RVAccessibility* shared = RVAccessibility::sharedInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->obClass(), obClassOf<HXAccessibility>());
    // The engine class answers with the class it is specialized to, so asking either class for the
    // shared instance has to give the same object, not one for each class.
    EXPECT_EQ(obSend<OBClass*>(obClassOf<RVAccessibility>(), obSel("specializedClass")), obClassOf<HXAccessibility>());
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassNamed("HXAccessibility"), obSel("sharedInstance")).get(), shared);
}

TEST(HXAccessibility, CapabilitiesAndCanvasDescription) {
    Ref<HXAccessibility> controller = HXAccessibility::make();
    EXPECT_FALSE(controller->supportsCharts());
    EXPECT_FALSE(controller->supportsTableEditing());
    EXPECT_FALSE(controller->supportsAdvancedTextSearchExperience());
    EXPECT_EQ(controller->canvasViewDescription(), HXAccessibilityLocalizedString("canvas"));
    EXPECT_NE(controller->canvasViewDescription(), "canvas") << "the textbook table has the key";
    // The plain engine controller has a description of its own, so a textbook controller that fell
    // back to the inherited one would fail here.
    EXPECT_NE(RVAccessibility::make()->canvasViewDescription(), controller->canvasViewDescription());
}

// The textbook's names follow the shared controller's; without charts and table editing their names stay out;
// a name in both lists, or in a shared list too, is installed once.
TEST(HXAccessibility, ListsFollowTheSharedNamesAndHoldEachNameOnce) {
    Ref<HXAccessibility> controller = HXAccessibility::make();
    EXPECT_EQ(HXAccessibility::baseSafeCategoryNames().size(), 82u);
    EXPECT_EQ(HXAccessibility::extraSafeCategoryNames().size(), 75u);
    const std::vector<std::string> shared = RVAccessibility::make()->addSafeCategoryNamesToCollection({});
    const std::vector<std::string> base = controller->addSafeCategoryNamesToCollection({});
    const std::vector<std::string> extra = controller->addExtraSafeCategoryNamesToCollection({});
    EXPECT_EQ(base.front(), "RVDRepAccessibility") << "the shared names come first";
    EXPECT_EQ(base.back(), "HXPageLayerAndSubviewNoHitViewAccessibility");
    EXPECT_EQ(extra.front(), "RVOBObjectAccessibility_Vyn");
    EXPECT_EQ(extra.back(), "RVWSelfContainedWPViewControllerAccessibility");
    EXPECT_EQ(count(base, "RVCHChartRepAccessibility"), 0u);
    EXPECT_EQ(count(base, "RVTTableKnobAccessibility"), 0u);
    // Appending all 82 names would give exactly shared.size() + 82. A smaller sum shows that names
    // were dropped, such as the chart and table ones checked above.
    EXPECT_LT(base.size(), shared.size() + 82);

    std::set<std::string> textbook;
    for (auto list : {HXAccessibility::baseSafeCategoryNames(), HXAccessibility::extraSafeCategoryNames()})
        for (std::string_view name : list) textbook.emplace(name);
    // The two lists hold 82 + 75 = 157 entries and 153 distinct names, so four entries repeat a
    // name. Adding a name to either list changes these figures.
    EXPECT_EQ(textbook.size(), 153u);
    std::vector<std::string> all = base;
    all.insert(all.end(), extra.begin(), extra.end());
    for (const char* twice : {"HXInteractiveCanvasControllerAccessibility", "HXWPHighlightControllerAccessibility",
                              "HXNoteCardLayerAccessibility", "HXNoteCardsControllerAccessibility",
                              "RVWPEquationRepAccessibility", "RVWPStorageAccessibility"})
        EXPECT_EQ(count(all, twice), 2u) << twice;
}

// Preferences off: no check, no line; the categories that exist are installed; a second load does nothing.
TEST(HXAccessibility, LoadsOnceWithoutChecksWhilePreferencesAreOff) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    {
        // The capture is scoped so that its settings cover the first load only. The streamed
        // front() is evaluated only when the expectation fails, which is when there is a line to
        // show.
        RVAccessibilityValidationCapture quiet(false, false);
        controller->loadAccessibilitySupport();
        EXPECT_TRUE(quiet.lines.empty()) << quiet.lines.front();
    }
    EXPECT_TRUE(controller->accessibilitySupportLoaded());
    for (auto list : {HXAccessibility::baseSafeCategoryNames(), HXAccessibility::extraSafeCategoryNames()})
        for (std::string_view name : list)
            if (RVAccessibilitySafeCategoryClassNamed(name)) {
                // The lists may name categories that have no class in this program. Those are
                // passed over, and each one that has a class must be installed.
                EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled(name)) << name;
            }
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("RVOBObjectAccessibility_Vyn"));
    // Reporting is on for this second load, so a check that ran and failed would leave a line
    // here.
    RVAccessibilityValidationCapture capture;
    controller->loadAccessibilitySupport();
    EXPECT_TRUE(capture.lines.empty()) << "the second load validates and installs nothing";
}

TEST(HXAccessibility, MissingStringSpeaksItsKeyAndIsReportedOnlyWhileChecking) {
    {
        RVAccessibilityValidationCapture quiet(false);
        EXPECT_EQ(HXAccessibilityLocalizedString("taxtb.no.such.key"), "taxtb.no.such.key");
        EXPECT_TRUE(quiet.lines.empty());
    }
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(HXAccessibilityLocalizedString("taxtb.no.such.key"), "taxtb.no.such.key");
    EXPECT_TRUE(capture.logged("error: String could not be found for key: taxtb.no.such.key"));
    // Emptied so that the last expectation sees only what the lookup of an existing key reports.
    capture.lines.clear();
    EXPECT_EQ(HXAccessibilityLocalizedString("time.unit.second.plural"), "seconds");
    EXPECT_TRUE(capture.lines.empty());
}

// Fractions are cut off, not rounded: 125.7 becomes 125, which is 2 minutes and 5 seconds. Minutes
// appear from 60 seconds on and are never turned into hours, so 3600 gives 60 minutes. The seconds
// are spoken even when they are 0, the singular is used for exactly 1, a negative time keeps its
// sign, and infinity is spoken as 0 seconds.
TEST(HXAccessibility, TimeDescriptionsSpeakMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* spoken;
    };
    const Case cases[] = {
        {0, "0 seconds"},
        {1.9f, "1 second"},
        {59.99f, "59 seconds"},
        {60, "1 minute, 0 seconds"},
        {61, "1 minute, 1 second"},
        {125.7f, "2 minutes, 5 seconds"},
        {3600, "60 minutes, 0 seconds"},
        {-3, "-3 seconds"},
        {std::numeric_limits<float>::infinity(), "0 seconds"},
    };
    // With reporting on, a unit string absent from the table would be logged, so the empty capture
    // at the end shows that each unit was found.
    RVAccessibilityValidationCapture capture;
    for (const Case& c : cases) EXPECT_EQ(HXAccessibilityLocalizedTimeDescription(c.seconds), c.spoken) << c.seconds;
    EXPECT_TRUE(capture.lines.empty());
}
