// The stepper and the callout are no part of this system: their categories are tried on test classes
// registered under the engine's names.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

class TAXAlarmClockStepper : public UXView {
public:
    Ref<UXLabel> mValueLabel = UXLabel::make();
    std::vector<std::string> heard;
};

class TAXCalloutView : public UXView {
public:
    std::vector<bool> excluded;
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXAlarmClockStepper, UXView>("RVKAlarmClockStepper")
            .ivar("mValueLabel", &TAXAlarmClockStepper::mValueLabel)
            .function("handleUpButtonTouchDownEvent:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXAlarmClockStepper*>(self)->heard.push_back("up down"); })
            .function("handleUpButtonTouchUpInsideEvent:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXAlarmClockStepper*>(self)->heard.push_back("up inside"); })
            .function("handleDownButtonTouchDownEvent:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXAlarmClockStepper*>(self)->heard.push_back("down down"); })
            .function("handleDownButtonTouchUpInsideEvent:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXAlarmClockStepper*>(self)->heard.push_back("down inside"); });
        r.def<TAXCalloutView, UXView>("RVACalloutView")
            .function("init", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
            .function("setExcludeTitlesFromButtons:", +[](OBObject* self, OBSel, bool on) { static_cast<TAXCalloutView*>(self)->excluded.push_back(on); });
        RVAccessibilityInstallSafeCategories({"RVKAlarmClockStepperAccessibility", "RVACalloutViewAccessibility"});
        return true;
    }();
    (void)once;
}

class RVKAlarmClockStepperAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(RVKAlarmClockStepperAccessibility, OneAdjustableElementNamedByItsRowAndSteppedByItsButtons) {
    Ref<TAXAlarmClockStepper> stepper = UXView::makeWithFrame<TAXAlarmClockStepper>({{0, 0}, {90, 30}});
    stepper->mValueLabel->setText("7:30");
    Ref<UXTableViewCell> row = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "alarm");
    row->textLabel()->setText("Wake up");
    row->contentView()->addSubview(stepper.get());
    EXPECT_TRUE(UXAccessibility::isElement(stepper.get()));
    EXPECT_EQ(UXAccessibility::traits(stepper.get()), UXAccessibilityTraitAdjustable);
    EXPECT_EQ(UXAccessibility::label(stepper.get()), "Wake up");
    EXPECT_EQ(UXAccessibility::value(stepper.get()), "7:30");
    obSend<void>(stepper.get(), obSel("setAccessibilityLabel:"), std::string("Snooze"));
    EXPECT_EQ(UXAccessibility::label(stepper.get()), "Snooze") << "its own label first";
    obSend<void>(stepper.get(), obSel("accessibilityIncrement"));
    obSend<void>(stepper.get(), obSel("accessibilityDecrement"));
    EXPECT_EQ(stepper->heard, (std::vector<std::string>{"up down", "up inside", "down down", "down inside"}));
    Ref<OBObject> plain = adopt(new OBObject());
    obSend<void>(plain.get(), obSel("handleUpButtonTouchDownEvent:"), static_cast<OBObject*>(nullptr));  // any object takes them
}

class RVACalloutViewAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override { registerTestClasses(); }
    void TearDown() override { UXAccessibilityStatus::setScreenReaderRunning(false); }
};

TEST_F(RVACalloutViewAccessibility, TitlesStayExcludedWhileTheScreenReaderRuns) {
    Ref<TAXCalloutView> callout = UXView::makeWithFrame<TAXCalloutView>({{0, 0}, {100, 40}});
    obSend<Ref<OBObject>>(callout.get(), obSel("init"));
    EXPECT_EQ(callout->excluded, std::vector<bool>{true}) << "from init on";
    UXAccessibilityStatus::setScreenReaderRunning(true);
    obSend<void>(callout.get(), obSel("setExcludeTitlesFromButtons:"), false);
    EXPECT_EQ(callout->excluded.size(), 1u) << "ignored while it runs";
    UXAccessibilityStatus::setScreenReaderRunning(false);
    obSend<void>(callout.get(), obSel("setExcludeTitlesFromButtons:"), false);
    EXPECT_EQ(callout->excluded, (std::vector<bool>{true, false}));
    Ref<OBObject> plain = adopt(new OBObject());
    obSend<void>(plain.get(), obSel("setExcludeTitlesFromButtons:"), true);  // any object takes it
}

}  // namespace
