/*
 * Checks the older controls screen's category in two steps: first that it is registered but on
 * none of the install lists, then that it works once installed by hand. For the second step a
 * class with the screen's name is built at run time, and its methods answer from the members of a
 * C++ struct. The test changes the rate, the selection or a text there, sends the screen's
 * selector and reads back the spoken label or value. The screen class has to exist before the
 * category is installed over it.
 */
#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityCategories.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool listed(std::span<const std::string_view> list, std::string_view name) { return std::find(list.begin(), list.end(), name) != list.end(); }

}  // namespace

// The older controls screen is not part of this program: its category is registered, on no list, never installed.
TEST(DXAVViewControllerAccessibility, IsRegisteredButNamedByNoList) {
    EXPECT_TRUE(VXAccessibilitySafeCategoryClassNamed(FLAudiobookUninstalledCategoryName));
    for (auto list : {FLAccessibilityAppSafeCategoryNames(), VXAccessibilityMediaCoreSafeCategoryNames(),
                      DXAccessibilityReaderPluginSafeCategoryNames()})
        EXPECT_FALSE(listed(list, FLAudiobookUninstalledCategoryName));
    EXPECT_FALSE(VXAccessibilityIsSafeCategoryInstalled(FLAudiobookUninstalledCategoryName));
    // The others are each on the list that installs them.
    for (std::string_view name : FLAudiobookReaderPluginCategoryNames) EXPECT_TRUE(listed(DXAccessibilityReaderPluginSafeCategoryNames(), name)) << name;
    for (std::string_view name : FLAudiobookMediaCoreCategoryNames) EXPECT_TRUE(listed(VXAccessibilityMediaCoreSafeCategoryNames(), name)) << name;
}

namespace {

// A screen of that name made in the test: its buttons, rate and time labels, and how often it hid its controls.
struct TAVScreen {
    // Real buttons and labels, so that the words the category sets are stored and read back
    // through the ordinary accessibility calls.
    Ref<UXButton> play = UXButton::buttonWithType(UXButtonTypeCustom), next = UXButton::buttonWithType(UXButtonTypeCustom),
                  rate = UXButton::buttonWithType(UXButtonTypeCustom);
    Ref<UXLabel> left = UXLabel::make(), elapsed = UXLabel::make();
    float speed = 1;
    int hides = 0;
    Ref<OBObject> speedObject, screen;

    TAVScreen() {
        // The classes below are made once but serve whichever TAVScreen was built last. Their
        // closures find its members through this static, which needs no capture, so that screen
        // has to outlive the messages sent to it.
        static TAVScreen* current = nullptr;
        current = this;
        // A static initialiser runs once per process, so a second TAVScreen reuses the class and
        // does not allocate the same name again. The screen class below is kept in the same way.
        static OBClass* rateClass = [] {
            OBClass* c = OBRegistry::shared().allocateClass("TAVRate", obClassOf<OBObject>());
            c->addMethodWithClosure(obSel("floatValue"), std::function<float(OBObject*)>([](OBObject*) { return current->speed; }));
            return c;
        }();
        static OBClass* screenClass = [] {
            OBClass* c = OBRegistry::shared().allocateClass("DXAVViewController", obClassOf<UXViewController>());
            // Adds a getter under the field name that the category reads by key. The lambdas
            // passed in capture nothing, so they convert to the plain function pointer. No getter
            // is given for _btnPrev, _btnCastway or _btnSkipback, so viewDidLoad also meets fields
            // this class does not define.
            auto field = [c](const char* name, OBObject* (*get)()) {
                c->addMethodWithClosure(obSel(name), std::function<OBObject*(OBObject*)>([get](OBObject*) { return get(); }));
            };
            field("_btnPlay", [] { return static_cast<OBObject*>(current->play.get()); });
            field("_btnNext", [] { return static_cast<OBObject*>(current->next.get()); });
            field("_btn2xRate", [] { return static_cast<OBObject*>(current->rate.get()); });
            field("_labelTimeLeft", [] { return static_cast<OBObject*>(current->left.get()); });
            field("_labelTimeElapsed", [] { return static_cast<OBObject*>(current->elapsed.get()); });
            field("_playbackRate", [] { return current->speedObject.get(); });
            // Empty bodies give the category's super calls something to reach. As they do nothing,
            // the words found on the controls later can only come from the category.
            c->addMethodWithClosure(obSel("viewDidLoad"), std::function<void(OBObject*)>([](OBObject*) {}));
            c->addMethodWithClosure(obSel("updateControlStatus"), std::function<void(OBObject*)>([](OBObject*) {}));
            c->addMethodWithClosure(obSel("updateTimeLables:"), std::function<void(OBObject*, OBObject*)>([](OBObject*, OBObject*) {}));
            // Counts the calls that get through to the screen's own method, which shows whether
            // the category stopped them.
            c->addMethodWithClosure(obSel("hideControls:"), std::function<void(OBObject*, bool)>([](OBObject*, bool) { ++current->hides; }));
            return c;
        }();
        // The category asks _playbackRate for its floatValue, so the rate has to be an object and
        // not a bare number.
        speedObject = rateClass->makeInstance();
        screen = screenClass->makeInstance();
    }
};

}  // namespace

