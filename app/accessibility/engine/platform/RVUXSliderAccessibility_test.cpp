/*
 * Drives the slider category by selector, as the screen reader would, and reads the results from a
 * target that writes down the actions it receives. The fixture connects that target to touch-down,
 * value-changed and touch-up-inside, so the order of its list shows the order of the whole
 * interaction. The value-changed action also records the tracking flag, which cannot be seen from
 * outside once the call has returned. Every test gets a new slider and target, while the class and
 * the category are registered once.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// Its two forms of action, with and without a sender, cover both ways the category calls a target.
// The slider is a plain pointer, kept alive by the fixture's own reference.
class TAXSliderTarget : public OBObject {
public:
    std::vector<std::string> heard;
    UXSlider* slider = nullptr;
    void began(OBObject* sender) { heard.push_back(std::string("began ") + (sender == slider ? "slider" : "other")); }
    void changed() {
        heard.push_back("changed tracking=" +
                        std::to_string(obSend<bool>(slider, obSel("_rvaxShouldForceIsTracking"))));
    }
    void ended() { heard.push_back("ended"); }
};

class RVUXSliderAccessibility : public testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by the process, so the target class is defined and the category
        // installed on the first SetUp alone.
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            OBRegistry::shared()
                .def<TAXSliderTarget, OBObject>("TAXSliderTarget")
                .exposed("began:", &TAXSliderTarget::began)
                .exposed("changed", &TAXSliderTarget::changed)
                .exposed("ended", &TAXSliderTarget::ended);
            RVAccessibilityInstallSafeCategory("RVUXSliderAccessibility");
            return true;
        }();
        (void)once;
        slider = UXSlider::make({{0, 0}, {200, 30}});
        target = adopt(new TAXSliderTarget());
        target->slider = slider.get();
        slider->addTarget_action_forControlEvents(target.get(), obSel("began:"), UXControlEventTouchDown);
        slider->addTarget_action_forControlEvents(target.get(), obSel("changed"), UXControlEventValueChanged);
        slider->addTarget_action_forControlEvents(target.get(), obSel("ended"), UXControlEventTouchUpInside);
    }
    Ref<UXSlider> slider;
    Ref<TAXSliderTarget> target;
};

}  // namespace

TEST_F(RVUXSliderAccessibility, IncrementGivesTheTargetsAFingersBeginAndEnd) {
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    EXPECT_EQ(target->heard, (std::vector<std::string>{"began slider", "changed tracking=1", "ended"}));
    // The flag was 1 while the value changed and must be off again after the call, or the next
    // start would be reported as a mismatch.
    EXPECT_FALSE(obSend<bool>(slider.get(), obSel("_rvaxShouldForceIsTracking"))) << "tracking only in between";
    target->heard.clear();
    // 0.25 lies within what the slider accepts, so the same three actions are heard and the value
    // reads back unchanged.
    obSend<void>(slider.get(), obSel("rvaxSetValue:andSendActions:"), 0.25f, true);
    EXPECT_EQ(target->heard, (std::vector<std::string>{"began slider", "changed tracking=1", "ended"}));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

TEST_F(RVUXSliderAccessibility, AStopWithoutAStartIsReportedOnceAndPerformsNothing) {
    RVAccessibilityValidationCapture capture;
    obSend<void>(slider.get(), obSel("_rvaxInteractionDidStart"));
    obSend<void>(slider.get(), obSel("_rvaxInteractionDidStop"));
    // The first pair sets and clears the flag and performs "began" and "ended". This second stop
    // finds the flag already cleared, so it logs one line and returns before any action is sent.
    obSend<void>(slider.get(), obSel("_rvaxInteractionDidStop"));
    EXPECT_EQ(target->heard, (std::vector<std::string>{"began slider", "ended"}));
    EXPECT_EQ(capture.lines.size(), 1u);
    EXPECT_TRUE(capture.logged("Mismatched calls to rvaxM<Start|End>SliderInteraction"));
}

TEST_F(RVUXSliderAccessibility, ASliderWithoutALabelInACellSpeaksTheCells) {
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "cell");
    obSend<void>(cell.get(), obSel("setAccessibilityLabel:"), std::string("Volume"));
    // The slider sits in the cell's content view and not directly in the cell, so the search has
    // to climb more than one level.
    cell->contentView()->addSubview(slider.get());
    EXPECT_EQ(UXAccessibility::label(slider.get()), "Volume");
    obSend<void>(slider.get(), obSel("setAccessibilityLabel:"), std::string("Brightness"));
    EXPECT_EQ(UXAccessibility::label(slider.get()), "Brightness");
}
