/*
 * Checks which speech buttons the callout bar holds and shows as speak selection is switched on
 * and speech starts. The category under test is put in place by the app's delayed extra start-up,
 * so the fixture runs that start-up on a manual clock under a chosen release. It does this once
 * per process, as the category stays installed. The bar is then made to appear repeatedly, each
 * time through the same update, to show that moved buttons do not pile up.
 */
#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXCalloutBarButton.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

class FLSpeakSelectionUXCalloutBarAccessibility : public FLReaderControlAccessibilityTest {
protected:
    // Under manual control, so the start-up delay passes through advance() without real waiting.
    OBManualClockScope clock{100};
    // Read when the fixture is built, before a test changes the setting, and put back in TearDown.
    const bool wasEnabled = UXAccessibilityStatus::isSpeakSelectionEnabled();

    void SetUp() override {
        FLReaderControlAccessibilityTest::SetUp();
        // Release P's extra start-up installs it four seconds after launch; a later release's does not.
        if (VXAccessibilityIsSafeCategoryInstalled(FLAccessibilitySpeakSelectionCalloutCategory)) return;
        {
            // The later release has to be tried first: once the category is in, nothing here takes
            // it out, and the check that it is absent could no longer pass.
            VXAccessibilityReleaseScope release(VXAccessibilityRelease::R);
            FLAccessibilityPerformExtraInitialization();
            OBClock::shared().advance(FLAccessibilityExtraInitializationDelay);
            ASSERT_FALSE(VXAccessibilityIsSafeCategoryInstalled(FLAccessibilitySpeakSelectionCalloutCategory));
        }
        VXAccessibilityReleaseScope release(VXAccessibilityRelease::P);
        FLAccessibilityPerformExtraInitialization();
        OBClock::shared().advance(FLAccessibilityExtraInitializationDelay);
        ASSERT_TRUE(VXAccessibilityIsSafeCategoryInstalled(FLAccessibilitySpeakSelectionCalloutCategory));
    }
    void TearDown() override {
        AXQuickSpeak::sharedInstance()->stopSpeaking();
        UXAccessibilityStatus::setSpeakSelectionEnabled(wasEnabled);
        // Lets delayed work that falls due within twenty seconds run while the fixture still
        // stands.
        OBClock::shared().advance(20);
        FLReaderControlAccessibilityTest::TearDown();
    }
    // With shownOnly, hidden buttons are left out; entries that are not buttons are skipped either
    // way.
    static std::vector<std::string> titles(const OBArray& buttons, bool shownOnly) {
        std::vector<std::string> out;
        for (const OBValue& value : buttons)
            if (auto* button = dynamic_cast<UXButton*>(value.objectPointer()); button && !(shownOnly && button->isHidden()))
                out.push_back(button->titleForState(UXControlStateNormal));
        return out;
    }
};

TEST_F(FLSpeakSelectionUXCalloutBarAccessibility, SpeakAndPauseMoveToTheEndOfTheExtrasOnlyWhenTheirBubbleIsWanted) {
    struct Case {
        bool enabled, speaking;
        std::vector<std::string> extras;
    };
    // With speech off neither bubble is wanted; switched on, Speak is added; while words are being
    // spoken, Pause follows it.
    for (const Case& c : {Case{false, false, {"Define"}}, Case{true, false, {"Define", "Speak"}},
                          Case{true, true, {"Define", "Speak", "Pause"}}}) {
        UXAccessibilityStatus::setSpeakSelectionEnabled(c.enabled);
        if (c.speaking) AXQuickSpeak::sharedInstance()->speakString("words");
        Ref<UXCalloutBar> bar = UXCalloutBar::make();
        // Its action is neither speak nor pause, so clearing out earlier moved buttons leaves it
        // alone and it stays first.
        bar->addExtraButton(UXCalloutBarButton::buttonWithTitle_action_type_inView("Define", obSel("define:"), 0, bar.get()));
        for (int update = 0; update < 3; ++update) {  // each appearance updates: the moved buttons are not repeated
            // In the second case, a later update first drops the Speak button added before and
            // then appends a new one; without that the extras would read Define, Speak, Speak.
            bar->appear();
            // The original speech buttons remain in the system group but hidden, so this looks at
            // the shown ones alone.
            EXPECT_EQ(titles(bar->systemButtons(), true), (std::vector<std::string>{"Copy", "Select All"})) << c.enabled;
            EXPECT_EQ(titles(bar->extraButtons(), false), c.extras) << c.enabled << " " << c.speaking;
        }
        std::vector<std::string> shown;
        for (const Ref<UXView>& view : bar->subviews())
            if (auto* button = dynamic_cast<UXButton*>(view.get())) shown.push_back(button->titleForState(UXControlStateNormal));
        std::vector<std::string> expected{"Copy", "Select All"};
        expected.insert(expected.end(), c.extras.begin(), c.extras.end());
        EXPECT_EQ(shown, expected) << "the bar shows what the groups hold";
        // The speaker is shared, so speech left running would carry over into whatever follows.
        AXQuickSpeak::sharedInstance()->stopSpeaking();
    }
}
