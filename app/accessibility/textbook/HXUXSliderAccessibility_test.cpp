/*
 * Drives a real slider through its accessibility methods and checks what its target hears and what
 * value is spoken. The fixture wires a recording owner to the slider's touch events, and the owner
 * also answers the selectors the page scrubber looks for, so touches, page jumps and the fade all
 * land in one ordered list. One test gives the slider the scrubber's identifier and compares that
 * list; the other leaves the identifier unset and checks the ordinary step, the forwarded numbers
 * and the value handler.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// The page scrubber's owner as the book view has it: the shown page number and the page-index jump.
class TAXScrubberOwner : public OBObject {
public:
    Ref<UXLabel> pageNumberLabel = UXLabel::make();
    // Calls in the order they arrive. The tests compare the whole list, so a missing, extra or
    // misplaced call fails them.
    std::vector<std::string> heard;
    bool jumps = true;
    // Takes an argument because its selector ends in a colon; ended and cancelled are registered
    // without one, so both ways of sending an action are exercised.
    void began(OBObject*) { heard.push_back("down"); }
    void ended() { heard.push_back("up"); }
    void cancelled() { heard.push_back("cancel"); }
    void scrollTo(int64_t index) { heard.push_back("page " + std::to_string(index)); }
    void fade() { heard.push_back("fade"); }
    // SetUp runs before each test but the registry is shared by the process, so the definition
    // sits in a static initializer that runs once.
    static void registerOnce() {
        static const bool done = [] {
            OBRegistry::shared()
                .def<TAXScrubberOwner, OBObject>("TAXScrubberOwner")
                .function("pageNumberLabel", +[](OBObject* self, OBSel) -> OBObject* {
                    // The returned pointer is borrowed: the owner's own reference keeps the label
                    // alive.
                    return static_cast<TAXScrubberOwner*>(self)->pageNumberLabel.get();
                })
                .exposed("began:", &TAXScrubberOwner::began)
                .exposed("ended", &TAXScrubberOwner::ended)
                .exposed("cancelled", &TAXScrubberOwner::cancelled)
                .exposed("p_scrollToAbsolutePageIndex:", &TAXScrubberOwner::scrollTo)
                .exposed("p_fadeOutSingleThumbViewController", &TAXScrubberOwner::fade);
            return true;
        }();
        (void)done;
    }
};

class HXUXSliderAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        hxaxLoadTextbookSupportForTesting();
        TAXScrubberOwner::registerOnce();
        owner = adopt(new TAXScrubberOwner());
        slider = UXSlider::make({{0, 0}, {300, 30}});
        // Each event gets its own action, so the list tells them apart. The release mask covers
        // both of the last two, which is why one step is heard as "up" followed by "cancel".
        slider->addTarget_action_forControlEvents(owner.get(), obSel("began:"), UXControlEventTouchDown);
        slider->addTarget_action_forControlEvents(owner.get(), obSel("ended"), UXControlEventTouchUpInside);
        slider->addTarget_action_forControlEvents(owner.get(), obSel("cancelled"), UXControlEventTouchCancel);
    }
    Ref<TAXScrubberOwner> owner;
    Ref<UXSlider> slider;
};

}  // namespace

// The shown number is one-based and the index zero-based: page 5 steps to index 5 or 3.
TEST_F(HXUXSliderAccessibility, ThePageScrubberStepsOnePageAndSendsAFingersActions) {
    // This identifier is what sends adjust down the page scrubber's path instead of to the
    // slider's original step.
    obSend<void>(slider.get(), obSel("setAccessibilityIdentifier:"), std::string("PageScrubber"));
    struct Case {
        const char* shown;
        const char* step;
        std::vector<std::string> heard;
    };
    // The index reaches the owner exactly as computed: "1" stepped down gives 1 - 2 = -1, with no
    // limit applied on the way. The fade comes after the jump and before the release.
    const Case cases[] = {
        {"5", "accessibilityIncrement", {"down", "page 5", "fade", "up", "cancel"}},
        {"5", "accessibilityDecrement", {"down", "page 3", "fade", "up", "cancel"}},
        {"1", "accessibilityDecrement", {"down", "page -1", "fade", "up", "cancel"}},
        {"", "accessibilityIncrement", {"down", "page 0", "fade", "up", "cancel"}},
    };
    for (const Case& c : cases) {
        // The owner is shared by all the cases, so what the last one left must go first.
        owner->heard.clear();
        owner->pageNumberLabel->setText(c.shown);
        obSend<void>(slider.get(), obSel(c.step));
        EXPECT_EQ(owner->heard, c.heard) << c.shown << " " << c.step;
    }
    // A slider the reader cannot touch does not move, but still gets the touches.
    owner->heard.clear();
    // The scrubber step returns before the jump and the fade, but adjust sends the touches around
    // it regardless.
    slider->setUserInteractionEnabled(false);
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"down", "up", "cancel"}));
}

TEST_F(HXUXSliderAccessibility, OtherSlidersStepAsBeforeAndSpeakTheirHandlersValue) {
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    // The middle of the range leaves room to move, so a step up cannot be swallowed by the
    // maximum.
    slider->setValue(50);
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    // Only the direction is checked; the size of the step belongs to the slider's original method.
    EXPECT_GT(slider->value(), 50.f);
    EXPECT_FLOAT_EQ(obSend<float>(slider.get(), obSel("hxaxValue")), slider->value());
    EXPECT_FLOAT_EQ(obSend<float>(slider.get(), obSel("hxaxMaximumValue")), 100.f);
    // Taken after the step and before a handler is set, so it is the original spoken value for the
    // slider's present position.
    const std::string before = UXAccessibility::value(slider.get());
    Ref<OBBlock> handler = OBBlock::make(std::function<std::string(OBObject*)>([](OBObject* s) {
        return "at " + std::to_string(int(static_cast<UXSlider*>(s)->value()));
    }));
    // The cast gives the templated send the pointer type that the method's function declares.
    obSend<void>(slider.get(), obSel("hxaxSetValueHandler:"), static_cast<OBObject*>(handler.get()));
    EXPECT_EQ(UXAccessibility::value(slider.get()), "at " + std::to_string(int(slider->value())));
    // A null handler brings the original value back, which must match the text taken earlier since
    // the slider has not moved.
    obSend<void>(slider.get(), obSel("hxaxSetValueHandler:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(UXAccessibility::value(slider.get()), before);
}
