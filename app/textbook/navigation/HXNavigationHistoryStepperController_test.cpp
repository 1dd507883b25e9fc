/*
 * Drives the stepper with a real history and a real overlay in a window, and with small doubles
 * for the reader, the page labels and a recording chrome. The stepper is created and wired through
 * selectors, so the registered names are tested along with the behaviour. A test moves the reader
 * with follow or a tap; the history then asks the reader to jump, the reader posts the change, and
 * the stepper rewrites the buttons. Results are read back as short strings that join title,
 * enabled state and visibility.
 */
#include "app/textbook/navigation/HXNavigationHistoryStepperController.h"

#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where the reader is, and the jumps the history asks for; it tells the history's followers after each, as the
// document navigator does.
class TReader : public OBObject, public HXPageSpotHistoryDelegate {
public:
    uint64_t currentAbsolutePageIndex() override { return here; }
    Ref<HXPageLocation> currentBookspotLocation() override { return HXPageLocation::makeWithAbsolutePageIndex(here); }
    // Stands in for the navigator's jump and ignores both flags. The page changes before the
    // posting, so whoever hears it already reads the new place.
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool, bool) override {
        here = location->pageIndex();
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification, this, {});
        return true;
    }
    uint64_t here = 0;
};

// The book's page labels: index 4 reads "5".
class TFormatter : public OBObject {
public:
    // Labels count from one, so index 19 gives "20". An object that isn't a page location gives an
    // empty label.
    std::string pageNumberStringForLocation(OBObject* location) {
        auto* l = dynamic_cast<HXPageLocation*>(location);
        return l ? std::to_string(l->pageIndex() + 1) : std::string();
    }
};

