#include "DXTransportContainer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A 300 × 100 container: a slider across its top (10, 10, 280 × 30), a button lying over the slider's left
// half and down below it, and a button of its own at the bottom right.
struct DXTransportContainerTest : UXToolkitTest {
    Ref<UXWindow> window = makeVisibleWindow({320, 200});
    Ref<DXTransportContainer> container = DXTransportContainer::make({{10, 50}, {300, 100}});
    Ref<UXSlider> slider = UXSlider::make({{10, 10}, {280, 30}});
    Ref<UXButton> over = UXButton::buttonWithType(UXButtonTypeCustom);
    Ref<UXButton> corner = UXButton::buttonWithType(UXButtonTypeCustom);
    void SetUp() override {
        over->setFrame({{0, 0}, {150, 80}});
        corner->setFrame({{200, 60}, {100, 40}});
        window->addSubview(container.get());
        container->addSubview(slider.get());
        container->addSubview(over.get());
        container->addSubview(corner.get());
        window->layoutIfNeeded();
    }
    UXView* hit(GFPoint inContainer) { return container->hitTest_withEvent(inContainer, nullptr); }
};

TEST_F(DXTransportContainerTest, TouchesOverTheSliderGoToItAndOthersAsUsual) {
    struct Case {
        const char* what;
        GFPoint at;
        UXView* expected;
    } cases[] = {
        {"over the slider, under the button on top", {40, 25}, slider.get()},
        {"over the slider alone", {250, 25}, slider.get()},
        {"the button below the slider", {40, 60}, over.get()},
        {"the other button", {250, 80}, corner.get()},
        {"the container's empty area", {180, 90}, container.get()},
        {"outside the container", {350, 25}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.at), c.expected) << c.what;
    // Without a slider every hit goes as usual.
    slider->removeFromSuperview();
    EXPECT_EQ(hit({40, 25}), over.get());
    EXPECT_EQ(hit({250, 25}), container.get());
    EXPECT_EQ(obClassNameOf(container.get()), "DXTransportContainer");
}

}  // namespace
