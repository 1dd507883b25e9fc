#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr std::string_view kLoadAllLine = "test: all accessibility information loaded";
constexpr std::string_view kTextbookLine = "test: textbook controller loaded";

// The shared application as the platform makes it, answering the platform's private request to load all
// accessibility information with a line where the validation lines go, so its place among them shows.
class TAXApplication : public FLApplication {
public:
    static Ref<TAXApplication> makeRegistered() {
        static bool registered = [] {
            OBRegistry::shared().def<TAXApplication, FLApplication>("TAXApplication").function(
                "_loadAllAccessibilityInformation",
                +[](OBObject*, OBSel) { RVAccessibilityLogLine(std::string(kLoadAllLine)); });
            return true;
        }();
        (void)registered;
        return adopt(new TAXApplication());
    }
};

// The textbook layer's controller as its layer registers it, found by class name.
class THXAccessibility : public OBObject {
public:
    static THXAccessibility* shared() {
        static THXAccessibility* const instance = new THXAccessibility();
        return instance;
    }
    void loadAccessibilitySupport() { RVAccessibilityLogLine(std::string(kTextbookLine)); }
    static void registerOnce() {
        static bool registered = [] {
            OBRegistry::shared()
                .def<THXAccessibility, OBObject>(FLAccessibilityTextbookControllerClassName)
                .classMethod("sharedInstance", &THXAccessibility::shared)
                .exposed("loadAccessibilitySupport", &THXAccessibility::loadAccessibilitySupport);
            return true;
        }();
        (void)registered;
    }
};

std::string missingLine(std::string_view category) {
    return "Failed installing safe category: " + std::string(category) + " does not exist in runtime.";
}

// The lines a list's checks log when run alone.
std::vector<std::string> linesOfChecks(std::span<const RVAccessibilityValidationCheck> checks) {
    RVAccessibilityValidationCapture capture;
    (void)RVAccessibilityRunValidationChecks(checks, false, false);
    return capture.lines;
}

// The line the first category of a list that this program lacks is reported with, if any.
std::optional<std::string> firstMissingLine(std::span<const std::string_view> names) {
    for (std::string_view name : names)
        if (!VXAccessibilitySafeCategoryClassNamed(name)) return missingLine(name);
    return std::nullopt;
}

class FLApplicationAccessibility : public testing::Test {
protected:
    void SetUp() override { application = TAXApplication::makeRegistered(); }
    void TearDown() override { OBClock::shared().advance(10); }

    void initialize() { obSend<void>(application.get(), obSel("accessibilityInitialize")); }

    // The first line that holds the text.
    size_t indexOf(const std::vector<std::string>& lines, std::string_view text) const {
        auto holds = [text](const std::string& line) { return line.find(text) != std::string::npos; };
        return size_t(std::find_if(lines.begin(), lines.end(), holds) - lines.begin());
    }
    bool logged(const std::vector<std::string>& lines, std::string_view line) const {
        return indexOf(lines, line) < lines.size();
    }

    OBManualClockScope clock{100};
    Ref<TAXApplication> application;
};

// Runs first: nothing has started the accessibility support in this process yet.
TEST_F(FLApplicationAccessibility, ConstantsAreZeroUntilTheStartUpAndThenFixed) {
    EXPECT_EQ(FLAccessibilityTraitBookContent, 0u);
    EXPECT_EQ(FLAccessibilityTraitZoom, 0u);
    EXPECT_EQ(FLAccessibilityWebPageLoadedNotification, 0u);
    RVAccessibilityValidationCapture quiet(false);
    initialize();
    EXPECT_EQ(FLAccessibilityTraitBookContent, 0x1000000000000u);
    EXPECT_EQ(FLAccessibilityTraitZoom, 0x400000000000u);
    EXPECT_EQ(FLAccessibilityWebPageLoadedNotification, 1007u);
    EXPECT_TRUE(VXCommonCoreAccessibility::sharedInstance()->accessibilitySupportLoaded());
}

// A program without the textbook layer has no controller: nothing raises and no support is loaded.
TEST_F(FLApplicationAccessibility, WithoutTheTextbookControllerNoSupportLoadsAndNothingRaises) {
    ASSERT_EQ(obClassNamed(FLAccessibilityTextbookControllerClassName), nullptr);
    RVAccessibilityValidationCapture capture;
    EXPECT_NO_THROW(initialize());
    EXPECT_FALSE(RVAccessibility::sharedInstance()->accessibilitySupportLoaded());
    EXPECT_FALSE(capture.logged(std::string(kTextbookLine)));
}

