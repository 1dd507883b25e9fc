/*
 * Puts two buttons in one window, presses them with simulated fingers and reads from a log which
 * of them acted, in what order and how often.
 */
#include "RVASingleTouchButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <string>
#include <vector>

namespace {

class TPressLog : public OBObject {
public:
    void pressedA(OBObject*) { log.push_back("A"); }
    void pressedB(OBObject*) { log.push_back("B"); }
    std::vector<std::string> log;
};

class RVASingleTouchButtonTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the log's class is registered once. Its selectors are
        // what the buttons send.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPressLog, OBObject>("TSTBPressLog")
                .exposed("pressedA:", &TPressLog::pressedA)
                .exposed("pressedB:", &TPressLog::pressedB);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({300, 100});
        a = RVASingleTouchButton::make({{0, 0}, {100, 50}});
        // The first button covers x from 0 to 100 and this one from 150 to 250, so the tests'
        // points (50, 25) and (200, 25) are their centres.
        b = RVASingleTouchButton::make({{150, 0}, {100, 50}});
        a->addTarget_action_forControlEvents(log.get(), obSel("pressedA:"), UXControlEventTouchUpInside);
        b->addTarget_action_forControlEvents(log.get(), obSel("pressedB:"), UXControlEventTouchUpInside);
        window->addSubview(a.get());
        window->addSubview(b.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    Ref<UXWindow> window;
    Ref<RVASingleTouchButton> a, b;
    Ref<TPressLog> log = adopt(new TPressLog());
    Ref<UXTouchDriver> driver;
};

TEST_F(RVASingleTouchButtonTest, OnlyTheFirstOfTwoButtonsPressedTogetherActs) {
    size_t first = driver->touchDown({50, 25});
    size_t second = driver->touchDown({200, 25});
    EXPECT_EQ(RVASingleTouchButton::trackingButton(), a.get());
    EXPECT_FALSE(b->isHighlighted());
    // The refused finger lifts while the first button still tracks; its own button never began, so
    // nothing is logged for it.
    driver->touchUp(second);
    driver->touchUp(first);
    EXPECT_EQ(log->log, std::vector<std::string>{"A"});
    EXPECT_EQ(RVASingleTouchButton::trackingButton(), nullptr);

    // Released, the other one presses as usual; one alone acts as any button.
    driver->tap({200, 25});
    driver->tap({50, 25});
    EXPECT_EQ(log->log, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(a->isExclusiveTouch());
}

TEST_F(RVASingleTouchButtonTest, AButtonDisabledMidTouchHoldsTheOthersNoLonger) {
    size_t held = driver->touchDown({50, 25});
    a->setEnabled(false);
    // The finger is still down, but a disabled button no longer tracks, so it does not count as
    // the tracking one.
    EXPECT_EQ(RVASingleTouchButton::trackingButton(), nullptr);
    driver->tap({200, 25});
    // Lifted inside its button, this finger would log an A if the button were still enabled.
    driver->touchUp(held);
    EXPECT_EQ(log->log, std::vector<std::string>{"B"});
}

}  // namespace
