// The plain parts under the categories, and the categories as the controller installs them: every one is
// installed, replaces its target's methods with their own call shapes, and no validation line names them.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

namespace {

// The list is kept by hand: a category left out of it is not checked below.
constexpr std::string_view kCategories[] = {
    "HXWAdornmentControllerAccessibility", "HXWAdornmentPanelAccessibility", "HXWAdornmentCloseButtonAccessibility",
    "HXWVynExpandedViewAccessibility", "HXWVynExpandedViewControllerAccessibility", "HXWGutterInfoAccessibility",
    "HXWGutterRepAccessibility", "HXWPressableRepGestureTargetHandlerAccessibility", "HXWDrawablesWidgetInfoAccessibility",
    "HXWPopUpContentProviderAccessibility", "HXWAudioRepAccessibility", "HXWMovieInfoAccessibility", "HXWVynMovieRepAccessibility",
    "HXWAVTransportUIAccessibility", "HXWAVAudioUIAccessibility", "HXWAVTransportControllerAccessibility",
    "HXWAVTransportRepAccessibility", "HXWDetailSliderAccessibility", "HXWSceneControllerAccessibility", "HXWSceneRepAccessibility",
    "HXWSceneViewAccessibility", "HXWShowdeckRepAccessibility", "HXWShowdeckShowRepAccessibility", "CASWXPlayerControllerAccessibility",
    "HXVynIntroMediaViewControllerAccessibility", "HXVynIntroMediaViewAccessibility"};

// Finds the name as a whole word. "HXWSceneRep" is not found in "HXWSceneRepAccessibility",
// because the letter A follows it; without this a target would be blamed for lines about longer
// names that begin with it. A rejected hit does not end the search, since a later one in the same
// line may stand alone.
bool names(const std::string& line, std::string_view name) {
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const size_t end = at + name.size();
        // The cast is needed because isalnum is undefined for negative char values. An underscore
        // is not alphanumeric, so it counts as a boundary.
        auto boundary = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
        // The tests for the start and end of the line come first and keep both index reads inside
        // the string.
        if ((at == 0 || boundary(line[at - 1])) && (end == line.size() || boundary(line[end]))) return true;
    }
    return false;
}

}  // namespace

TEST(HXAXWidgetSupport, TheMediaPositionRaisesElapsedToAWholeSecondAndStepsStayInRange) {
    // The cases cover rounding up (47.5 to 48 and 0.1 to 1), a start that stays at 0, and a full
    // minute that still speaks its zero seconds.
    const struct {
        float fraction, duration;
        const char* spoken;
    } cases[] = {{0.5f, 95, "48 seconds of 1 minute, 35 seconds"},
                 {0, 95, "0 seconds of 1 minute, 35 seconds"},
                 {1, 60, "1 minute, 0 seconds of 1 minute, 0 seconds"},
                 {0.01f, 10, "1 second of 10 seconds"}};
    for (const auto& c : cases) EXPECT_EQ(hxaxSpokenMediaPosition(c.fraction, c.duration), c.spoken) << c.fraction << " of " << c.duration;
    // One step past either end, 1 + 0.05 and 0 - 0.05, comes back to that end.
    EXPECT_FLOAT_EQ(hxaxClampedSliderValue(1.05f, 0, 1), 1);
    EXPECT_FLOAT_EQ(hxaxClampedSliderValue(-0.05f, 0, 1), 0);
    EXPECT_FLOAT_EQ(hxaxSliderStep(0, 1), 0.05f);
}

TEST(HXAXWidgetSupport, EveryCategoryIsInstalledWithItsTargetsCallShapesAndNoValidationLineNamesIt) {
    // Declared outside the block because the lines are read after the capture has ended.
    std::vector<std::string> lines;
    {
        // Opened before the support is loaded, so that lines reported while loading are gathered
        // together with those of the two check runs.
        RVAccessibilityValidationCapture capture;
        hxaxLoadWidgetSupportForTesting();
        (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
        (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
        lines = capture.lines;
    }
    for (std::string_view name : kCategories) {
        SCOPED_TRACE(std::string(name));
        OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
        // Ends the test on a null class, since the category is sent a message further down.
        ASSERT_TRUE(category);
        EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled(name));
        EXPECT_TRUE(RVAccessibilitySafeCategorySignatureMismatches(name).empty());
        // The target's name comes from the category itself, so the list above need not repeat it
        // and cannot drift from it.
        const std::string target = obSend<std::string>(category, obSel("rvaxTargetClassName"));
        for (const std::string& line : lines) {
            EXPECT_FALSE(names(line, name)) << line;
            // Checked apart from the category's name, because whole-word matching keeps one from
            // standing in for the other.
            EXPECT_FALSE(names(line, target)) << line;
        }
    }
}
