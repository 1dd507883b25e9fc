/*
 * Exercises the accessibility controller and the functions around it, using a host subclass, a
 * clock moved by hand and a record of the notifications posted. The host class is registered
 * before the first test, because the shared controller is made once per process from whatever
 * class is named at that time. The fixture listens for notifications during each of its tests and
 * gives the clock back afterwards. Tests that care about log lines hold a capture object for just
 * the stretch they examine.
 */
#include "app/accessibility/engine/RVAccessibility.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXApplication.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/system/PSDevice.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

// A host controller as the textbook layer makes one: no charts, no table editing.
class TAXHostController : public RVAccessibility {
public:
    static Ref<TAXHostController> make() { return adopt(new TAXHostController()); }
    // Counts the validation passes asked of this one object, so a freshly made controller starts
    // at zero.
    int validations = 0;

    // Called from the global environment and again before each fixture test. The initializer of a
    // function-local static runs once, so the class and its methods are defined a single time
    // however often this is called.
    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TAXHostController, RVAccessibility>("TAXHostController")
                .dispatched("supportsCharts", &TAXHostController::no)
                .dispatched("supportsTableEditing", &TAXHostController::no)
                .dispatched("performValidation", &TAXHostController::countValidation);
            // The specializer names the host controller as the shared instance.
            obClassOf<RVAccessibility>()->metaclass()->addMethod(
                obSel("specializedClass"),
                obImpFromFunction(+[](OBObject*, OBSel) { return obClassOf<TAXHostController>(); }));
            return true;
        }();
        (void)done;
    }

private:
    // Answers both support selectors, which closes the chart and the table editing categories for
    // this host.
    bool no() { return false; }
    // Takes the place of the real validation pass: the selector leads here, so loading the host
    // adds to the count instead of running the lists.
    void countValidation() { ++validations; }
};

// The shared instance is made once per process, by whichever test asks first:
// the host controller is named before any test runs.
class TAXHostControllerEnvironment : public testing::Environment {
public:
    void SetUp() override { TAXHostController::registerOnce(); }
};
// Initializing this variable registers the environment during static initialization, ahead of
// RUN_ALL_TESTS. The test library takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const hostEnvironment =
    testing::AddGlobalTestEnvironment(new TAXHostControllerEnvironment);

class RVAccessibilityTest : public testing::Test {
protected:
    void SetUp() override {
        TAXHostController::registerOnce();
        // The callback captures the fixture, so it must not stay registered after the fixture is
        // gone; the token is what TearDown needs to remove it.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            heard.push_back({n, argument});
        });
    }
    void TearDown() override {
        UXAccessibility::removeObserver(token);
        // The clock is shared by the whole process. Restoring it here, also after tests that never
        // changed it, keeps manual time from reaching the next test, even when an ASSERT ended the
        // body early.
        OBClock::shared().useRealTime();
    }
    // Notifications in the order they were posted. Each test gets a new fixture, so the list
    // starts empty.
    std::vector<std::pair<UXAccessibilityNotifications, OBValue>> heard;
    int token = 0;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The base class is asked as well as the subclass, because the specializedClass method put on its
// metaclass must lead both to one object. The cast then shows that this object really is a host
// controller and not a plain base one.
TEST_F(RVAccessibilityTest, SharedInstanceIsTheSpecializedClassFromBaseOrSubclass) {
    OBObject* fromSubclass = obSend<Ref<OBObject>>(obClassOf<TAXHostController>(), obSel("sharedInstance")).get();
    OBObject* fromBase = obSend<Ref<OBObject>>(obClassOf<RVAccessibility>(), obSel("sharedInstance")).get();
    EXPECT_EQ(fromSubclass, fromBase);
    EXPECT_NE(dynamic_cast<TAXHostController*>(fromBase), nullptr);
    EXPECT_EQ(RVAccessibility::sharedInstance(), fromBase);
}