// A chrome that takes both buttons in one call.
class TChrome : public OBObject, public HXNavigationHistoryStepperChrome {
public:
    // Each call is kept as text, the kind of call first, so a test can check which form was used
    // as well as what it carried.
    void setPrevButtonTitle_andEnable(const std::string& t, bool e) override { calls.push_back("prev " + t + (e ? " on" : " off")); }
    void setNextButtonTitle_andEnable(const std::string& t, bool e) override { calls.push_back("next " + t + (e ? " on" : " off")); }
    void setPrevButtonTitle_andPrevButtonEnable_nextButtonTitle_andNextButtonEnabled(const std::string& p, bool pe, const std::string& n,
                                                                                   bool ne) override {
        calls.push_back("both " + p + (pe ? " on" : " off") + " / " + n + (ne ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

// SetUp calls this for every test, but the registry is shared by the whole process; the static
// initializer makes the definitions happen once.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TReader, OBObject>("THXStepperReader");
        r.def<TFormatter, OBObject>("THXStepperFormatter")
            .adopts("HXBookPresentationPageIndexFormatter")
            .exposed("pageNumberStringForLocation:", &TFormatter::pageNumberStringForLocation);
        // The four-part name has to be registered here, not just overridden, because the stepper
        // looks for the selector before it uses that form.
        r.def<TChrome, OBObject>("THXStepperChrome")
            .adopts("HXNavigationHistoryStepperChrome")
            .exposed("setPrevButtonTitle:andEnable:", &TChrome::setPrevButtonTitle_andEnable)
            .exposed("setNextButtonTitle:andEnable:", &TChrome::setNextButtonTitle_andEnable)
            .exposed("setPrevButtonTitle:andPrevButtonEnable:nextButtonTitle:andNextButtonEnabled:",
                     &TChrome::setPrevButtonTitle_andPrevButtonEnable_nextButtonTitle_andNextButtonEnabled);
        return true;
    }();
    (void)once;
}

class HXNavigationHistoryStepperControllerTest : public UXToolkitTest {
protected:
    // Builds the chain in the order it depends on: reader, history with the reader as delegate,
    // visible window, overlay, then the stepper that joins them.
    void SetUp() override {
        registerDoubles();
        reader = adopt(new TReader());
        formatter = adopt(new TFormatter());
        history = HXPageSpotHistory::make();
        history->setDelegate(reader.get());
        window = makeVisibleWindow({400, 600});
        overlay = HXNavigationOverlayView::make(GFRectZero);
        overlay->setTambleClassicStyle(true);
        window->addSubview(overlay.get());
        // The bar fills the bottom of the 600-high window: 536 + 64 = 600.
        overlay->setFrame({{0, 536}, {400, 64}});
        // Made and wired as the book view does it, by name.
        OBClass* cls = obClassNamed("HXNavigationHistoryStepperController");
        ASSERT_TRUE(cls);
        stepper = cls->makeInstance();
        // makeInstance is followed by an explicit init, since that is where the stepper starts
        // observing.
        obSend<void>(stepper.get(), obSel("init"));
        obSend<void>(stepper.get(), obSel("setChrome:"), static_cast<OBObject*>(overlay.get()));
        obSend<void>(stepper.get(), obSel("setPageIndexFormatter:"), static_cast<OBObject*>(formatter.get()));
        obSend<void>(stepper.get(), obSel("setSlave:"), static_cast<OBObject*>(history.get()));
        overlay->prevButton()->addTarget_action_forControlEvents(stepper.get(), obSel("jumpToPrev:"), UXControlEventTouchUpInside);
        overlay->nextButton()->addTarget_action_forControlEvents(stepper.get(), obSel("jumpToNext:"), UXControlEventTouchUpInside);
        // The overlay hides itself when created, and a hidden view takes no touches, so the taps
        // need it shown.
        overlay->setOverlayHidden_animated(false, false);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // The history is still held by the fixture at this point, so a stepper released without
    // teardown would raise its assertion in every test.
    void TearDown() override {
        if (stepper) obSend<void>(stepper.get(), obSel("teardown"));
        UXToolkitTest::TearDown();
    }
    // A link followed from page `from` to page `to`: the history records the way out and the landing place.
    void follow(uint64_t from, uint64_t to) {
        // The order matters: the way out is recorded while the reader is still on the old page,
        // the landing place once the reader has moved.
        reader->here = from;
        history->recordOutgoingMajorNavigationJump();
        reader->here = to;
        history->recordCurrentLocationInHistory();
        // Asks for the captions directly, so the result doesn't depend on which recording step
        // posts a change.
        obSend<void>(stepper.get(), obSel("updateHistoryNavigation"));
    }
    void tap(UXButton* button) {
        // A changed caption only marks the overlay for layout; the frames have to be current
        // before the button's centre is worked out.
        overlay->layoutIfNeeded();
        // The centre is in the button's own coordinates; converting to a null view gives window
        // coordinates, which the driver for this window works with.
        driver->tap(button->convertPoint_toView({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr));
        OBTestPump::runFor(0.2);
    }
    // An enabled button reads "Back to page 5 on". An empty, disabled and hidden one reads " off
    // hidden", with the leading space left by the missing title.
    std::string state(UXButton* b) const {
        return b->titleForState(UXControlStateNormal) + (b->isEnabled() ? " on" : " off") + (b->isHidden() ? " hidden" : "");
    }

    Ref<TReader> reader;
    Ref<TFormatter> formatter;
    Ref<HXPageSpotHistory> history;
    Ref<UXWindow> window;
    Ref<HXNavigationOverlayView> overlay;
    Ref<OBObject> stepper;
    Ref<UXTouchDriver> driver;
};

// After following 4 to 19 the way back is index 4, labelled "5". Going back puts the reader on 4
// and offers index 19 as "20"; going forward restores the first state. No update is asked for
// after the taps, so the posted change alone has to refresh the buttons.
TEST_F(HXNavigationHistoryStepperControllerTest, StepsBackAndForwardThroughTheHistory) {
    follow(4, 19);
    EXPECT_EQ(state(overlay->prevButton()), "Back to page 5 on");
    EXPECT_EQ(state(overlay->nextButton()), " off hidden");

    tap(overlay->prevButton());
    EXPECT_EQ(reader->here, 4u);
    EXPECT_EQ(state(overlay->prevButton()), " off hidden");
    EXPECT_EQ(state(overlay->nextButton()), "Go to page 20 on");

    tap(overlay->nextButton());
    EXPECT_EQ(reader->here, 19u);
    EXPECT_EQ(state(overlay->prevButton()), "Back to page 5 on");
    EXPECT_EQ(state(overlay->nextButton()), " off hidden");
    EXPECT_EQ(obSend<Ref<OBObject>>(stepper.get(), obSel("bookspotHistorySlave")).get(), history.get());
}

// With no recorded jumps both captions are empty. The next button falls back to its alternative
// text and stays visible but disabled, while the previous one has no alternative and is hidden.
TEST_F(HXNavigationHistoryStepperControllerTest, NowhereToGoShowsTheAlternativeCaptionDisabled) {
    overlay->setAlternativeNextCaption("3 pages left in chapter");
    obSend<void>(stepper.get(), obSel("updateHistoryNavigation"));
    EXPECT_EQ(state(overlay->prevButton()), " off hidden");
    EXPECT_EQ(state(overlay->nextButton()), "3 pages left in chapter off");
}

TEST_F(HXNavigationHistoryStepperControllerTest, AChromeAnsweringTheFourPartFormGetsOneCall) {
    Ref<TChrome> chrome = adopt(new TChrome());
    obSend<void>(stepper.get(), obSel("setChrome:"), static_cast<OBObject*>(chrome.get()));
    follow(4, 19);
    // Following the link has already produced calls; clearing them leaves just the one update to
    // be compared.
    chrome->calls.clear();
    obSend<void>(stepper.get(), obSel("updateHistoryNavigation"));
    // The two spaces before "off" are the separator's and the flag's, with the empty next title
    // between them.
    EXPECT_EQ(chrome->calls, (std::vector<std::string>{"both Back to page 5 on /  off"}));
    // The history's own posting reaches the stepper too.
    chrome->calls.clear();
    reader->here = 19;
    history->recordOutgoingMajorNavigationJump();
    EXPECT_FALSE(chrome->calls.empty());
}

// Covers both ends of a stepper's life: one torn down goes silent and forgets its history, one
// released without teardown is reported and still stops observing.
TEST_F(HXNavigationHistoryStepperControllerTest, TeardownStopsFollowingAndAStepperLeftUpIsReported) {
    Ref<TChrome> chrome = adopt(new TChrome());
    obSend<void>(stepper.get(), obSel("setChrome:"), static_cast<OBObject*>(chrome.get()));
    obSend<void>(stepper.get(), obSel("teardown"));
    reader->here = 3;
    history->recordOutgoingMajorNavigationJump();
    EXPECT_TRUE(chrome->calls.empty());
    EXPECT_FALSE(obSend<Ref<OBObject>>(stepper.get(), obSel("bookspotHistorySlave")));

    Ref<HXNavigationHistoryStepperController> left = HXNavigationHistoryStepperController::make();
    left->setBookspotHistorySlave(history.get());
    left->setChrome(chrome.get());
    // The capture has to exist before the release on the next line, because the destructor raises
    // the assertion there.
    OBAssertionCapture capture;
    left = nullptr;
    EXPECT_TRUE(capture.contains("should have been torn down"));
    history->recordOutgoingMajorNavigationJump();  // a released stepper hears nothing
    EXPECT_TRUE(chrome->calls.empty());
}

TEST_F(HXNavigationHistoryStepperControllerTest, RegistersItsMembersByName) {
    std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXNavigationHistoryStepperController", "OBObject"},
        {OBValidationRow::Method, "HXNavigationHistoryStepperController", "jumpToPrev:", "v", {"@"}},
        {OBValidationRow::Method, "HXNavigationHistoryStepperController", "jumpToNext:", "v", {"@"}},
        {OBValidationRow::Method, "HXNavigationHistoryStepperController", "setChrome:", "v", {"@"}},
    };
    // These names are checked as the class's own methods.
    for (const char* sel : {"init", "teardown", "updateHistoryNavigation", "pageIndexFormatter", "setPageIndexFormatter:",
                            "bookspotHistorySlave", "setBookspotHistorySlave:", "chrome", "p_handleNavigationHistoryDidChange:"})
        rows.push_back({OBValidationRow::OwnMethod, "HXNavigationHistoryStepperController", sel});
    // Comparing with an empty list, instead of checking for emptiness, prints the failing rows
    // when the test breaks.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}

}  // namespace