TEST_F(FLApplicationAccessibility, EightStepsRunInOrderOnEachRelease) {
    THXAccessibility::registerOnce();
    struct Case {
        VXAccessibilityRelease release;
        bool loadsAllInformation;
        bool loadsTextbookController;
    };
    const Case cases[] = {
        {VXAccessibilityRelease::P, true, false}, {VXAccessibilityRelease::Q, true, false},
        {VXAccessibilityRelease::R, true, false}, {VXAccessibilityRelease::U, false, true},
        {VXAccessibilityRelease::V, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.release));
        VXAccessibilityReleaseScope release(c.release);
        const std::vector<std::string> mediaCore = linesOfChecks(VXAccessibilityMediaCoreValidationChecks());
        const std::vector<std::string> readerPlugins = linesOfChecks(DXAccessibilityReaderPluginValidationChecks());
        const std::vector<std::string> app = linesOfChecks(FLAccessibilityAppValidationChecks());
        ASSERT_FALSE(app.empty()) << "the app's list checks classes this program lacks";

        RVAccessibilityValidationCapture capture;
        initialize();
        const std::vector<std::string>& lines = capture.lines;
        // Each step's first line, in the order the steps run (a step that logs nothing here is passed over).
        std::vector<std::optional<std::string>> marks = {
            mediaCore.empty() ? std::nullopt : std::optional(mediaCore.front()),
            firstMissingLine(VXAccessibilityMediaCoreSafeCategoryNames()),
            readerPlugins.empty() ? std::nullopt : std::optional(readerPlugins.front()),
            std::string("AX: Validated AX methods in DXBookPlugins"),
            firstMissingLine(DXAccessibilityReaderPluginSafeCategoryNames()),
            app.front(),
            firstMissingLine(FLAccessibilityAppSafeCategoryNames()),
        };
        if (c.loadsAllInformation) marks.push_back(std::string(kLoadAllLine));
        if (c.loadsTextbookController) marks.push_back(std::string(kTextbookLine));
        size_t previous = 0;
        for (const auto& mark : marks) {
            if (!mark) continue;
            const size_t at = indexOf(lines, *mark);
            ASSERT_LT(at, lines.size()) << *mark;
            EXPECT_GE(at, previous) << *mark;
            previous = at;
        }
        EXPECT_EQ(logged(lines, kLoadAllLine), c.loadsAllInformation);
        EXPECT_EQ(logged(lines, kTextbookLine), c.loadsTextbookController);
        // The last step only schedules the web content's wrapper.
        const std::optional<std::string> wrapper = firstMissingLine(std::array{FLAccessibilityWebContentWrapperCategory});
        if (wrapper) {
            EXPECT_FALSE(logged(lines, *wrapper));
        }
        OBClock::shared().advance(FLAccessibilityWebEngineOverridesDelay);
        if (wrapper) {
            EXPECT_EQ(indexOf(capture.lines, *wrapper), capture.lines.size() - 1);
        }
    }
}

TEST_F(FLApplicationAccessibility, WebContentWrapperWaitsSixSecondsOnTheClock) {
    RVAccessibilityValidationCapture capture;
    initialize();
    const std::string wrapper = missingLine(FLAccessibilityWebContentWrapperCategory);
    OBClock::shared().advance(5.999);
    EXPECT_FALSE(capture.logged(wrapper));
    OBClock::shared().advance(0.001);
    if (VXAccessibilitySafeCategoryClassNamed(FLAccessibilityWebContentWrapperCategory)) {
        EXPECT_TRUE(VXAccessibilityIsSafeCategoryInstalled(FLAccessibilityWebContentWrapperCategory));
    } else {
        EXPECT_TRUE(capture.logged(wrapper));
    }
}

// The app's list follows "ReportValidationErrors" alone; the media core's and the reader plug-ins' follow the
// common core's check, which reporting turns on.
TEST_F(FLApplicationAccessibility, ListsRunOnlyUnderTheirSwitches) {
    const std::string app = linesOfChecks(FLAccessibilityAppValidationChecks()).front();
    const std::string readerPlugins = "AX: Validated AX methods in DXBookPlugins";
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        RVAccessibilityValidationCapture capture(report);
        initialize();
        EXPECT_EQ(capture.logged(app), report);
        EXPECT_EQ(capture.logged(readerPlugins), report);
        EXPECT_EQ(capture.logged(missingLine(FLAccessibilityAppSafeCategoryNames().front())), report);
    }
}

// The crash preference alone turns the common core's check on: the media core's and reader plug-ins' lists run
// (and their failures stop the process once logged), the app's list does not.
TEST_F(FLApplicationAccessibility, CrashPreferenceAloneRunsTheFrameworkListsNotTheAppsList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string app = linesOfChecks(FLAccessibilityAppValidationChecks()).front();
    EXPECT_DEATH(
        {
            OBClock::shared().useRealTime();
            RVAccessibilityValidationCapture capture(false, true);
            initialize();
            std::fprintf(stderr, "reader plug-ins %s, app list %s\n",
                         capture.logged("AX: Validated AX methods in DXBookPlugins") ? "validated" : "skipped",
                         capture.logged(app) ? "run" : "not run");
            OBRunLoop::mainRunLoop()->runUntilDate(
                OBDate::withTimeIntervalSinceReferenceDate(OBDate::now().timeIntervalSinceReferenceDate() + 5));
            std::_Exit(0);
        },
        "reader plug-ins validated, app list not run");
    RVAccessibilityValidationCapture::setPreferences(false, false);
}

}  // namespace