TEST_F(RVAccessibilityTest, SupportFlagsDecideTheConditionalCategories) {
    Ref<RVAccessibility> base = RVAccessibility::make();
    Ref<TAXHostController> host = TAXHostController::make();
    // Starting from an empty collection makes the sizes below count only the names the controller
    // adds.
    std::vector<std::string> all = base->addSafeCategoryNamesToCollection({});
    std::vector<std::string> hosted = host->addSafeCategoryNamesToCollection({});
    EXPECT_EQ(all.size(), 99u);
    // The host differs from the base in answering no to both support flags, and that costs it 99 -
    // 89 = 10 names.
    EXPECT_EQ(hosted.size(), 89u);
    EXPECT_TRUE(contains(all, "RVCHChartRepAccessibility"));
    EXPECT_FALSE(contains(hosted, "RVCHChartRepAccessibility"));
    EXPECT_FALSE(contains(hosted, "RVTTableKnobAccessibility"));
    EXPECT_EQ(host->addExtraSafeCategoryNamesToCollection({}).size(), 18u);
    EXPECT_FALSE(base->supportsAdvancedTextSearchExperience());
}

TEST_F(RVAccessibilityTest, LoadsOnceAndValidatesOnlyWhenReporting) {
    Ref<TAXHostController> host = TAXHostController::make();
    {
        // Lives in its own block so that it is destroyed before the reporting capture further down
        // is made: both write the same preferences and the same log sink, and the destructor
        // resets them.
        RVAccessibilityValidationCapture quiet(false);
        host->loadAccessibilitySupport();
        EXPECT_EQ(host->validations, 0) << "reporting off: no validation";
        for (const std::string& line : quiet.lines)  // another controller of a repeated run installed them already
            EXPECT_NE(line.find("is already installed"), std::string::npos) << line;
    }
    EXPECT_TRUE(host->accessibilitySupportLoaded());
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("RVOBObjectAccessibility_Vyn"));
    RVAccessibilityValidationCapture capture;
    // Reporting is on this time, yet the same controller is already loaded, so neither an
    // installation line nor a validation may follow.
    host->loadAccessibilitySupport();
    EXPECT_EQ(host->validations, 0);
    EXPECT_TRUE(capture.lines.empty()) << "the second load installs nothing";
}

// The clock is moved by hand, so the deadlines are exact. Times in the comments below count from
// the first set call.
TEST_F(RVAccessibilityTest, FirstElementIsHeldFiveSecondsAfterItsLastChange) {
    OBClock::shared().useManualTime();
    Ref<RVAccessibility> controller = RVAccessibility::make();
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>();
    controller->setFirstElementForUpcomingScreenChange(a.get());
    OBClock::shared().advance(2);
    controller->setFirstElementForUpcomingScreenChange(a.get());  // the same one does not extend it
    controller->setFirstElementForUpcomingPageTurn(a.get());
    OBClock::shared().advance(3.5);
    // The clock stands at 5.5 s. The deadline was 5 s, from the first call; had the repeat at 2 s
    // renewed it, the element would be held until 7 s and this would fail.
    EXPECT_EQ(controller->firstElementForUpcomingScreenChange(), nullptr);
    controller->setFirstElementForUpcomingScreenChange(a.get());
    OBClock::shared().advance(3);
    // A was set again at 5.5 s and would lapse at 10.5 s. Setting B at 8.5 s moves the deadline to
    // 13.5 s, so the look at 11.5 s must still find B, and the one at 14 s nothing.
    controller->setFirstElementForUpcomingScreenChange(b.get());
    OBClock::shared().advance(3);
    EXPECT_EQ(controller->firstElementForUpcomingScreenChange(), b) << "kept until 5 s after B";
    OBClock::shared().advance(2.5);
    EXPECT_EQ(controller->firstElementForUpcomingScreenChange(), nullptr);
}