// Installed here over a screen of that name made in the test, its operations name the buttons, follow the
// rate and the play state, give the times their sense and keep the controls while the screen reader runs.
TEST(DXAVViewControllerAccessibility, OverAScreenOfThatNameItNamesAndFollowsItsControls) {
    OBTemporaryDeviceRoot root;  // the screen reader's setting is this test's own
    // Built before the install, because its constructor creates the DXAVViewController class that
    // the category names as its target.
    TAVScreen av;
    VXAccessibilityInstallSafeCategory(FLAudiobookUninstalledCategoryName);
    ASSERT_TRUE(VXAccessibilityIsSafeCategoryInstalled(FLAudiobookUninstalledCategoryName));
    obSend<void>(av.screen.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(av.play.get()), "Play");
    EXPECT_EQ(UXAccessibility::label(av.next.get()), "Next");
    EXPECT_EQ(UXAccessibility::label(av.rate.get()), "Playback speed");
    struct Case {
        float rate;
        bool selected;
        const char *value, *play;
    };
    // Only the half speed row is selected, so the play label has to turn to "Pause" and back again
    // while the rate changes on its own. The rate 3 has no text of its own and shows the fall back
    // to normal speed.
    const Case cases[] = {{2, false, "Double speed", "Play"}, {0.5f, true, "Half speed", "Pause"},
                          {1.5f, false, "One and a half times speed", "Play"}, {1, false, "Normal speed", "Play"},
                          {3, false, "Normal speed", "Play"}};
    for (const Case& c : cases) {
        // The getter reads this member when the message is sent, so setting it beforehand is
        // enough.
        av.speed = c.rate;
        av.play->setSelected(c.selected);
        obSend<void>(av.screen.get(), obSel("updateControlStatus"));
        EXPECT_EQ(UXAccessibility::value(av.rate.get()), c.value) << c.rate;
        EXPECT_EQ(UXAccessibility::label(av.play.get()), c.play) << c.rate;
    }
    // The text carries a "%@" of its own to show that it is inserted as data: it comes out
    // unchanged in "1:30 %@ remaining". The null argument is only passed on to the empty method.
    av.left->setText("1:30 %@");
    obSend<void>(av.screen.get(), obSel("updateTimeLables:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(UXAccessibility::label(av.left.get()), "1:30 %@ remaining");
    EXPECT_EQ(UXAccessibility::label(av.elapsed.get()), "");  // no text: left as it is
    // The same message is sent with the setting on and then off, so the setting alone explains the
    // count: 0 while the screen reader runs, then 1.
    UXAccessibilityStatus::setScreenReaderRunning(true);
    obSend<void>(av.screen.get(), obSel("hideControls:"), true);
    EXPECT_EQ(av.hides, 0);
    UXAccessibilityStatus::setScreenReaderRunning(false);
    obSend<void>(av.screen.get(), obSel("hideControls:"), true);
    EXPECT_EQ(av.hides, 1);
}
