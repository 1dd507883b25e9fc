/*
 * Checks that turning speak selection on sets the application up once per change from off to on,
 * and that a spoken text is recorded with the application's colours. A subclass registered with
 * the runtime counts the set-ups and supplies a highlight colour, and the fixture resets the
 * shared state after the test.
 */
#include "platform/ui/accessibility/AXQuickSpeak.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

namespace {

// An application with colours of its own, counting its quick-speak set-ups.
class TQuickSpeakApplication : public UXApplication {
public:
    int setUps = 0;
    Ref<UXColor> highlight = UXColor::colorWithRed_green_blue_alpha(1, 1, 0, 1);
    static void obRegister(OBRegistry& r) {
        r.def<TQuickSpeakApplication, UXApplication>("TQuickSpeakApplication")
            .dispatched("_accessibilitySetUpQuickSpeak", &TQuickSpeakApplication::setUp)
            .dispatched("_accessibilitySpeakThisPreferredHighlightColor", &TQuickSpeakApplication::highlightColor);
    }

private:
    void setUp() {
        ++setUps;
        // Passes the message on to UXApplication, so the test sees its real set-up as well as the
        // count.
        obSendSuper<void>(this, obClassNamed("UXApplication"), obSel("_accessibilitySetUpQuickSpeak"));
    }
    Ref<UXColor> highlightColor() { return highlight; }
};

class AXQuickSpeakTest : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        // The static makes the registration happen once per process, however many tests use the
        // fixture.
        static const bool registered = (TQuickSpeakApplication::obRegister(OBRegistry::shared()), true);
        (void)registered;
    }
    void TearDown() override {
        // The speech object is shared by the whole process, so its flag and records would
        // otherwise reach the next test.
        AXQuickSpeak::sharedInstance()->stopSpeaking();
        AXQuickSpeak::sharedInstance()->clearSpokenStrings();
        UXAccessibilityStatus::setSpeakSelectionEnabled(false);
        UXAccessibilityTest::TearDown();
    }
};

}  // namespace

TEST_F(AXQuickSpeakTest, TurningSpeakSelectionOnSetsTheApplicationUpOnceAndSpeechRecordsItsColours) {
    Ref<TQuickSpeakApplication> app = adopt(new TQuickSpeakApplication());
    app->launchWithOptions({});
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    // The second call changes nothing, so the count below must stay at 1.
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    EXPECT_EQ(app->setUps, 1);
    EXPECT_TRUE(app->isQuickSpeakSetUp());

    AXQuickSpeak* speech = AXQuickSpeak::sharedInstance();
    ASSERT_TRUE(speech->speakString("Chapter one"));
    ASSERT_EQ(speech->spokenColors().size(), 1u);
    EXPECT_EQ(speech->spokenColors()[0].highlight.get(), app->highlight.get());
    EXPECT_EQ(speech->spokenColors()[0].underline, nullptr);  // the platform's default

    // Going off and on again is a new change, which brings the count to 2.
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    EXPECT_EQ(app->setUps, 2);
}