TEST_F(RVAccessibilityTest, LayoutChangedRequestsAreCoalescedWithTheFirstTarget) {
    OBClock::shared().useManualTime();
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>();
    RVAccessibilityPostLayoutChangedNotification(a.get());
    // A request without a target joins the pending one and does not replace A.
    RVAccessibilityPostLayoutChangedNotification(nullptr);
    OBClock::shared().advance(0.1);
    // Naming the same target again is no conflict, but it restarts the quiet period: the post is
    // now due at 0.1 + 0.25 = 0.35 s.
    RVAccessibilityPostLayoutChangedNotification(a.get());
    OBClock::shared().advance(0.2);
    // At 0.3 s a period counted from the first request would already have ended at 0.25 s, so an
    // empty list shows that the last request counts. The next step goes to 0.4 s, past the due
    // time.
    EXPECT_TRUE(heard.empty()) << "0.25 s of quiet after the last request";
    OBClock::shared().advance(0.1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, UXAccessibilityLayoutChangedNotification);
    EXPECT_EQ(heard[0].second.object(), a);

    // Drops the first round, so the size check after the second one counts that round alone.
    heard.clear();
    RVAccessibilityValidationCapture capture;
    RVAccessibilityPostLayoutChangedNotification(a.get());
    // A second, different target while one is pending: the first is kept, and the conflict is
    // reported as a log line.
    RVAccessibilityPostLayoutChangedNotification(b.get());
    OBClock::shared().advance(0.3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.object(), a);
    EXPECT_TRUE(capture.logged("Multiple targets for multiple layout changed notifications."));
}

TEST_F(RVAccessibilityTest, AnnouncementsCarryTheirPriorityUnlessPlain) {
    // These three are heard without any movement of the clock, unlike the layout changes, which
    // wait for a quiet period.
    RVAccessibilityPostAnnouncementNotification(nullptr, "plain");
    RVAccessibilityPostHighPriorityAnnouncementNotification(nullptr, "urgent");
    RVAccessibilityPostHighPriorityAnnouncementNotification(nullptr, "");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].second.stringValue(), "plain");
    // An urgent text arrives wrapped in an attributed string whose priority, read at its first
    // character, is 1. The ASSERT that follows guards the dereference after it.
    auto spoken = heard[1].second.objectAs<UXAccessibilityAttributedString>();
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->attributedString()->attributeAtIndex(UXAccessibilityTokenAnnouncementPriority, 0).longLongValue(), 1);
    EXPECT_TRUE(heard[2].second.isString()) << "an empty announcement is posted plain";
}

TEST(RVAccessibilityFriendlyFilename, SpeaksPictureNamesAsWords) {
    struct Case {
        const char* name;
        const char* spoken;
    } cases[] = {
        {"RVA_Preview_N@2x.png", "RVA Preview N@"}, {"RVA_Delete_glyph.png", "RVA Delete glyph"},
        {"icon-2x.png", "icon"},  {".png", ""},  {"Plain", "Plain"}, {"", ""},
        {"a__b--c", "a b c"},
    };
    for (const Case& c : cases) EXPECT_EQ(RVAccessibilityFriendlyFilename(c.name), c.spoken) << c.name;
}

TEST_F(RVAccessibilityTest, CanvasWordsComeFromTheBundleTable) {
    // Nothing has been loaded on this controller, so both texts must be available without the
    // accessibility support being installed through it.
    Ref<RVAccessibility> controller = RVAccessibility::make();
    EXPECT_EQ(controller->canvasViewDescription(), "Document canvas");
    EXPECT_EQ(controller->canvasViewHelp(), "Document canvas. Swipe to move between the objects on it.");
}

TEST_F(RVAccessibilityTest, QuickSpeakIsEnabledWhenSpeakSelectionIsOnWhateverIsSpeaking) {
    EXPECT_FALSE(RVAccessibility::make()->isQuickSpeakEnabled()) << "not loaded yet";
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    controller->loadQuickSpeakSupport();
    // Loading a second time must do no harm; the repeated call is deliberate.
    controller->loadQuickSpeakSupport();
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("RVAXQuickSpeak"));
    // Switched off first, so that the later yes can only come from the setting and not from a
    // state left by another test.
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
    EXPECT_FALSE(controller->isQuickSpeakEnabled());
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    EXPECT_TRUE(controller->isQuickSpeakEnabled());
    EXPECT_FALSE(AXQuickSpeak::sharedInstance()->isSpeaking()) << "faked only while asking";
    // The setting is static and outlives this test, so it is put back to off.
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
}

TEST_F(RVAccessibilityTest, TheApplicationsInitializeLoadsTheSharedController) {
    Ref<UXApplication> application = UXApplication::make();
    // No controller is passed along: the application's handler has to find the shared one by
    // itself, and that object's loaded state is read next.
    obSend<void>(application.get(), obSel("accessibilityInitialize"));
    EXPECT_TRUE(RVAccessibility::sharedInstance()->accessibilitySupportLoaded());
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("RVOBObjectAccessibility_Vyn"));
}

TEST_F(RVAccessibilityTest, BlocksRunOnTheMainThreadAtOnceQueuedOrAfterTheirDelay) {
    OBClock::shared().useManualTime();
    std::vector<std::string> ran;
    RVAccessibilityPerformBlockOnMainThread([&] { ran.push_back("at once"); });
    EXPECT_EQ(ran, std::vector<std::string>{"at once"}) << "called on the main thread";
    RVAccessibilityPerformBlockAsynchronouslyOnMainThread([&] { ran.push_back("queued"); });
    RVAccessibilityPerformBlockOnMainThreadAfterDelay([&] { ran.push_back("later"); }, 0.5);
    // The worker is joined before the clock moves, so its block is queued third, after the other
    // two requests. The call must return without waiting for the block to run, since the main
    // thread is held in join and could not run it.
    std::thread([&] { RVAccessibilityPerformBlockOnMainThread([&] { ran.push_back("from a worker"); }); }).join();
    EXPECT_EQ(ran.size(), 1u);
    // Advancing by zero runs what is already queued without letting time pass, so the block with
    // the 0.5 s delay stays behind.
    OBClock::shared().advance(0.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "queued", "from a worker"}));
    OBClock::shared().advance(0.4);
    EXPECT_EQ(ran.size(), 3u);
    // The clock now stands at 0.4 + 0.1 = 0.5 s, and the delayed block is due at that moment, not
    // only after it.
    OBClock::shared().advance(0.1);
    EXPECT_EQ(ran.back(), "later");
}

TEST_F(RVAccessibilityTest, PlatformWordsAnswerTheKeyWithoutTheirBundle) {
    EXPECT_EQ(RVAccessibilityGetPanekitLocalizedString("heading"), "heading");
}

TEST_F(RVAccessibilityTest, SystemVersionComparesPartByPartAsNumbers) {
    // The device object is shared, so its model is kept and put back at the end. The expectations
    // between are EXPECTs, which do not leave the test, so a wrong answer still reaches the
    // restoring line.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    PSDeviceModel model = saved;
    model.systemVersion = "10.2";
    PSDevice::currentDevice()->setModel(model);
    Ref<RVAccessibility> controller = RVAccessibility::make();
    // With the system at 10.2, "10.10" must answer no because 2 is less than 10, and "9.9" yes
    // because 10 is more than 9; comparing as text would get both wrong. Absent parts count as
    // zero, so "10.2.0" equals 10.2, while "10.2.1" is above it.
    for (auto [version, answer] : {std::pair{"10.2", true}, std::pair{"9.9", true}, std::pair{"10.10", false},
                                   std::pair{"10.2.0", true}, std::pair{"10.2.1", false}, std::pair{"10", true},
                                   std::pair{"11", false}})
        EXPECT_EQ(obSend<bool>(controller.get(), obSel("_systemVersionIsGreaterOrEqualTo:"), std::string(version)),
                  answer)
            << version;
    PSDevice::currentDevice()->setModel(saved);
}

// A word whose English text is its own key is found, not reported missing; an absent key is reported.
TEST_F(RVAccessibilityTest, LocalizedStringsReportOnlyAbsentKeys) {
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(RVAccessibilityLocalizedString("checked"), "checked");
    // The answer differs from the key, which shows that the text was really looked up and not
    // handed back.
    EXPECT_EQ(RVAccessibilityLocalizedString("audio"), "sound");
    // Has to come before the absent key is asked for, because that lookup adds a line to the same
    // capture.
    EXPECT_TRUE(capture.lines.empty());
    // An absent key is answered with the key itself, so the caller still gets a text as well as
    // the report.
    EXPECT_EQ(RVAccessibilityLocalizedString("no.such.key"), "no.such.key");
    EXPECT_TRUE(capture.logged("String could not be found for key: no.such.key"));
}
